// make_maps.cpp -- the map tool: builds a planet and ring map file ("novanim1.top") from readable
// pictures and ring descriptions listed in a text file.
//
// Every picture is scaled to its map size, quantised to its own palette of 254 colours with
// dithering, and written with its palette; index 254 is the zero substitute (it receives the
// colour of entry 0 when the planet is drawn) and index 255 the night index, so neither takes a
// colour the map uses.  The file ends its directory with the "AM" extension: full-globe flags,
// the listed planet count, the ring count and the ring table.
//
// Beside the map file the tool writes the colour map file (the map file's name with ".tcm" in
// place of its extension): for every planet whose picture holds more than its map does, the
// same part of the globe in true colour at the picture's own size (at most 8192x4096), which the
// program reads in high quality.  The map file itself is the same whether or not it is there.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <libimagequant.h>
#include <stb/stb_image.h>

namespace {

constexpr int MAX_ENTRIES = 48;        // the directory's tables hold 48 entries
constexpr int NAME_BYTES = 12;         // a name and its terminating NUL
constexpr int STORE_WIDTH = 640;       // the program's map store
constexpr int STORE_HEIGHT = 256;
constexpr int FACE_MAX_WIDTH = 256;    // a face map covers 180 degrees: at most 256 columns
constexpr int MAP_COLOURS = 254;       // colours a map may use: indexes 0..253
constexpr int ZERO_SUB_INDEX = 254;    // takes entry 0's colour while a planet is drawn
constexpr int NIGHT_INDEX = 255;       // set to the night grey while a face map is drawn
constexpr int DIRECTORY_BYTES = 580;   // counts and the four 48-entry tables
constexpr int COLOUR_MAP_MAX_WIDTH = 8192;   // the largest true-colour map the program reads
constexpr int COLOUR_MAP_MAX_HEIGHT = 4096;
constexpr int COLOUR_HEAD_BYTES = 8;         // colour map file: "NVTC", version, entry count
constexpr int COLOUR_ENTRY_BYTES = 28;       // name, width, height, offset of one entry
constexpr int COLOUR_FILE_VERSION = 1;

// The tool's name as it was called: make_maps in the build, novanim-maps once installed.
std::string tool_name = "make_maps";

// The help text; its first line goes after "Usage: " and the tool's name.
const char* const HELP_TEXT =
    " [--source-dir DIR]... [--colour-maps-only] LIST OUTPUT\n"
    "\n"
    "Builds a planet and ring map file (such as novanim1.top) from the entries described in\n"
    "the text file LIST.  Pictures may be PNG, JPEG, TGA, BMP or PCX files; a relative picture\n"
    "name is looked for beside LIST, then in each --source-dir in turn.  Beside OUTPUT goes\n"
    "its colour map file (OUTPUT's name with .tcm): every planet whose picture is larger than\n"
    "its map, in true colour at the picture's size (at most 8192x4096), for high quality.\n"
    "With --colour-maps-only the colour map file is written alone (OUTPUT is not touched).\n"
    "\n"
    "LIST holds one entry per line, planets first (their number is the planet count), then\n"
    "rings; '#' starts a comment and names with blanks go in double quotes (11 characters\n"
    "at most):\n"
    "\n"
    "  planet NAME full PICTURE [size=WxH] [lon=W:E] [palette=OTHER]\n"
    "      a map of the whole globe; the picture runs from longitude -180 to 180 (default\n"
    "      size 512x256, at most 640x256)\n"
    "  planet NAME face PICTURE [size=WxH] [lon=W:E] [palette=OTHER]\n"
    "      a map of the half of the globe that faces the viewer (default 256x256, at most\n"
    "      256 wide); lon=-90:90 cuts that half out of a whole-globe picture\n"
    "      palette=OTHER draws the map in the palette of the earlier planet OTHER (written\n"
    "      as an image without a palette of its own); OTHER may not be the first entry\n"
    "  ring NAME profile edge=KM [size=WxH]\n"
    "      a radial profile: columns run once round the ring, rows from the outer edge\n"
    "      (radius KM, where RING WIDTH puts the ring's edge) to the centre (default 64x256)\n"
    "  ring NAME face-on edge=KM [size=WxH]\n"
    "      the ring seen face on, spanning its full diameter both ways (default 256x256)\n"
    "\n"
    "  A ring line is followed by the layers it is made of, painted in order:\n"
    "  image PICTURE INNER OUTER [axis=x|y]\n"
    "      the picture's x (or y) axis runs across the ring from radius INNER to OUTER; its\n"
    "      other axis runs round the ring\n"
    "  band INNER OUTER RED GREEN BLUE\n"
    "      a band of one colour; a band narrower than a map row still fills one row\n"
    "  Radii need only share one unit.  A ring's black is clear, and brighter is more opaque.\n"
    "\n"
    "Example:\n"
    "  planet Earth full /usr/share/xplanet/images/earth.jpg\n"
    "  ring Saturn profile edge=136775\n"
    "  image rings.jpg 88000 136775\n";

// Index of cell (x, y) of a picture `width` cells wide, rows one after another (in size_t, so that
// the product cannot overflow an int).
size_t cell_index(int x, int y, int width)
{
    return static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
}

struct Image {
    int w = 0, h = 0;             // size in pixels
    std::vector<float> rgb;       // w x h x 3, 0..255, top row first
    float at(int x, int y, int c) const
    {
        return rgb[static_cast<size_t>(y * w + x) * 3 + static_cast<size_t>(c)];
    }
};

struct Layer {
    bool is_image = false;        // image layer, else a band of one colour
    std::string picture;          // image: picture file
    int axis_y = 0;               // image: 1 when the picture's y axis runs across the ring
    double inner = 0, outer = 0;  // radii the layer covers
    float colour[3] = {0, 0, 0};  // band: its colour
};

struct Entry {
    std::string name;             // shown in the planet and ring lists
    bool ring = false;            // ring entry, else planet
    bool full = false;            // planet: whole globe
    bool face_on = false;         // ring: seen face on (type 15), else a profile (type 14)
    std::string picture;          // planet: source picture
    int w = 0, h = 0;             // map size
    double lon_w = -180, lon_e = 180;   // planet: longitudes cut from the picture
    std::string palette_of;       // planet: name of the entry whose palette it borrows
    double edge = 0;              // ring: radius of the map's outer edge
    std::vector<Layer> layers;    // ring: what it is made of
    int line = 0;                 // line of the list, for messages
    // results
    int palette_entry = 0;        // entry whose palette this map uses (0 = its own)
    std::vector<uint8_t> cells;   // w x h palette indexes
    uint8_t palette[256][3] = {}; // the map's palette
    int big_w = 0, big_h = 0;     // planet: size of its true-colour map, 0 when it has none
    std::vector<uint8_t> big_rgb; // big_w x big_h x 3, red, green, blue, top row first
};

std::string list_dir;                    // folder of the list file
std::vector<std::string> source_dirs;    // --source-dir folders
bool colour_maps_only = false;           // --colour-maps-only: the colour map file alone

[[noreturn]] void fail(const std::string& message)
{
    std::fprintf(stderr, "%s: %s\n", tool_name.c_str(), message.c_str());
    std::exit(1);
}

// Splits a line into blank-separated words; blanks between double quotes stay in the word
// ("Earth night", palette="Moon near"), the quotes themselves are dropped.
std::vector<std::string> split_words(const std::string& line, int line_no)
{
    std::vector<std::string> words;
    std::string word;
    bool in_word = false, quoted = false;
    for (char ch : line) {
        if (ch == '"') {
            quoted = !quoted;
            in_word = true;
        } else if (!quoted && ch == '#') {
            break;
        } else if (!quoted && std::isspace(static_cast<unsigned char>(ch))) {
            if (in_word)
                words.push_back(word);
            word.clear();
            in_word = false;
        } else {
            word += ch;
            in_word = true;
        }
    }
    if (quoted)
        fail("line " + std::to_string(line_no) + ": a quoted name has no closing quote");
    if (in_word)
        words.push_back(word);
    return words;
}

double number_of(const std::string& text, int line_no)
{
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (text.empty() || *end || !std::isfinite(v))
        fail("line " + std::to_string(line_no) + ": \"" + text + "\" is not a number");
    return v;
}

void parse_size(const std::string& text, int* w, int* h, int line_no)
{
    int a = 0, b = 0;
    char x = 0, extra = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%c", &a, &x, &b, &extra) != 3 || (x != 'x' && x != 'X') ||
        a <= 0 || b <= 0)
        fail("line " + std::to_string(line_no) + ": size must be WIDTHxHEIGHT, such as 512x256");
    *w = a;
    *h = b;
}

