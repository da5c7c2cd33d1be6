// The map tool: a list of pictures and ring descriptions becomes a map file that the program's
// reader reads back entry for entry; bad lists are refused with the line at fault; the default
// map file built with the program holds the real planets.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "map_fixtures.h"
#include "model/colour_maps.h"
#include "render/planet.h"

namespace {

struct RunResult {
    int status;          // exit status of the tool
    std::string output;  // what it printed, both streams
};

RunResult run_tool(const std::string& args)
{
    std::string command = std::string(MAKE_MAPS_PATH) + " " + args + " > tool.out 2>&1";
    int rc = std::system(command.c_str());
    std::ifstream in("tool.out");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, text};
}

void write_text(const std::string& name, const std::string& text)
{
    std::ofstream(name) << text;
}

// The colour of the map store at (x, y) through the loaded palette.
Rgb store_colour(int x, int y)
{
    const uint8_t* c = surface_map.palette[map_cell(x, y)];
    return Rgb{c[0], c[1], c[2]};
}

bool file_exists_here(const std::string& name)
{
    std::FILE* f = std::fopen(name.c_str(), "rb");
    if (f)
        std::fclose(f);
    return f != nullptr;
}

bool near(const Rgb& a, const Rgb& b, int tolerance)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

class MapToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        headless_start(640, 24);
        enter_temp_dir();
        reset_map_directory();
    }
};

TEST_F(MapToolTest, HelpDescribesTheList)
{
    RunResult r = run_tool("--help");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.output.find("Usage: make_maps"), std::string::npos);
    EXPECT_NE(r.output.find("ring NAME profile"), std::string::npos);
    EXPECT_NE(run_tool("").status, 0);
}

