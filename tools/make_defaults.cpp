// make_defaults.cpp -- builds the defaults file novanim3.dat from the readable parameter table
// (data/defaults/params.txt) and the two surface maps (one binary PPM, quantised to at most
// 256 colours, holding image 0 in its top rows and image 1 below it at the left).
//
// usage: make_defaults <params.txt> <maps.ppm> <width0> <height0> <width1> <height1> <out.dat>
//
// The file is raw little-endian: reals, their upper and lower limits, integers, their upper and
// lower limits, toggles, then image 0 (width, height, rows), the map palette, image 1 and the
// colour table of the colour-index parameters.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

static void fail(const std::string& why)
{
    std::fprintf(stderr, "make_defaults: %s\n", why.c_str());
    std::exit(1);
}

struct Table {
    double real_value[40], real_max[40], real_min[40];   // R lines: first value, upper, lower limit
    int32_t int_value[40], int_max[40], int_min[40];     // I lines: the same for the integers
    int32_t toggle[20];                                  // T lines: 0 or 1
    bool seen_r[40], seen_i[40], seen_t[20];             // which lines were read (each once)
};

static void read_table(const char* path, Table& t)
{
    std::memset(&t, 0, sizeof t);
    std::ifstream in(path);
    if (!in)
        fail(std::string("cannot open ") + path);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::istringstream s(line);
        std::string kind;
        if (!(s >> kind) || kind[0] == '#')
            continue;
        int n = -1;
        s >> n;
        const std::string where = std::string(path) + ":" + std::to_string(number);
        if (kind == "R") {
            double v, lo, hi;
            if (!(s >> v >> lo >> hi) || n < 0 || n >= 40 || t.seen_r[n])
                fail(where + ": bad or repeated real parameter line");
            if (lo > hi || v < lo || v > hi)
                fail(where + ": first value outside its limits");
            t.real_value[n] = v; t.real_min[n] = lo; t.real_max[n] = hi; t.seen_r[n] = true;
        } else if (kind == "I") {
            long v, lo, hi;
            if (!(s >> v >> lo >> hi) || n < 0 || n >= 40 || t.seen_i[n])
                fail(where + ": bad or repeated integer parameter line");
            if (lo > hi || v < lo || v > hi)
                fail(where + ": first value outside its limits");
            t.int_value[n] = static_cast<int32_t>(v);
            t.int_min[n] = static_cast<int32_t>(lo);
            t.int_max[n] = static_cast<int32_t>(hi);
            t.seen_i[n] = true;
        } else if (kind == "T") {
            int v;
            if (!(s >> v) || n < 0 || n >= 20 || t.seen_t[n] || (v != 0 && v != 1))
                fail(where + ": bad or repeated toggle line");
            t.toggle[n] = v; t.seen_t[n] = true;
        } else {
            fail(where + ": unknown line kind " + kind);
        }
    }
    for (int i = 0; i < 40; ++i) {
        if (!t.seen_r[i]) fail("real parameter R" + std::to_string(i) + " missing");
        if (!t.seen_i[i]) fail("integer parameter I" + std::to_string(i) + " missing");
    }
    for (int i = 0; i < 20; ++i)
        if (!t.seen_t[i]) fail("toggle T" + std::to_string(i) + " missing");
}

struct Ppm {
    int width = 0, height = 0; // size in pixels
    std::vector<uint8_t> rgb;  // width * height * 3
};

static std::string ppm_token(std::FILE* f)
{
    std::string tok;
    int c;
    while ((c = std::fgetc(f)) != EOF) {
        if (c == '#') {
            while ((c = std::fgetc(f)) != EOF && c != '\n') {}
            continue;
        }
        if (std::isspace(c)) {
            if (!tok.empty()) break;
            continue;
        }
        tok += static_cast<char>(c);
    }
    return tok;
}

static Ppm read_ppm(const char* path)
{
    std::FILE* f = std::fopen(path, "rb");
    if (!f)
        fail(std::string("cannot open ") + path);
    Ppm p;
    if (ppm_token(f) != "P6")
        fail(std::string(path) + ": not a binary PPM");
    p.width = std::atoi(ppm_token(f).c_str());
    p.height = std::atoi(ppm_token(f).c_str());
    int maxval = std::atoi(ppm_token(f).c_str());
    if (p.width <= 0 || p.height <= 0 || maxval != 255)
        fail(std::string(path) + ": unsupported PPM size or depth");
    p.rgb.resize(static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 3);
    if (std::fread(p.rgb.data(), 1, p.rgb.size(), f) != p.rgb.size())
        fail(std::string(path) + ": short PPM");
    std::fclose(f);
    return p;
}

static void put16(std::vector<uint8_t>& out, int v)
{
    out.push_back(static_cast<uint8_t>(v & 0xff));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xff));
}

static void put32(std::vector<uint8_t>& out, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>((static_cast<uint32_t>(v) >> (8 * i)) & 0xff));
}

static void put_double(std::vector<uint8_t>& out, double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<uint8_t>((bits >> (8 * i)) & 0xff));
}

// The colour table of the colour-index parameters: the same layout as the interface palette
// (sixteen named colours, a grey ramp, a 5x5x5 colour cube, a fine grey ramp, brown to green,
// purple to blue, white), so a colour index shows the same colour before and after the first menu
// rebuilds the table from the interface palette.  Components are 0..63, written times four.
// Index of cell (x, y) of a picture `width` cells wide, rows one after another (in size_t, so that
// the product cannot overflow an int).
static size_t cell_index(int x, int y, int width)
{
    return static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
}