bool file_exists(const std::string& name)
{
    // A plain file: a folder opens for reading as well, and only fails (throwing) when read.
    std::error_code ec;
    return std::filesystem::is_regular_file(name, ec);
}

std::string find_picture(const std::string& name, int line_no)
{
    if (!name.empty() && name[0] == '/') {
        if (file_exists(name))
            return name;
    } else {
        if (file_exists(list_dir + name))
            return list_dir + name;
        for (const std::string& dir : source_dirs)
            if (file_exists(dir + "/" + name))
                return dir + "/" + name;
    }
    fail("line " + std::to_string(line_no) + ": picture " + name + " not found");
}

// ---- pictures

// PCX: 8-bit with its palette at the end, or 24-bit as three planes per row; run-length coded.
bool load_pcx(const std::string& name, Image& img)
{
    std::ifstream in(name, std::ios::binary);
    std::vector<uint8_t> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (d.size() < 128 || d[0] != 10 || d[2] != 1)
        return false;
    auto u16 = [&](size_t o) { return d[o] | (d[o + 1] << 8); };
    const int bpp = d[3], planes = d[65], line = u16(66);
    const int w = u16(8) - u16(4) + 1, h = u16(10) - u16(6) + 1;
    if (bpp != 8 || (planes != 1 && planes != 3) || w <= 0 || h <= 0 || line < w)
        return false;
    const size_t row_bytes = static_cast<size_t>(line) * static_cast<size_t>(planes);
    std::vector<uint8_t> raw;
    // A run of 2 bytes gives at most 63: a header cannot ask for more room than its file can fill.
    raw.reserve(std::min(row_bytes * static_cast<size_t>(h), 32 * d.size()));
    size_t p = 128;
    while (raw.size() < row_bytes * static_cast<size_t>(h) && p < d.size()) {
        uint8_t b = d[p++];
        if ((b & 0xC0) == 0xC0) {
            if (p >= d.size())
                return false;
            raw.insert(raw.end(), b & 0x3F, d[p++]);
        } else {
            raw.push_back(b);
        }
    }
    if (raw.size() < row_bytes * static_cast<size_t>(h))
        return false;
    const uint8_t* pal = nullptr;
    if (planes == 1) {
        if (d.size() < 769 || d[d.size() - 769] != 12)
            return false;
        pal = &d[d.size() - 768];
    }
    img.w = w;
    img.h = h;
    img.rgb.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 3, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                const uint8_t* row = &raw[row_bytes * static_cast<size_t>(y)];
                img.rgb[cell_index(x, y, w) * 3 + static_cast<size_t>(c)] =
                    planes == 1 ? pal[row[x] * 3 + c] : row[c * line + x];
            }
    return true;
}