TEST_F(MapToolTest, WritesAFileTheReaderReadsBackEntryForEntry)
{
    // Pictures in three of the formats: a globe red in its west and blue in its east (TGA),
    // an 8-bit paletted face (PCX), and a ring photograph dark-to-bright across (BMP).
    BITMAP* globe = create_bitmap_ex(24, 100, 50);
    rectfill(globe, 0, 0, 49, 49, makecol24(220, 30, 30));
    rectfill(globe, 50, 0, 99, 49, makecol24(30, 30, 220));
    ASSERT_EQ(save_tga("globe.tga", globe, nullptr), 0);
    PALETTE pal;
    for (int i = 0; i < 256; ++i)
        pal[i].r = pal[i].g = pal[i].b = 0;
    pal[1].g = 50;   // 6-bit components: green 50 * 4 + 2 in the file's 8 bits
    BITMAP* face = create_bitmap_ex(8, 40, 40);
    clear_to_color(face, 1);
    ASSERT_EQ(save_pcx("face.pcx", face, pal), 0);
    BITMAP* ring = create_bitmap_ex(24, 32, 8);
    for (int x = 0; x < 32; ++x)
        vline(ring, x, 0, 7, makecol24(8 * x, 8 * x, 8 * x));
    ASSERT_EQ(save_bmp("ring.bmp", ring, nullptr), 0);
    destroy_bitmap(globe);
    destroy_bitmap(face);
    destroy_bitmap(ring);

    write_text("test.maps",
               "# a comment\n"
               "planet Redblue full globe.tga size=64x32\n"
               "planet \"Green face\" face face.pcx size=32x32\n"
               "planet Borrowed full globe.tga size=32x16 palette=\"Green face\"\n"
               "ring Photo profile edge=100 size=8x100\n"
               "band 10 40 0 0 250\n"
               "image ring.bmp 50 100\n"
               "ring \"Flat band\" face-on edge=10 size=40x40\n"
               "band 5 10 255 255 0\n");
    RunResult r = run_tool("test.maps out.top");
    ASSERT_EQ(r.status, 0) << r.output;

    ASSERT_TRUE(use_map_file("./out.top"));
    const MapDirectory& d = map_directory;
    EXPECT_EQ(d.extension, MAP_EXT_AM);
    EXPECT_EQ(d.entry_count, 5);
    EXPECT_EQ(d.entry_limit, 5);   // rings are selectable entries too
    EXPECT_EQ(d.listed_planet_count, 3);
    EXPECT_EQ(d.ring_count, 2);
    EXPECT_EQ(d.ring_table[0], 3);
    EXPECT_EQ(d.ring_table[1], 4);
    struct Expect { const char* name; int type, palette_entry, w, h, full; };
    const Expect expect[] = {
        {"Redblue", 2, 0, 64, 32, 1},   {"Green face", 2, 0, 32, 32, 0},
        {"Borrowed", 1, 1, 32, 16, 1},  {"Photo", 14, 0, 8, 100, 0},
        {"Flat band", 15, 0, 40, 40, 0},
    };
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(expect[i].name);
        EXPECT_STREQ(d.entries[i].name, expect[i].name);
        EXPECT_EQ(d.entries[i].map_type, expect[i].type);
        EXPECT_EQ(d.entries[i].palette_entry, expect[i].palette_entry);
        EXPECT_EQ(d.entries[i].zero_sub, 254);
        EXPECT_EQ(d.entries[i].night_index, 255);
        EXPECT_EQ(d.entry_width[i], expect[i].w);
        EXPECT_EQ(d.entry_height[i], expect[i].h);
        EXPECT_EQ(d.full_flags[i], expect[i].full);
    }

    // The maps hold the pictures' colours.
    EXPECT_EQ(select_map_entry(0), 2);
    EXPECT_TRUE(near(store_colour(5, 10), Rgb{220, 30, 30}, 12));
    EXPECT_TRUE(near(store_colour(60, 20), Rgb{30, 30, 220}, 12));
    EXPECT_EQ(surface_map.full_globe, 1);
    select_map_entry(1);
    EXPECT_TRUE(near(store_colour(16, 16), Rgb{0, 202, 0}, 8));
    EXPECT_EQ(surface_map.full_globe, 0);
    // Borrowed: its own image in the face's palette, which has no red: the nearest it has.
    EXPECT_EQ(select_map_entry(2), 1);
    EXPECT_EQ(surface_map.width, 32);
    uint8_t face_palette[256][3];
    std::memcpy(face_palette, surface_map.palette, sizeof face_palette);
    select_map_entry(1);
    EXPECT_EQ(std::memcmp(face_palette, surface_map.palette, sizeof face_palette), 0);
    // The profile: row 0 is the edge (radius 100, the photograph's bright end), the band lies
    // at radii 10 to 40 (rows 60 to 90) and the rest is clear black.
    EXPECT_EQ(select_map_entry(3), 14);
    EXPECT_GT(store_colour(3, 0).r, 200);
    EXPECT_LT(store_colour(3, 48).r, 20);      // radius 51.5: the photograph's dark end
    EXPECT_TRUE(near(store_colour(3, 75), Rgb{0, 0, 250}, 6));
    EXPECT_EQ(store_colour(3, 55), (Rgb{0, 0, 0}));
    EXPECT_EQ(store_colour(3, 99), (Rgb{0, 0, 0}));
    // The face-on ring: the band from half the radius to the edge, clear in the middle and the
    // corners.
    EXPECT_EQ(select_map_entry(4), 15);
    EXPECT_TRUE(near(store_colour(20, 3), Rgb{255, 255, 0}, 6));
    EXPECT_EQ(store_colour(20, 20), (Rgb{0, 0, 0}));
    EXPECT_EQ(store_colour(0, 0), (Rgb{0, 0, 0}));

    // The same list makes the same file.
    ASSERT_EQ(run_tool("test.maps again.top").status, 0);
    std::ifstream a("out.top", std::ios::binary), b("again.top", std::ios::binary);
    std::string fa((std::istreambuf_iterator<char>(a)), {}), fb((std::istreambuf_iterator<char>(b)), {});
    EXPECT_EQ(fa, fb);
}

