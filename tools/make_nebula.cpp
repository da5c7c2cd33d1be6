// make_nebula.cpp -- the only maker of the sample backdrop: a nebula in a star field, written as
// an uncompressed 24-bit TGA (rows top first) of the size asked for.
//
//   make_nebula OUTPUT.TGA [WIDTH HEIGHT]
//
// The picture is made from fixed seeds, so every build writes the same bytes.  (--help tells the
// command line.)
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// A small fixed generator, so the picture does not depend on the C library's rand().
static uint32_t rng_state = 0x2545F491u;
static double next_random()
{
    rng_state ^= rng_state << 13;
    rng_state ^= rng_state >> 17;
    rng_state ^= rng_state << 5;
    return (rng_state & 0xFFFFFF) / 16777216.0;
}

// Value noise on an integer lattice, smoothly interpolated.
static double lattice(int x, int y, uint32_t seed)
{
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
            seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}

static double value_noise(double x, double y, uint32_t seed)
{
    int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    double fx = x - ix, fy = y - iy;
    double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    double a = lattice(ix, iy, seed), b = lattice(ix + 1, iy, seed);
    double c = lattice(ix, iy + 1, seed), d = lattice(ix + 1, iy + 1, seed);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

// Fractal sum of six octaves, in 0..1.
static double fbm(double x, double y, uint32_t seed)
{
    double sum = 0, amp = 0.5, norm = 0;
    for (int o = 0; o < 6; ++o) {
        sum += amp * value_noise(x, y, seed + static_cast<unsigned>(o * 17));
        norm += amp;
        x *= 2.03;
        y *= 2.03;
        amp *= 0.5;
    }
    return sum / norm;
}

static double smooth(double e0, double e1, double v)
{
    double t = (v - e0) / (e1 - e0);
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    return t * t * (3 - 2 * t);
}

// Index of cell (x, y) of a picture `width` cells wide, rows one after another (in size_t, so that
// the product cannot overflow an int).
static size_t cell_index(int x, int y, int width)
{
    return static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
}

static double mix(double a, double b, double t) { return a + (b - a) * t; }

static const char USAGE[] =
    "Usage: make_nebula OUTPUT.TGA [WIDTH HEIGHT]\n"
    "\n"
    "Draws the sample backdrop, a nebula in a star field, into OUTPUT.TGA: an uncompressed\n"
    "24-bit TGA of WIDTH x HEIGHT pixels (1 to 4096 each; 640 x 480 when not given).  The\n"
    "picture is made from fixed seeds, so every run writes the same bytes.  A file name that\n"
    "starts with '-' goes after \"--\".\n";

// A whole decimal number from 1 to 4096, or 0 for anything else ("12x", "", "-3").
static int parse_size(const char* text)
{
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && v >= 1 && v <= 4096 ? static_cast<int>(v) : 0;
}

int main(int argc, char** argv)
{
    std::vector<const char*> args;
    bool options_done = false;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (!options_done && (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0)) {
            std::fputs(USAGE, stdout);
            return 0;
        }
        if (!options_done && std::strcmp(a, "--") == 0)
            options_done = true;
        else if (!options_done && a[0] == '-' && a[1] != '\0') {
            std::fprintf(stderr, "make_nebula: unknown option %s (see --help)\n", a);
            return 2;
        } else
            args.push_back(a);
    }
    if (args.size() != 1 && args.size() != 3) {
        std::fputs(USAGE, stderr);
        return 2;
    }
    const char* output = args[0];
    const int w = args.size() == 3 ? parse_size(args[1]) : 640;
    const int h = args.size() == 3 ? parse_size(args[2]) : 480;
    if (w == 0 || h == 0) {
        std::fprintf(stderr, "make_nebula: size %s x %s is not two whole numbers from 1 to 4096\n",
                     args[1], args[2]);
        return 2;
    }
    std::vector<double> rgb(static_cast<size_t>(w) * static_cast<size_t>(h) * 3, 0.0);
    const double scale = 3.2 / w;   // noise cells across the picture

    // Gas: a warped cloud glowing red and magenta, bluer at its thin edges, with a bright core,
    // crossed by dark dust lanes.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            double px = x * scale, py = y * scale;
            double wx = fbm(px + 1.7, py + 9.2, 11), wy = fbm(px + 8.3, py + 2.8, 23);
            double n = fbm(px + 2.2 * wx, py + 2.2 * wy, 37);
            double tint = fbm(px * 0.7 + 5.0, py * 0.7 + 1.0, 51);
            double dust = smooth(0.52, 0.72, fbm(px * 2.1 + 3.3, py * 2.1 + 7.7, 67));
            // Centre the cloud a little off the middle of the picture.
            double dx = (x - 0.58 * w) / (0.55 * w), dy = (y - 0.45 * h) / (0.55 * h);
            double fall = std::exp(-(dx * dx + dy * dy) * 1.6);
            double gas = smooth(0.30, 0.85, n * (0.55 + 0.6 * fall));
            double core = smooth(0.62, 0.95, n * fall + 0.15 * fall);
            double r = mix(70, 215, tint) * gas, g = mix(40, 60, tint) * gas,
                   b = mix(190, 120, tint) * gas;
            r = mix(r, 255, core * 0.8);
            g = mix(g, 190, core * 0.7);
            b = mix(b, 200, core * 0.6);
            double shade = 1.0 - 0.75 * dust;
            double* p = &rgb[cell_index(x, y, w) * 3];
            p[0] = r * shade + 3;
            p[1] = g * shade + 3;
            p[2] = b * shade + 8;
        }
    }

    // Stars: many faint points and a few bright ones with a soft glow.
    const int stars = w * h / 200;
    for (int i = 0; i < stars; ++i) {
        int sx = static_cast<int>(next_random() * w), sy = static_cast<int>(next_random() * h);
        double bright = std::pow(next_random(), 6.0);
        double level = 60 + 195 * bright;
        double warm = next_random();
        double cr = level * mix(0.8, 1.0, warm), cg = level * 0.92, cb = level * mix(1.0, 0.75, warm);
        int radius = bright > 0.5 ? 3 : bright > 0.15 ? 1 : 0;
        for (int oy = -radius; oy <= radius; ++oy) {
            for (int ox = -radius; ox <= radius; ++ox) {
                int tx = sx + ox, ty = sy + oy;
                if (tx < 0 || ty < 0 || tx >= w || ty >= h)
                    continue;
                double f = radius ? std::exp(-(ox * ox + oy * oy) / (0.35 * radius * radius + 0.3)) : 1;
                double* p = &rgb[cell_index(tx, ty, w) * 3];
                p[0] += cr * f;
                p[1] += cg * f;
                p[2] += cb * f;
            }
        }
    }

    // The TGA: 18-byte header (type 2, 24 bits, descriptor 32 = top row first), then blue,
    // green, red per pixel.  Written beside the output and renamed over it when whole, so a full
    // disk leaves the old picture or none, never a cut one.
    const std::string temporary = std::string(output) + ".tmp";
    FILE* out = std::fopen(temporary.c_str(), "wb");
    if (!out) {
        std::fprintf(stderr, "make_nebula: cannot write %s\n", output);
        return 1;
    }
    uint8_t header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                          static_cast<uint8_t>(w & 255), static_cast<uint8_t>(w >> 8),
                          static_cast<uint8_t>(h & 255), static_cast<uint8_t>(h >> 8), 24, 32};
    std::fwrite(header, 1, sizeof header, out);
    std::vector<uint8_t> row(static_cast<size_t>(w) * 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const double* p = &rgb[cell_index(x, y, w) * 3];
            for (int c = 0; c < 3; ++c) {
                double v = p[2 - c];
                row[static_cast<size_t>(x) * 3 + static_cast<size_t>(c)] =
                        static_cast<uint8_t>(v > 255 ? 255 : v < 0 ? 0 : v);
            }
        }
        std::fwrite(row.data(), 1, row.size(), out);
    }
    const bool written = !std::ferror(out);
    if (std::fclose(out) != 0 || !written || std::rename(temporary.c_str(), output) != 0) {
        std::remove(temporary.c_str());
        std::fprintf(stderr, "make_nebula: cannot write %s\n", output);
        return 1;
    }
    return 0;
}