Image load_picture(const std::string& name, int line_no)
{
    const std::string path = find_picture(name, line_no);
    Image img;
    int w = 0, h = 0, n = 0;
    if (uint8_t* px = stbi_load(path.c_str(), &w, &h, &n, 3)) {
        // The image library can hand back a picture of no rows (a BMP of height 0); there is
        // nothing in it to scale.
        if (w <= 0 || h <= 0) {
            stbi_image_free(px);
            fail("line " + std::to_string(line_no) + ": cannot read picture " + path);
        }
        img.w = w;
        img.h = h;
        img.rgb.assign(px, px + static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
        stbi_image_free(px);
        return img;
    }
    if (load_pcx(path, img))
        return img;
    fail("line " + std::to_string(line_no) + ": cannot read picture " + path);
}

// Area average of the picture over [x0, x1) x [y0, y1) (picture pixels, fractional edges).
void average_area(const Image& img, double x0, double x1, double y0, double y1, float out[3])
{
    double sum[3] = {0, 0, 0}, weight = 0;
    int ix0 = static_cast<int>(std::floor(x0)), ix1 = static_cast<int>(std::ceil(x1));
    int iy0 = static_cast<int>(std::floor(y0)), iy1 = static_cast<int>(std::ceil(y1));
    if (ix1 <= ix0)
        ix1 = ix0 + 1;
    if (iy1 <= iy0)
        iy1 = iy0 + 1;
    for (int y = iy0; y < iy1; ++y) {
        double wy = std::fmin(y + 1, std::fmax(y1, y0 + 1e-9)) - std::fmax(y, y0);
        if (iy1 - iy0 == 1)
            wy = 1;
        if (wy <= 0)
            continue;
        int yy = y < 0 ? 0 : y >= img.h ? img.h - 1 : y;
        for (int x = ix0; x < ix1; ++x) {
            double wx = std::fmin(x + 1, std::fmax(x1, x0 + 1e-9)) - std::fmax(x, x0);
            if (ix1 - ix0 == 1)
                wx = 1;
            if (wx <= 0)
                continue;
            // Longitude wraps round; beyond the poles the edge row repeats.
            int xx = ((x % img.w) + img.w) % img.w;
            for (int c = 0; c < 3; ++c)
                sum[c] += wx * wy * img.at(xx, yy, c);
            weight += wx * wy;
        }
    }
    for (int c = 0; c < 3; ++c)
        out[c] = weight > 0 ? static_cast<float>(sum[c] / weight) : 0.0f;
}

// ---- colours

void quantise(Entry& e, const std::vector<float>& rgb, bool keep_black)
{
    const int count = e.w * e.h;
    std::vector<uint8_t> rgba(static_cast<size_t>(count) * 4);
    for (int i = 0; i < count; ++i) {
        for (int c = 0; c < 3; ++c) {
            float v = rgb[static_cast<size_t>(i) * 3 + static_cast<size_t>(c)];
            rgba[static_cast<size_t>(i) * 4 + static_cast<size_t>(c)] =
                    static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : std::lround(v));
        }
        rgba[static_cast<size_t>(i) * 4 + 3] = 255;
    }
    liq_attr* attr = liq_attr_create();
    liq_set_max_colors(attr, MAP_COLOURS);
    liq_set_speed(attr, 3);
    liq_image* image = liq_image_create_rgba(attr, rgba.data(), e.w, e.h, 0);
    if (keep_black)
        liq_image_add_fixed_color(image, liq_color{0, 0, 0, 255});   // a ring's clear colour
    liq_result* result = nullptr;
    if (!image || liq_image_quantize(image, attr, &result) != LIQ_OK)
        fail("cannot quantise " + e.name);
    liq_set_dithering_level(result, 1.0f);
    e.cells.assign(static_cast<size_t>(count), 0);
    liq_write_remapped_image(result, image, e.cells.data(), e.cells.size());
    const liq_palette* pal = liq_get_palette(result);
    std::memset(e.palette, 0, sizeof e.palette);
    for (unsigned i = 0; i < pal->count && i < 256; ++i) {
        e.palette[i][0] = pal->entries[i].r;
        e.palette[i][1] = pal->entries[i].g;
        e.palette[i][2] = pal->entries[i].b;
    }
    liq_result_destroy(result);
    liq_image_destroy(image);
    liq_attr_destroy(attr);
}

