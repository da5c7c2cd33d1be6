// make_fonts.cpp -- the only writer of the resource datafile nvrs.dat: rasterises the 15 fonts of
// data/fonts/nvrs_fonts.txt with FreeType and writes them as an uncompressed Allegro datafile.
//
//   make_fonts <font list> <output .dat>          build the datafile
//   make_fonts <font list> --show <position> TEXT  print TEXT in that font as '#' art (to check looks)
//
// Datafile layout (all numbers big-endian): the "slh." no-pack magic, "ALL.", the object count,
// then per object a NAME property ("prop", "NAME", length, text), the type "FONT", the data size
// twice (positive = not compressed) and the font: 16-bit 0 (the multi-range form), 16-bit range
// count 1, then the range: 8-bit 1 (1-bit glyphs), first and last character (32-bit), and per
// character 16-bit width, 16-bit height and (width + 7) / 8 bytes per row, high bit leftmost.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

static const int FONT_COUNT = 15;
static const int FIRST_CHAR = 32;    // printable ASCII: everything the interface writes
static const int LAST_CHAR = 126;

struct FontLine {
    int position;       // datafile position 0..14
    std::string file;   // font file
    int pixels;         // pixel size (a strike of a bitmap font)
    int trim;           // rows taken off the top of the line box, to sit the letters higher
};

struct Glyph {
    int width;                  // advance in pixels (the glyph box width)
    int height;                 // line height of the font
    std::vector<uint8_t> rows;  // height rows of (width + 7) / 8 bytes
};

static void put_be32(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

static void put_be16(std::vector<uint8_t>& out, int v)
{
    out.push_back(static_cast<uint8_t>((v >> 8) & 255));
    out.push_back(static_cast<uint8_t>(v & 255));
}

static void put_id(std::vector<uint8_t>& out, const char* id)
{
    out.insert(out.end(), id, id + 4);
}

static int read_list(const char* name, std::vector<FontLine>& lines)
{
    std::ifstream in(name);
    if (!in) {
        std::fprintf(stderr, "make_fonts: cannot read %s\n", name);
        return 1;
    }
    std::string text;
    while (std::getline(in, text)) {
        size_t hash = text.find('#');
        if (hash != std::string::npos)
            text.resize(hash);
        std::istringstream fields(text);
        FontLine line;
        if (!(fields >> line.position))
            continue;
        if (!(fields >> line.file >> line.pixels) || line.pixels < 4 || line.pixels > 64) {
            std::fprintf(stderr, "make_fonts: %s: bad line for position %d\n", name, line.position);
            return 1;
        }
        line.trim = 0;
        if (!(fields >> line.trim))
            line.trim = 0;
        if (line.trim < 0 || line.trim > line.pixels / 4) {
            std::fprintf(stderr, "make_fonts: %s: bad trim for position %d\n", name, line.position);
            return 1;
        }
        lines.push_back(line);
    }
    for (int i = 0; i < static_cast<int>(lines.size()); i++) {
        if (lines[static_cast<size_t>(i)].position != i) {
            std::fprintf(stderr, "make_fonts: %s: positions must run 0..%d in order\n", name,
                         FONT_COUNT - 1);
            return 1;
        }
    }
    if (static_cast<int>(lines.size()) != FONT_COUNT) {
        std::fprintf(stderr, "make_fonts: %s: %d fonts listed, %d needed\n", name,
                     static_cast<int>(lines.size()), FONT_COUNT);
        return 1;
    }
    return 0;
}

// Sets the face to the requested size: the matching strike of a bitmap font, else a scaled size.
static int size_face(FT_Face face, const FontLine& line)
{
    if (face->num_fixed_sizes > 0) {
        for (int i = 0; i < face->num_fixed_sizes; i++) {
            if (face->available_sizes[i].height == line.pixels)
                return FT_Select_Size(face, i) ? 1 : 0;
        }
        std::fprintf(stderr, "make_fonts: %s has no %d-pixel strike\n", line.file.c_str(), line.pixels);
        return 1;
    }
    return FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(line.pixels)) ? 1 : 0;
}