TEST_F(MapToolTest, BadListsAreRefusedWithTheLineAtFault)
{
    BITMAP* pic = create_bitmap_ex(24, 8, 4);
    clear_to_color(pic, makecol24(100, 100, 100));
    ASSERT_EQ(save_tga("pic.tga", pic, nullptr), 0);
    destroy_bitmap(pic);
    struct Case { const char* list; const char* message; };
    const Case cases[] = {
        {"planet Twelve_chars full pic.tga\n", "line 1: name"},
        {"planet A full missing.png\n", "line 1: picture missing.png not found"},
        {"ring R profile edge=5\nband 1 2 3 4 5\nplanet A full pic.tga\n", "line 3: planets must come before"},
        {"planet A full pic.tga size=700x256\n", "larger than a map may be"},
        {"planet A face pic.tga size=300x256\n", "a face map is at most 256 wide"},
        {"planet A full pic.tga\nplanet B full pic.tga palette=A\n", "first entry's palette cannot be borrowed"},
        {"ring R profile\nband 1 2 3 4 5\n", "line 1: ring R needs edge"},
        {"ring R profile edge=9\n", "ring R has no layer"},
        {"planet A full pic.tga\nband 1 2 3 4 5\n", "line 2: band belongs under a ring"},
        {"ring R profile edge=9\nband 5 2 3 4 5\n", "line 2: OUTER must be beyond INNER"},
        {"planet \"A full pic.tga\n", "no closing quote"},
        {"moon A full pic.tga\n", "unknown line"},
    };
    for (const Case& c : cases) {
        write_text("bad.maps", c.list);
        std::remove("bad.top");
        RunResult r = run_tool("bad.maps bad.top");
        EXPECT_NE(r.status, 0) << c.list;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.list << " said: " << r.output;
        EXPECT_FALSE(file_exists_here("bad.top")) << c.list;
    }
}

TEST_F(MapToolTest, PicturesLargerThanTheirMapsAreKeptInTrueColourBeside)
{
    // A 100 x 50 globe, red in its west half and blue in its east; three planets drawn from it.
    BITMAP* globe = create_bitmap_ex(24, 100, 50);
    rectfill(globe, 0, 0, 49, 49, makecol24(220, 30, 30));
    rectfill(globe, 50, 0, 99, 49, makecol24(30, 30, 220));
    ASSERT_EQ(save_tga("globe.tga", globe, nullptr), 0);
    destroy_bitmap(globe);
    write_text("big.maps",
               "planet Big full globe.tga size=64x32\n"
               "planet Half face globe.tga size=32x32 lon=-90:90\n"
               "planet Small full globe.tga size=128x64\n"
               "ring Band profile edge=10 size=8x16\n"
               "band 5 10 255 255 0\n");
    RunResult r = run_tool("big.maps out.top");
    ASSERT_EQ(r.status, 0) << r.output;
    ASSERT_TRUE(file_exists_here("out.tcm")) << r.output;
    ASSERT_TRUE(use_map_file("./out.top"));
    forget_colour_maps();

    struct Expect {
        const char* name;
        int w, h;                       // 0: no true-colour map
        int red_column, blue_column;    // a column that is all red, one all blue
    };
    // The whole globe at the picture's size; the face the middle half of it (longitudes -90 to
    // 90, picture columns 25 to 74); a map larger than its picture and a ring get none.
    for (const Expect& e : {Expect{"Big", 100, 50, 10, 90}, Expect{"Half", 50, 50, 0, 49},
                            Expect{"Small", 0, 0, 0, 0}, Expect{"Band", 0, 0, 0, 0}}) {
        SCOPED_TRACE(e.name);
        int n = 0;
        while (n < map_directory.entry_count && std::string(map_directory.entries[n].name) != e.name)
            ++n;
        ASSERT_LT(n, map_directory.entry_count);
        const ColourMap m = colour_map_of_entry(n, map_directory.entries[n].name);
        ASSERT_EQ(m.width, e.w);
        ASSERT_EQ(m.height, e.h);
        if (!e.w)
            continue;
        for (int y : {0, e.h / 2, e.h - 1}) {
            const size_t row = static_cast<size_t>(y) * static_cast<size_t>(m.width);
            const uint8_t* red = m.rgb + (row + static_cast<size_t>(e.red_column)) * 3;
            const uint8_t* blue = m.rgb + (row + static_cast<size_t>(e.blue_column)) * 3;
            EXPECT_EQ((Rgb{red[0], red[1], red[2]}), (Rgb{220, 30, 30})) << y;
            EXPECT_EQ((Rgb{blue[0], blue[1], blue[2]}), (Rgb{30, 30, 220})) << y;
        }
    }
    forget_colour_maps();
}