// Dithers a picture onto another entry's palette (Floyd-Steinberg, colours 0..253 only).
void remap_to_palette(Entry& e, const std::vector<float>& rgb, const uint8_t pal[256][3])
{
    std::vector<float> work = rgb;
    e.cells.assign(static_cast<size_t>(e.w) * static_cast<size_t>(e.h), 0);
    auto spread = [&](int x, int y, const float err[3], float f) {
        if (x < 0 || x >= e.w || y >= e.h)
            return;
        for (int c = 0; c < 3; ++c)
            work[cell_index(x, y, e.w) * 3 + static_cast<size_t>(c)] += err[c] * f;
    };
    for (int y = 0; y < e.h; ++y)
        for (int x = 0; x < e.w; ++x) {
            float* p = &work[cell_index(x, y, e.w) * 3];
            int best = 0;
            float best_d = 1e30f;
            for (int i = 0; i < MAP_COLOURS; ++i) {
                float d = 0;
                for (int c = 0; c < 3; ++c) {
                    float diff = p[c] - pal[i][c];
                    d += diff * diff;
                }
                if (d < best_d) {
                    best_d = d;
                    best = i;
                }
            }
            e.cells[cell_index(x, y, e.w)] = static_cast<uint8_t>(best);
            float err[3];
            for (int c = 0; c < 3; ++c)
                err[c] = p[c] - pal[best][c];
            spread(x + 1, y, err, 7 / 16.0f);
            spread(x - 1, y + 1, err, 3 / 16.0f);
            spread(x, y + 1, err, 5 / 16.0f);
            spread(x + 1, y + 1, err, 1 / 16.0f);
        }
    std::memcpy(e.palette, pal, sizeof e.palette);
}

// ---- building the maps

std::vector<float> planet_pixels(const Entry& e, const Image& img)
{
    std::vector<float> out(static_cast<size_t>(e.w) * static_cast<size_t>(e.h) * 3);
    // Picture columns of the longitudes cut out; rows run pole to pole.
    const double x_w = (e.lon_w + 180.0) / 360.0 * img.w;
    const double x_e = (e.lon_e + 180.0) / 360.0 * img.w;
    const double sx = (x_e - x_w) / e.w, sy = static_cast<double>(img.h) / e.h;
    for (int y = 0; y < e.h; ++y)
        for (int x = 0; x < e.w; ++x)
            average_area(img, x_w + x * sx, x_w + (x + 1) * sx, y * sy, (y + 1) * sy,
                         &out[cell_index(x, y, e.w) * 3]);
    return out;
}

