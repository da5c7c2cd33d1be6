// resource_file.cpp -- the only reader of the resource datafile nvrs.dat: the structure check
// and the load through the graphics library.
#include "ui/resource_file.h"

#include <allegro.h>
#include <cstdio>
#include <string>

#include "model/binary_reader.h"
#include "model/data_files.h"
#include "platform/files.h"
#include "ui/draw.h"

// Four-letter tags of the datafile format, as big-endian numbers.
constexpr uint32_t tag(const char (&t)[5])
{
    return static_cast<uint32_t>(static_cast<uint8_t>(t[0])) << 24 |
            static_cast<uint32_t>(static_cast<uint8_t>(t[1])) << 16 |
            static_cast<uint32_t>(static_cast<uint8_t>(t[2])) << 8 |
            static_cast<uint32_t>(static_cast<uint8_t>(t[3]));
}
constexpr uint32_t TAG_NOPACK = tag("slh.");    // an uncompressed packfile
constexpr uint32_t TAG_DATAFILE = tag("ALL.");  // a datafile's objects follow
constexpr uint32_t TAG_PROPERTY = tag("prop");  // a property of the next object
constexpr uint32_t TAG_FONT = tag("FONT");      // a font object

// Limits of the form taken.  They are far above what the font tool writes (15 fonts, one range of
// 95 glyphs up to about 30 pixels, names of 6 letters) and far below what could exhaust memory.
constexpr uint32_t OBJECTS_MAX = 256;           // objects in the datafile
constexpr int PROPERTIES_MAX = 16;              // properties before one object
constexpr uint32_t PROPERTY_BYTES_MAX = 255;    // text of one property
constexpr int RANGES_MAX = 16;                  // character ranges of one font
constexpr uint32_t LAST_CHARACTER = 0x10FFFF;   // highest character a range may reach
constexpr uint32_t GLYPHS_MAX = 65536;          // glyphs of one font, all ranges together
constexpr int GLYPH_SIDE_MAX = 128;             // glyph width and height, pixels
constexpr uint32_t FIRST_NEEDED = 32;           // every font holds the printable ASCII characters
constexpr uint32_t LAST_NEEDED = 126;           // the interface writes (space to '~')

static bool printable(uint8_t c)
{
    return c >= 32 && c <= 126;
}

// One property: a four-letter printable type and a short printable text (the library converts
// property texts as UTF-8, which only plain ASCII passes through unchanged).
static int check_property(BinaryReader& r)
{
    uint8_t type[4];
    read_block(r, type, sizeof type);
    const uint32_t size = read_u32_be(r);
    if (r.failed || size > PROPERTY_BYTES_MAX || size > reader_remaining(r))
        return -1;
    for (uint8_t c : type)
        if (!printable(c))
            return -1;
    for (uint32_t i = 0; i < size; ++i)
        if (!printable(read_u8(r)))
            return -1;
    return r.failed ? -1 : 0;
}

// A font in the multi-range form: 16-bit 0, a range count, then per range the glyph depth 1,
// the first and last character, and per character its width, height and rows of (width + 7) / 8
// bytes.  Ranges ascend without overlap, and together they cover FIRST_NEEDED..LAST_NEEDED.
static int check_font(BinaryReader& r)
{
    if (read_u16_be(r) != 0)
        return -1;   // the old fixed-size and proportional forms are not taken
    const int ranges = read_u16_be(r);
    if (r.failed || ranges < 1 || ranges > RANGES_MAX)
        return -1;
    uint32_t glyphs = 0;
    uint32_t covered = 0;             // needed characters inside the ranges
    long long previous_last = -1;
    for (int k = 0; k < ranges; ++k) {
        const int depth = read_u8(r);
        const uint32_t first = read_u32_be(r);
        const uint32_t last = read_u32_be(r);
        if (r.failed || depth != 1 || first > last || last > LAST_CHARACTER ||
            static_cast<long long>(first) <= previous_last)
            return -1;
        previous_last = last;
        const uint32_t count = last - first + 1;
        if (count > GLYPHS_MAX - glyphs)
            return -1;
        glyphs += count;
        for (uint32_t c = FIRST_NEEDED; c <= LAST_NEEDED; ++c)
            covered += c >= first && c <= last;
        for (uint32_t g = 0; g < count; ++g) {
            const int w = read_u16_be(r);
            const int h = read_u16_be(r);
            if (r.failed || w > GLYPH_SIDE_MAX || h < 1 || h > GLYPH_SIDE_MAX)
                return -1;
            if (reader_skip(r, static_cast<size_t>((w + 7) / 8) * static_cast<size_t>(h)) != 0)
                return -1;
        }
    }
    return covered == LAST_NEEDED - FIRST_NEEDED + 1 ? 0 : -1;
}

int check_resource_datafile(BinaryReader& r)
{
    if (read_u32_be(r) != TAG_NOPACK || read_u32_be(r) != TAG_DATAFILE)
        return -1;
    const uint32_t objects = read_u32_be(r);
    if (r.failed || objects < static_cast<uint32_t>(RESOURCE_FONT_COUNT) || objects > OBJECTS_MAX)
        return -1;
    for (uint32_t n = 0; n < objects; ++n) {
        uint32_t type = read_u32_be(r);
        for (int p = 0; type == TAG_PROPERTY; ++p) {
            if (p == PROPERTIES_MAX || check_property(r) != 0)
                return -1;
            type = read_u32_be(r);
        }
        // The object's data: its size twice (the second negative for a compressed object, which
        // the font tool never writes), then exactly that many bytes of font.
        const uint32_t size = read_u32_be(r);
        const uint32_t size_again = read_u32_be(r);
        if (r.failed || type != TAG_FONT || size != size_again || size > 0x7FFFFFFF ||
            size > reader_remaining(r))
            return -1;
        const size_t start = r.pos;
        if (check_font(r) != 0 || r.pos - start != size)
            return -1;
    }
    return r.failed ? -1 : 0;
}

DATAFILE* load_resource_datafile()
{
    const std::string path = locate_data_file(RESOURCE_FILE_NAME);
    FILE* f = open_regular_file(path.c_str(), "rb");
    if (!f)
        return nullptr;
    BinaryReader r;
    reader_open_file(r, f, RESOURCE_FILE_NAME);
    const int bad = check_resource_datafile(r);
    std::fclose(f);
    if (bad)
        return nullptr;
    DATAFILE* data = load_datafile(path.c_str());
    if (data && !resource_fonts_complete(data)) {
        unload_datafile(data);
        return nullptr;
    }
    return data;
}