static void colour_table(uint8_t out[256][3])
{
    static const uint8_t base[16][3] = {
        {0, 0, 0},    {0, 0, 30},   {30, 0, 0},   {0, 30, 0},   {0, 30, 30},  {33, 0, 33},
        {33, 33, 0},  {33, 33, 33}, {43, 43, 43}, {0, 0, 63},   {63, 0, 0},   {0, 63, 63},
        {0, 63, 0},   {63, 0, 63},  {63, 63, 0},  {63, 63, 63},
    };
    static const uint8_t cube[5] = {4, 18, 32, 46, 60};
    uint8_t pal[256][3] = {};
    // Every component is a 6-bit palette value (0..63), so the narrowing keeps it.
    auto set = [&](int i, int r, int g, int b) {
        pal[i][0] = static_cast<uint8_t>(r);
        pal[i][1] = static_cast<uint8_t>(g);
        pal[i][2] = static_cast<uint8_t>(b);
    };
    for (int i = 0; i < 16; ++i) set(i, base[i][0], base[i][1], base[i][2]);
    for (int k = 0; k < 16; ++k) set(16 + k, 4 * k + 3, 4 * k + 3, 4 * k + 3);
    for (int a = 0; a < 5; ++a)
        for (int b = 0; b < 5; ++b)
            for (int c = 0; c < 5; ++c) set(32 + 25 * a + 5 * b + c, cube[a], cube[b], cube[c]);
    for (int k = 0; k < 32; ++k) set(158 + k, 2 * k + 1, 2 * k + 1, 2 * k + 1);
    for (int k = 0; k < 30; ++k) set(190 + k, 53 - k, 33 + k, 3 + k);
    for (int k = 0; k < 35; ++k) set(220 + k, 53 - k, 3 + k, 27 + k);
    set(255, 63, 63, 63);
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) out[i][c] = static_cast<uint8_t>(pal[i][c] * 4);
}

int main(int argc, char** argv)
{
    if (argc != 8)
        fail("usage: make_defaults <params.txt> <maps.ppm> <w0> <h0> <w1> <h1> <out.dat>");
    Table t;
    read_table(argv[1], t);
    Ppm maps = read_ppm(argv[2]);
    const int w0 = std::atoi(argv[3]), h0 = std::atoi(argv[4]);
    const int w1 = std::atoi(argv[5]), h1 = std::atoi(argv[6]);
    // The map store is 640 x 256: image 0 from column 0, image 1 from column 320.
    if (w0 < 0 || w0 > 640 || h0 < 0 || h0 > 256 || w1 < 0 || w1 > 320 || h1 < 0 || h1 > 256)
        fail("image sizes exceed the map store (640 x 256, image 1 at most 320 wide)");
    if (maps.width < w0 || maps.width < w1 || maps.height < h0 + h1)
        fail("the map picture is smaller than the two images it should hold");

    // Map palette: every colour of the two images, black first so index 0 is black.
    std::map<uint32_t, int> index_of;
    std::vector<uint32_t> colours{0};
    index_of[0] = 0;
    auto pixel_index = [&](int x, int y) {
        const uint8_t* p = &maps.rgb[cell_index(x, y, maps.width) * 3];
        uint32_t key =
                (static_cast<uint32_t>(p[0]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[2];
        auto it = index_of.find(key);
        if (it != index_of.end())
            return it->second;
        if (colours.size() >= 256)
            fail("the map picture has more than 256 colours; quantise it first");
        int n = static_cast<int>(colours.size());
        colours.push_back(key);
        index_of[key] = n;
        return n;
    };
    std::vector<uint8_t> rows0, rows1;
    for (int y = 0; y < h0; ++y)
        for (int x = 0; x < w0; ++x) rows0.push_back(static_cast<uint8_t>(pixel_index(x, y)));
    for (int y = 0; y < h1; ++y)
        for (int x = 0; x < w1; ++x) rows1.push_back(static_cast<uint8_t>(pixel_index(x, h0 + y)));

    std::vector<uint8_t> out;
    for (double v : t.real_value) put_double(out, v);
    for (double v : t.real_max) put_double(out, v);
    for (double v : t.real_min) put_double(out, v);
    for (int32_t v : t.int_value) put32(out, v);
    for (int32_t v : t.int_max) put32(out, v);
    for (int32_t v : t.int_min) put32(out, v);
    for (int32_t v : t.toggle) put32(out, v);
    put16(out, w0);
    put16(out, h0);
    out.insert(out.end(), rows0.begin(), rows0.end());
    for (int i = 0; i < 256; ++i) {
        uint32_t c = i < static_cast<int>(colours.size()) ? colours[static_cast<size_t>(i)] : 0;
        out.push_back(static_cast<uint8_t>(c >> 16));
        out.push_back(static_cast<uint8_t>(c >> 8));
        out.push_back(static_cast<uint8_t>(c));
    }
    put16(out, w1);
    put16(out, h1);
    out.insert(out.end(), rows1.begin(), rows1.end());
    uint8_t table[256][3];
    colour_table(table);
    out.insert(out.end(), &table[0][0], &table[0][0] + 768);

    const size_t expected = 1524 + static_cast<size_t>(h0) * static_cast<size_t>(w0) + 772 +
            static_cast<size_t>(h1) * static_cast<size_t>(w1) + 768;
    if (out.size() != expected)
        fail("internal: file length does not match its layout");
    std::FILE* f = std::fopen(argv[7], "wb");
    if (!f || std::fwrite(out.data(), 1, out.size(), f) != out.size() || std::fclose(f) != 0)
        fail(std::string("cannot write ") + argv[7]);
    return 0;
}