// The true-colour map of a planet: the part of the picture its map covers, at the picture's own
// size (brought down to fit 8192x4096, keeping its shape); none when the picture holds no more
// than the map does.
void make_big_map(Entry& e, const Image& img)
{
    const double x_w = (e.lon_w + 180.0) / 360.0 * img.w;
    const double x_e = (e.lon_e + 180.0) / 360.0 * img.w;
    double w = x_e - x_w, h = img.h;
    if (!(w > e.w || h > e.h))
        return;
    const double fit = std::fmin(1.0, std::fmin(COLOUR_MAP_MAX_WIDTH / w, COLOUR_MAP_MAX_HEIGHT / h));
    e.big_w = std::max(1, static_cast<int>(std::lround(w * fit)));
    e.big_h = std::max(1, static_cast<int>(std::lround(h * fit)));
    e.big_rgb.assign(static_cast<size_t>(e.big_w) * static_cast<size_t>(e.big_h) * 3, 0);
    const double sx = w / e.big_w, sy = h / e.big_h;
    for (int y = 0; y < e.big_h; ++y)
        for (int x = 0; x < e.big_w; ++x) {
            float c[3];
            average_area(img, x_w + x * sx, x_w + (x + 1) * sx, y * sy, (y + 1) * sy, c);
            for (int k = 0; k < 3; ++k)
                e.big_rgb[cell_index(x, y, e.big_w) * 3 + static_cast<size_t>(k)] =
                    static_cast<uint8_t>(c[k] < 0 ? 0 : c[k] > 255 ? 255 : std::lround(c[k]));
        }
}

// Colour of a ring at radii [r_lo, r_hi] and at `round` (0..1 of the way round).
void ring_colour(const Entry& e, const std::vector<Image>& pictures, double r_lo, double r_hi,
                 double round, float out[3])
{
    out[0] = out[1] = out[2] = 0;
    for (size_t i = 0; i < e.layers.size(); ++i) {
        const Layer& l = e.layers[i];
        if (l.outer <= r_lo || l.inner >= r_hi)
            continue;
        if (!l.is_image) {
            std::memcpy(out, l.colour, sizeof l.colour);
            continue;
        }
        const double mid = (r_lo + r_hi) / 2;
        if (mid < l.inner || mid >= l.outer)
            continue;
        const Image& img = pictures[i];
        const int across = l.axis_y ? img.h : img.w;
        const int around = l.axis_y ? img.w : img.h;
        double p0 = (std::fmax(r_lo, l.inner) - l.inner) / (l.outer - l.inner) * across;
        double p1 = (std::fmin(r_hi, l.outer) - l.inner) / (l.outer - l.inner) * across;
        double a0 = round * around;
        if (l.axis_y)
            average_area(img, a0, a0 + 1, p0, p1, out);
        else
            average_area(img, p0, p1, a0, a0 + 1, out);
    }
}

std::vector<float> ring_pixels(const Entry& e)
{
    std::vector<Image> pictures(e.layers.size());
    for (size_t i = 0; i < e.layers.size(); ++i)
        if (e.layers[i].is_image)
            pictures[i] = load_picture(e.layers[i].picture, e.line);
    std::vector<float> out(static_cast<size_t>(e.w) * static_cast<size_t>(e.h) * 3, 0.0f);
    for (int y = 0; y < e.h; ++y)
        for (int x = 0; x < e.w; ++x) {
            float* p = &out[cell_index(x, y, e.w) * 3];
            if (!e.face_on) {
                // Row 0 is the outer edge, the last row reaches the centre.
                double r_hi = e.edge * (1.0 - static_cast<double>(y) / e.h);
                double r_lo = e.edge * (1.0 - static_cast<double>(y + 1) / e.h);
                ring_colour(e, pictures, r_lo, r_hi, (x + 0.5) / e.w, p);
            } else {
                // x to the right and y up in the ring's plane, the edge touching the borders.
                double fx = (x + 0.5) / e.w * 2.0 - 1.0;
                double fy = 1.0 - (y + 0.5) / e.h * 2.0;
                double f = std::hypot(fx, fy);
                if (f >= 1.0)
                    continue;
                double half_cell = e.edge / e.w;
                double round = std::atan2(fy, fx) / (2 * M_PI);
                if (round < 0)
                    round += 1.0;
                ring_colour(e, pictures, f * e.edge - half_cell, f * e.edge + half_cell, round, p);
            }
        }
    return out;
}

// ---- the list