// Renders the characters FIRST_CHAR..LAST_CHAR of one font into glyph boxes of equal height.
static int render_font(FT_Library library, const FontLine& line, std::vector<Glyph>& glyphs)
{
    FT_Face face;
    if (FT_New_Face(library, line.file.c_str(), 0, &face)) {
        std::fprintf(stderr, "make_fonts: cannot open font %s (install fonts-terminus-otb, "
                     "fonts-dejavu-core and xfonts-base)\n", line.file.c_str());
        return 1;
    }
    if (size_face(face, line)) {
        FT_Done_Face(face);
        return 1;
    }
    int ascent = static_cast<int>(face->size->metrics.ascender >> 6) - line.trim;
    int descent = static_cast<int>(-face->size->metrics.descender >> 6);
    int height = ascent + descent;
    if (height <= 0 || height > 128) {
        std::fprintf(stderr, "make_fonts: %s: odd line height %d\n", line.file.c_str(), height);
        FT_Done_Face(face);
        return 1;
    }
    glyphs.clear();
    for (int c = FIRST_CHAR; c <= LAST_CHAR; c++) {
        Glyph g{};
        g.height = height;
        bool drawn =
                !FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_RENDER | FT_LOAD_TARGET_MONO);
        FT_GlyphSlot slot = face->glyph;
        int advance = drawn ? static_cast<int>((slot->advance.x + 32) >> 6) : height / 2;
        int left = drawn ? slot->bitmap_left : 0;
        if (left < 0)
            left = 0;
        int ink_w = drawn ? static_cast<int>(slot->bitmap.width) : 0;
        g.width = advance > left + ink_w ? advance : left + ink_w;
        if (g.width < 1)
            g.width = 1;
        int stride = (g.width + 7) / 8;
        g.rows.assign(static_cast<size_t>(stride) * static_cast<size_t>(height), 0);
        if (drawn && slot->bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
            int top = ascent - slot->bitmap_top;
            for (int y = 0; y < static_cast<int>(slot->bitmap.rows); y++) {
                int row = top + y;
                if (row < 0 || row >= height)
                    continue;                       // ink outside the line box is cut
                const uint8_t* src = slot->bitmap.buffer + y * slot->bitmap.pitch;
                uint8_t* dst =
                        g.rows.data() + static_cast<size_t>(row) * static_cast<size_t>(stride);
                for (int x = 0; x < ink_w; x++) {
                    if (!(src[x >> 3] & (0x80 >> (x & 7))))
                        continue;
                    int col = left + x;
                    dst[col >> 3] |= static_cast<uint8_t>(0x80 >> (col & 7));
                }
            }
        }
        glyphs.push_back(g);
    }
    FT_Done_Face(face);
    return 0;
}

static void font_object(const std::vector<Glyph>& glyphs, std::vector<uint8_t>& out)
{
    put_be16(out, 0);   // multi-range font
    put_be16(out, 1);   // one range
    out.push_back(1);   // 1-bit glyphs
    put_be32(out, FIRST_CHAR);
    put_be32(out, LAST_CHAR);
    for (const Glyph& g : glyphs) {
        put_be16(out, g.width);
        put_be16(out, g.height);
        out.insert(out.end(), g.rows.begin(), g.rows.end());
    }
}

static int show(FT_Library library, const FontLine& line, const char* text)
{
    std::vector<Glyph> glyphs;
    if (render_font(library, line, glyphs))
        return 1;
    int height = glyphs[0].height;
    std::printf("position %d: %s %d px, line height %d\n", line.position, line.file.c_str(),
                line.pixels, height);
    for (int y = 0; y < height; y++) {
        std::string row;
        for (const char* p = text; *p; p++) {
            int c = static_cast<unsigned char>(*p);
            if (c < FIRST_CHAR || c > LAST_CHAR)
                continue;
            const Glyph& g = glyphs[static_cast<size_t>(c - FIRST_CHAR)];
            int stride = (g.width + 7) / 8;
            for (int x = 0; x < g.width; x++) {
                const size_t at = static_cast<size_t>(y) * static_cast<size_t>(stride) +
                                  static_cast<size_t>(x >> 3);
                row += (g.rows[at] & (0x80 >> (x & 7))) ? '#' : '.';
            }
        }
        std::printf("%2d %s\n", y, row.c_str());
    }
    return 0;
}

int main(int argc, char** argv)
{
    if (argc != 3 && !(argc == 5 && std::strcmp(argv[2], "--show") == 0)) {
        std::fprintf(stderr, "usage: make_fonts <font list> <out.dat>\n"
                             "       make_fonts <font list> --show <position> <text>\n");
        return 2;
    }
    std::vector<FontLine> lines;
    if (read_list(argv[1], lines))
        return 1;
    FT_Library library;
    if (FT_Init_FreeType(&library)) {
        std::fprintf(stderr, "make_fonts: FreeType did not start\n");
        return 1;
    }
    if (argc == 5) {
        int position = std::atoi(argv[3]);
        if (position < 0 || position >= FONT_COUNT)
            return 2;
        return show(library, lines[static_cast<size_t>(position)], argv[4]);
    }

    std::vector<uint8_t> out;
    put_id(out, "slh.");
    put_id(out, "ALL.");
    put_be32(out, FONT_COUNT);
    for (const FontLine& line : lines) {
        std::vector<Glyph> glyphs;
        if (render_font(library, line, glyphs))
            return 1;
        char name[16];
        std::snprintf(name, sizeof name, "FONT%02d", line.position);
        put_id(out, "prop");
        put_id(out, "NAME");
        put_be32(out, static_cast<uint32_t>(std::strlen(name)));
        out.insert(out.end(), name, name + std::strlen(name));
        std::vector<uint8_t> data;
        font_object(glyphs, data);
        put_id(out, "FONT");
        put_be32(out, static_cast<uint32_t>(data.size()));
        put_be32(out, static_cast<uint32_t>(data.size()));
        out.insert(out.end(), data.begin(), data.end());
    }
    FT_Done_FreeType(library);

    std::string temp = std::string(argv[2]) + ".part";
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f || std::fwrite(out.data(), 1, out.size(), f) != out.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "make_fonts: cannot write %s\n", argv[2]);
        return 1;
    }
    if (std::rename(temp.c_str(), argv[2]) != 0) {
        std::fprintf(stderr, "make_fonts: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
