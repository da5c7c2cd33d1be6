// make_stars.cpp -- the build step that turns the star table data/stars/stars.txt into the star
// catalogue starcats.bin: a signed 16-bit count followed by 5080 records of 12 bytes (longitude
// and latitude as 32-bit floats in radians, red, green, blue, one unused byte), little-endian.
//
// Usage: make_stars stars.txt starcats.bin
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

static const int STAR_COUNT = 5080;   // records the catalogue holds: 10 blocks of 508

struct Star {
    float lon;          // radians, 0 .. 2 pi
    float lat;          // radians, -pi/2 .. pi/2
    uint8_t rgb[3];     // colour, 0..255
};

// Shifting fixes the byte order as lowest byte first, whatever the host's own order: 0x3F800000
// goes out as 00 00 80 3F.
static void put_u32(FILE* f, uint32_t v)
{
    uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                    static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
    fwrite(b, 1, 4, f);
}

// Copies the bits rather than converting the value, so 1.0f becomes 0x3F800000, not 1. This needs
// a 4-byte float.
static void put_f32(FILE* f, float v)
{
    uint32_t u;
    std::memcpy(&u, &v, 4);
    put_u32(f, u);
}

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_stars stars.txt starcats.bin\n");
        return 2;
    }
    FILE* in = std::fopen(argv[1], "r");
    if (!in) {
        std::fprintf(stderr, "make_stars: cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<Star> stars;
    char line[256];
    int line_no = 0;
    while (std::fgets(line, sizeof line, in)) {
        // Counted before comments and blank lines are skipped, so the number in the error message
        // matches the text file.
        ++line_no;
        if (line[0] == '#' || line[0] == '\n' || line[0] == '\0')
            continue;
        double lon, lat, mag;
        int r, g, b;
        // All six fields must parse, though the last, mag, is only required and not stored. The
        // ranges are written as negated tests so that a NaN, which fails every comparison, is
        // rejected too. The limits sit just above 2 pi and pi/2, letting values rounded to four
        // decimals pass.
        if (std::sscanf(line, "%lf %lf %d %d %d %lf", &lon, &lat, &r, &g, &b, &mag) != 6 ||
            !(lon >= 0 && lon <= 6.2832) || !(lat >= -1.5708 && lat <= 1.5708) ||
            r < 0 || r > 255 || g < 0 || g > 255 || b < 0 || b > 255) {
            std::fprintf(stderr, "make_stars: %s line %d is not a star\n", argv[1], line_no);
            std::fclose(in);
            return 1;
        }
        const uint8_t rgb[3] = {static_cast<uint8_t>(r), static_cast<uint8_t>(g),
                                static_cast<uint8_t>(b)};
        stars.push_back({static_cast<float>(lon), static_cast<float>(lat), {rgb[0], rgb[1], rgb[2]}});
    }
    std::fclose(in);
    // Checked before the output is opened, so a table of the wrong length leaves an existing
    // catalogue untouched.
    if (static_cast<int>(stars.size()) != STAR_COUNT) {
        std::fprintf(stderr, "make_stars: %s holds %zu stars, the catalogue needs %d\n", argv[1],
                     stars.size(), STAR_COUNT);
        return 1;
    }

    FILE* out = std::fopen(argv[2], "wb");
    if (!out) {
        std::fprintf(stderr, "make_stars: cannot write %s\n", argv[2]);
        return 1;
    }
    // Low byte first: 5080 is 0x13D8, written as D8 13.
    const uint8_t count[2] = {static_cast<uint8_t>(STAR_COUNT & 0xff),
                              static_cast<uint8_t>(STAR_COUNT >> 8)};
    std::fwrite(count, 1, 2, out);
    for (const Star& s : stars) {
        put_f32(out, s.lon);
        put_f32(out, s.lat);
        // The zero fills the record to 4 + 4 + 4 = 12 bytes, making the whole file 2 + 5080 * 12 =
        // 60962 bytes.
        const uint8_t tail[4] = {s.rgb[0], s.rgb[1], s.rgb[2], 0};
        std::fwrite(tail, 1, 4, out);
    }
    // Closing flushes what is still buffered, so a full disk may show up only here; the incomplete
    // file is then removed.
    if (std::fclose(out) != 0) {
        std::fprintf(stderr, "make_stars: error writing %s\n", argv[2]);
        std::remove(argv[2]);
        return 1;
    }
    return 0;
}