std::vector<Entry> read_list(const std::string& name)
{
    std::ifstream in(name);
    if (!in)
        fail("cannot open " + name);
    std::vector<Entry> entries;
    std::string text;
    int line_no = 0;
    while (std::getline(in, text)) {
        ++line_no;
        std::vector<std::string> w = split_words(text, line_no);
        if (w.empty())
            continue;
        const std::string where = "line " + std::to_string(line_no) + ": ";
        if (w[0] == "planet" || w[0] == "ring") {
            Entry e;
            e.line = line_no;
            e.ring = w[0] == "ring";
            if (w.size() < 3)
                fail(where + w[0] + " needs a name and a kind");
            e.name = w[1];
            if (e.name.empty() || e.name.size() >= static_cast<size_t>(NAME_BYTES))
                fail(where + "name \"" + e.name + "\" must have 1 to 11 characters");
            size_t opt = 3;
            if (!e.ring) {
                if (w[2] != "full" && w[2] != "face")
                    fail(where + "a planet is full or face, not " + w[2]);
                if (w.size() < 4)
                    fail(where + "planet " + e.name + " needs a picture");
                e.full = w[2] == "full";
                e.picture = w[3];
                opt = 4;
                e.w = e.full ? 512 : 256;
                e.h = 256;
                if (!e.full) {
                    e.lon_w = -90;
                    e.lon_e = 90;
                }
                bool lon_given = false;
                for (size_t i = opt; i < w.size(); ++i) {
                    if (w[i].rfind("lon=", 0) == 0) {
                        size_t colon = w[i].find(':');
                        if (colon == std::string::npos)
                            fail(where + "lon must be WEST:EAST, such as lon=-90:90");
                        e.lon_w = number_of(w[i].substr(4, colon - 4), line_no);
                        e.lon_e = number_of(w[i].substr(colon + 1), line_no);
                        if (!(e.lon_e > e.lon_w))
                            fail(where + "lon's east must lie east of its west");
                        // One turn either way at most: the picture's columns are worked out
                        // from these, and a longitude of 1e27 has no column.
                        if (e.lon_w < -360 || e.lon_e > 360)
                            fail(where + "lon runs from -360 to 360");
                        lon_given = true;
                    }
                }
                // A face picture is the face itself unless lon cuts it from a globe.
                if (!e.full && !lon_given) {
                    e.lon_w = -180;
                    e.lon_e = 180;
                }
            } else {
                if (w[2] != "profile" && w[2] != "face-on")
                    fail(where + "a ring is profile or face-on, not " + w[2]);
                e.face_on = w[2] == "face-on";
                e.w = e.face_on ? 256 : 64;
                e.h = 256;
            }
            for (size_t i = opt; i < w.size(); ++i) {
                const std::string& o = w[i];
                if (o.rfind("size=", 0) == 0)
                    parse_size(o.substr(5), &e.w, &e.h, line_no);
                else if (!e.ring && o.rfind("palette=", 0) == 0)
                    e.palette_of = o.substr(8);
                else if (!e.ring && o.rfind("lon=", 0) == 0)
                    ;
                else if (e.ring && o.rfind("edge=", 0) == 0)
                    e.edge = number_of(o.substr(5), line_no);
                else
                    fail(where + "unknown option " + o);
            }
            if (e.w > STORE_WIDTH || e.h > STORE_HEIGHT)
                fail(where + e.name + " is larger than a map may be (640x256)");
            if (!e.ring && !e.full && e.w > FACE_MAX_WIDTH)
                fail(where + "a face map is at most 256 wide");
            if (e.ring && !(e.edge > 0))
                fail(where + "ring " + e.name + " needs edge=RADIUS");
            entries.push_back(e);
        } else if (w[0] == "image" || w[0] == "band") {
            if (entries.empty() || !entries.back().ring)
                fail(where + w[0] + " belongs under a ring line");
            Layer l;
            if (w[0] == "image") {
                if (w.size() < 4 || w.size() > 5)
                    fail(where + "image needs PICTURE INNER OUTER [axis=x|y]");
                l.is_image = true;
                l.picture = w[1];
                l.inner = number_of(w[2], line_no);
                l.outer = number_of(w[3], line_no);
                if (w.size() == 5) {
                    if (w[4] != "axis=x" && w[4] != "axis=y")
                        fail(where + "axis is x or y");
                    l.axis_y = w[4] == "axis=y";
                }
            } else {
                if (w.size() != 6)
                    fail(where + "band needs INNER OUTER RED GREEN BLUE");
                l.inner = number_of(w[1], line_no);
                l.outer = number_of(w[2], line_no);
                for (int c = 0; c < 3; ++c) {
                    double v = number_of(w[static_cast<size_t>(3 + c)], line_no);
                    if (v < 0 || v > 255)
                        fail(where + "colours run from 0 to 255");
                    l.colour[c] = static_cast<float>(v);
                }
            }
            if (!(l.outer > l.inner) || l.inner < 0)
                fail(where + "OUTER must be beyond INNER, both at least 0");
            entries.back().layers.push_back(l);
        } else {
            fail(where + "unknown line \"" + w[0] + "\"");
        }
    }
    if (entries.empty())
        fail(name + " lists no entry");
    if (entries.size() > static_cast<size_t>(MAX_ENTRIES))
        fail("a map file holds at most 48 entries");
    bool rings_started = false;
    for (const Entry& e : entries) {
        if (e.ring)
            rings_started = true;
        else if (rings_started)
            fail("line " + std::to_string(e.line) + ": planets must come before the rings");
        if (e.ring && e.layers.empty())
            fail("line " + std::to_string(e.line) + ": ring " + e.name + " has no layer");
    }
    return entries;
}