TEST_F(MapToolTest, DefaultMapFileHoldsTheRealPlanetsAndRings)
{
    ASSERT_TRUE(copy_data_file("novanim1.top"));
    ASSERT_TRUE(use_map_file("./novanim1.top"));
    const char* const planets[] = {"Earth", "Earth night", "Moon", "Moon near", "Mercury", "Venus",
                                   "Mars", "Jupiter", "Saturn", "Uranus", "Neptune", "Io",
                                   "Europa", "Ganymede", "Callisto", "Titan"};
    const char* const rings[] = {"Saturn", "Saturn face", "Uranus", "Neptune", "Jupiter"};
    const MapDirectory& d = map_directory;
    ASSERT_EQ(d.listed_planet_count, 16);
    ASSERT_EQ(d.ring_count, 5);
    for (int i = 0; i < 16; ++i)
        EXPECT_STREQ(d.entries[i].name, planets[i]);
    for (int r = 0; r < 5; ++r)
        EXPECT_STREQ(d.entries[d.ring_table[r]].name, rings[r]);

    // The Earth: 512 x 256, the Pacific on the equator blue, the Sahara sand-coloured, the
    // Antarctic ice white.
    select_map_entry(0);
    ASSERT_EQ(surface_map.width, 512);
    ASSERT_EQ(surface_map.height, 256);
    Rgb pacific = store_colour((30 * 512) / 360, 128);
    EXPECT_GT(pacific.b, pacific.r + 20);
    Rgb sahara = store_colour((190 * 512) / 360, 95);
    EXPECT_GT(sahara.r, sahara.b + 30);
    Rgb ice = store_colour(256, 254);
    EXPECT_GT(ice.r + ice.g + ice.b, 600);

    // Beside it, the Earth and the night Earth in true colour at their pictures' 2048 x 1024;
    // Saturn's picture is no larger than its map and has none.
    ASSERT_TRUE(copy_data_file("novanim1.tcm"));
    forget_colour_maps();
    for (int n : {0, 1}) {
        const ColourMap m = colour_map_of_entry(n, planets[n]);
        EXPECT_EQ(m.width, 2048) << planets[n];
        EXPECT_EQ(m.height, 1024) << planets[n];
    }
    EXPECT_EQ(colour_map_of_entry(8, "Saturn").width, 0);
    double big_pacific[3];
    sample_colour_map(colour_map_of_entry(0, "Earth"), 30 * 2048 / 360.0, 512, true, big_pacific);
    EXPECT_GT(big_pacific[2], big_pacific[0] + 20);
    forget_colour_maps();

    // Saturn's rings: the B ring brighter than the Cassini division, the middle clear.
    EXPECT_EQ(select_map_entry(d.ring_table[0]), 14);
    auto row_of = [&](double km) { return static_cast<int>(256 * (1.0 - km / 136775.0)); };
    Rgb b_ring = store_colour(10, row_of(105000));
    Rgb cassini = store_colour(10, row_of(119500));
    EXPECT_GT(b_ring.r, cassini.r + 40);
    EXPECT_EQ(store_colour(10, 250), (Rgb{0, 0, 0}));
}

}  // namespace