// ---- the file

void put16(std::vector<uint8_t>& out, size_t at, int v)
{
    out[at] = static_cast<uint8_t>(v & 255);
    out[at + 1] = static_cast<uint8_t>((v >> 8) & 255);
}

void put32(std::vector<uint8_t>& out, size_t at, long v)
{
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<size_t>(i)] = static_cast<uint8_t>((v >> (8 * i)) & 255);
}

void append16(std::vector<uint8_t>& out, int v)
{
    out.push_back(static_cast<uint8_t>(v & 255));
    out.push_back(static_cast<uint8_t>((v >> 8) & 255));
}

std::vector<uint8_t> build_file(std::vector<Entry>& entries)
{
    const int count = static_cast<int>(entries.size());
    int planets = 0;
    for (const Entry& e : entries)
        planets += e.ring ? 0 : 1;

    // The header's count is the entry limit, one past the highest entry a planet or ring may
    // select, so it counts the rings too; the "AM" extension's count is the planets listed.
    std::vector<uint8_t> out(static_cast<size_t>(DIRECTORY_BYTES + 16 * count), 0);
    put16(out, 0, count);
    put16(out, 2, count);
    for (int i = 0; i < count; ++i) {
        const Entry& e = entries[static_cast<size_t>(i)];
        put16(out, static_cast<size_t>(4 + 2 * i), e.w);
        put16(out, static_cast<size_t>(100 + 2 * i), e.h);
        uint8_t* d = &out[static_cast<size_t>(DIRECTORY_BYTES + 16 * i)];
        std::memcpy(d, e.name.c_str(), e.name.size());
        d[12] = static_cast<uint8_t>(e.palette_entry);
        d[13] = static_cast<uint8_t>(e.ring ? (e.face_on ? 15 : 14) : (e.palette_entry ? 1 : 2));
        d[14] = ZERO_SUB_INDEX;
        d[15] = NIGHT_INDEX;
    }
    // The "AM" extension: full flags, listed planet count, ring count and ring table.
    out.push_back('A');
    out.push_back('M');
    for (int i = 0; i < MAX_ENTRIES; ++i) {
        const bool full_planet = i < count && !entries[static_cast<size_t>(i)].ring &&
                                 entries[static_cast<size_t>(i)].full;
        out.push_back(full_planet ? 1 : 0);
    }
    append16(out, planets);
    append16(out, count - planets);
    for (int r = 0; r < MAX_ENTRIES; ++r)
        append16(out, r < count - planets ? planets + r : 0);

    for (int i = 0; i < count; ++i) {
        const Entry& e = entries[static_cast<size_t>(i)];
        const size_t start = out.size();
        append16(out, e.w);
        append16(out, e.h);
        out.insert(out.end(), e.cells.begin(), e.cells.end());
        if (!e.palette_entry)
            out.insert(out.end(), &e.palette[0][0], &e.palette[0][0] + 768);
        put32(out, static_cast<size_t>(196 + 4 * i), static_cast<long>(start));
        put32(out, static_cast<size_t>(388 + 4 * i), static_cast<long>(out.size() - start));
    }
    return out;
}

void append32(std::vector<uint8_t>& out, uint64_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>((v >> (8 * i)) & 255));
}

// The colour map file: "NVTC", the version (16 bits), the entry count (16 bits), then per entry
// of the map file its name (12 bytes, as in the map file), the width and height of its
// true-colour map (32 bits each, 0 when it has none) and the map's position in the file (64
// bits); then the maps, rows of red, green, blue bytes, top row first.
std::vector<uint8_t> build_colour_file(const std::vector<Entry>& entries)
{
    std::vector<uint8_t> out = {'N', 'V', 'T', 'C'};
    append16(out, COLOUR_FILE_VERSION);
    append16(out, static_cast<int>(entries.size()));
    uint64_t at = COLOUR_HEAD_BYTES + static_cast<uint64_t>(COLOUR_ENTRY_BYTES) * entries.size();
    for (const Entry& e : entries) {
        char name[NAME_BYTES] = {};
        std::memcpy(name, e.name.c_str(), e.name.size());
        out.insert(out.end(), name, name + NAME_BYTES);
        append32(out, static_cast<uint64_t>(e.big_w), 4);
        append32(out, static_cast<uint64_t>(e.big_h), 4);
        append32(out, e.big_rgb.empty() ? 0 : at, 8);
        at += e.big_rgb.size();
    }
    for (const Entry& e : entries)
        out.insert(out.end(), e.big_rgb.begin(), e.big_rgb.end());
    return out;
}

// The colour map file's name: the map file's with ".tcm" in place of its extension.
std::string colour_file_name(const std::string& map_file)
{
    const size_t slash = map_file.find_last_of('/');
    const size_t dot = map_file.find_last_of('.');
    const bool has_ext = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    return (has_ext ? map_file.substr(0, dot) : map_file) + ".tcm";
}

// Writes a whole file under a temporary name, then renames it into place.
void write_whole(const std::string& name, const std::vector<uint8_t>& bytes)
{
    const std::string temp = name + ".part";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0)
        fail("cannot write " + temp);
    if (std::rename(temp.c_str(), name.c_str()) != 0)
        fail("cannot write " + name);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 0 && argv[0][0] != '\0') {
        tool_name = argv[0];
        tool_name.erase(0, tool_name.find_last_of('/') + 1);
    }
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::printf("Usage: %s%s", tool_name.c_str(), HELP_TEXT);
            return 0;
        }
        if (a == "--colour-maps-only") {
            colour_maps_only = true;
        } else if (a == "--source-dir") {
            if (i + 1 >= argc)
                fail("--source-dir needs a folder");
            source_dirs.push_back(argv[++i]);
        } else if (a.rfind("--", 0) == 0) {
            fail("unknown option " + a + " (see --help)");
        } else {
            args.push_back(a);
        }
    }
    if (args.size() != 2) {
        std::fprintf(stderr, "Usage: %s%s", tool_name.c_str(), HELP_TEXT);
        return 2;
    }
    const std::string& list = args[0];
    size_t slash = list.find_last_of('/');
    list_dir = slash == std::string::npos ? "" : list.substr(0, slash + 1);

    std::vector<Entry> entries = read_list(list);
    for (size_t i = 0; i < entries.size(); ++i) {
        Entry& e = entries[i];
        if (colour_maps_only) {
            if (!e.ring)
                make_big_map(e, load_picture(e.picture, e.line));
            continue;
        }
        if (e.ring) {
            quantise(e, ring_pixels(e), true);
        } else if (e.palette_of.empty()) {
            const Image img = load_picture(e.picture, e.line);
            make_big_map(e, img);
            quantise(e, planet_pixels(e, img), false);
        } else {
            size_t owner = 0;
            while (owner < i && (entries[owner].name != e.palette_of || entries[owner].ring ||
                                 entries[owner].palette_entry))
                ++owner;
            if (owner == i)
                fail("line " + std::to_string(e.line) + ": palette " + e.palette_of +
                     " must be an earlier planet with its own palette");
            if (owner == 0)
                fail("line " + std::to_string(e.line) +
                     ": the first entry's palette cannot be borrowed (entry 0 means none)");
            e.palette_entry = static_cast<int>(owner);
            const Image img = load_picture(e.picture, e.line);
            make_big_map(e, img);
            remap_to_palette(e, planet_pixels(e, img), entries[owner].palette);
        }
        // The two reserved indexes: the zero substitute starts as entry 0's colour, the night
        // index as the night grey, so the map looks right even drawn without a planet set-up.
        if (!e.palette_entry) {
            std::memcpy(e.palette[ZERO_SUB_INDEX], e.palette[0], 3);
            e.palette[NIGHT_INDEX][0] = e.palette[NIGHT_INDEX][1] = e.palette[NIGHT_INDEX][2] = 8;
        }
    }
    const std::string& output = args[1];
    // The colour maps first: a map file never stands beside colour maps of another list.
    const std::string colour_output = colour_file_name(output);
    const std::vector<uint8_t> colours = build_colour_file(entries);
    write_whole(colour_output, colours);
    int planets = 0, big = 0;
    for (const Entry& e : entries) {
        planets += e.ring ? 0 : 1;
        big += e.big_rgb.empty() ? 0 : 1;
    }
    if (!colour_maps_only) {
        std::vector<uint8_t> file = build_file(entries);
        write_whole(output, file);
        std::printf("%s: %s: %d planets, %d rings, %zu bytes\n", tool_name.c_str(), output.c_str(),
                    planets, static_cast<int>(entries.size()) - planets, file.size());
    }
    std::printf("%s: %s: %d true-colour maps, %zu bytes\n", tool_name.c_str(),
                colour_output.c_str(), big, colours.size());
    return 0;
}
