// True-colour maps and the bilinear map readers: hand-worked samples of a small map (the wrap at
// longitude 0 and the poles included), colour map files sound and damaged, and the file found
// beside the map file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "model/colour_maps.h"
#include "model/mapfile.h"
#include "model_fixtures.h"
#include "support/headless.h"

namespace {

// A 4 x 2 map.  Red by cell:      row 0:   0  40  80 120
//                                 row 1: 200 160 120  80
// green is a tenth of red plus the column, blue 7 everywhere.
constexpr int MAP_W = 4, MAP_H = 2;
const int RED[MAP_H][MAP_W] = {{0, 40, 80, 120}, {200, 160, 120, 80}};

std::vector<uint8_t> small_rgb()
{
    std::vector<uint8_t> rgb;
    for (int y = 0; y < MAP_H; ++y)
        for (int x = 0; x < MAP_W; ++x) {
            rgb.push_back(static_cast<uint8_t>(RED[y][x]));
            rgb.push_back(static_cast<uint8_t>(RED[y][x] / 10 + x));
            rgb.push_back(7);
        }
    return rgb;
}

struct Sample {
    double u, v;
    bool wrap;
    double red;    // worked out by hand
    double green;
};

// Each by hand: the cell centres sit at i + 0.5, so u = 1 lies half-way between columns 0 and 1.
const Sample SAMPLES[] = {
    {0.5, 0.5, true, 0, 0},           // the centre of cell (0, 0)
    {1.0, 0.5, true, 20, 2.5},        // half-way to column 1: (0 + 40) / 2, (0 + 5) / 2
    {3.5, 1.5, true, 80, 11},         // the centre of cell (3, 1)
    // Longitude 0 lies between the last column and the first: u = 0.25 is a quarter of a cell
    // west of column 0's centre, so three quarters column 0, one quarter column 3.
    {0.25, 0.5, true, 0.75 * 0 + 0.25 * 120, 0.75 * 0 + 0.25 * 15},
    {0.0, 0.5, true, 60, 7.5},        // the seam itself: half column 3, half column 0...
    {4.0, 0.5, true, 60, 7.5},        // ...the same at 360 degrees
    {4001.0, 0.5, true, 20, 2.5},     // a thousand turns on, as at u = 1
    {-3.0, 0.5, true, 20, 2.5},       // one turn back
    {1.5, 1.0, true, 100, 11},        // half-way between the rows: (40 + 160) / 2, (5 + 17) / 2
    // Both ways: columns 1 and 2 half each, rows three quarters of the way to row 1.
    {2.0, 1.25, true, 60 + (140 - 60) * 0.75, 7.5 + (15.5 - 7.5) * 0.75},
    {0.5, 0.1, true, 0, 0},           // above the first row's centre (the north pole): row 0
    {0.5, 5.0, true, 200, 20},        // below the last one: row 1
    // Without wrapping (a face map) the edge column continues past the centres.
    {0.25, 0.5, false, 0, 0},
    {3.9, 0.5, false, 120, 15},
    {-50.0, 1.5, false, 200, 20},
    {1.0, 0.5, false, 20, 2.5},
};

}  // namespace

TEST(ColourMaps, BilinearReadingGivesTheHandWorkedColours)
{
    const std::vector<uint8_t> rgb = small_rgb();
    const ColourMap map{MAP_W, MAP_H, rgb.data()};

    // The same map as indexes: cell (x, y) holds index 4y + x of a colour table.
    uint8_t colours[256][3] = {};
    uint8_t cells[MAP_H][MAP_W];
    for (int y = 0; y < MAP_H; ++y)
        for (int x = 0; x < MAP_W; ++x) {
            const int i = y * MAP_W + x;
            cells[y][x] = static_cast<uint8_t>(i + 10);
            std::memcpy(colours[i + 10], &rgb[static_cast<size_t>(i) * 3], 3);
        }
    const uint8_t* rows[MAP_H] = {cells[0], cells[1]};

    for (const Sample& s : SAMPLES) {
        SCOPED_TRACE(::testing::Message() << "u " << s.u << " v " << s.v << " wrap " << s.wrap);
        double out[3], indexed[3];
        sample_colour_map(map, s.u, s.v, s.wrap, out);
        sample_indexed_map(rows, MAP_W, MAP_H, colours, s.u, s.v, s.wrap, indexed);
        EXPECT_NEAR(out[0], s.red, 1e-9);
        EXPECT_NEAR(out[1], s.green, 1e-9);
        EXPECT_NEAR(out[2], 7.0, 1e-9);
        for (int k = 0; k < 3; ++k)
            EXPECT_DOUBLE_EQ(indexed[k], out[k]);
    }

    // A point that is no number reads cell (0, 0), wrapped or not.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (bool wrap : {true, false}) {
        double out[3];
        sample_colour_map(map, nan, inf, wrap, out);
        EXPECT_EQ(out[0], 0.0);
        EXPECT_EQ(out[1], 0.0);
    }
}

namespace {

void put16(std::vector<uint8_t>& f, int v)
{
    f.push_back(static_cast<uint8_t>(v & 255));
    f.push_back(static_cast<uint8_t>((v >> 8) & 255));
}

void put32(std::vector<uint8_t>& f, uint64_t v, int bytes = 4)
{
    for (int i = 0; i < bytes; ++i)
        f.push_back(static_cast<uint8_t>((v >> (8 * i)) & 255));
}

struct FileEntry {
    const char* name;
    uint32_t w, h;
    uint64_t offset;   // 0: right after the directory, or after the previous map
};

// A colour map file of these entries, each map filled with its entry number + 1.
std::vector<uint8_t> colour_file(const std::vector<FileEntry>& entries, int version = 1,
                                 const char* magic = "NVTC")
{
    std::vector<uint8_t> f(magic, magic + 4);
    put16(f, version);
    put16(f, static_cast<int>(entries.size()));
    uint64_t at = 8 + 28 * entries.size();
    for (const FileEntry& e : entries) {
        char name[12] = {};
        std::memcpy(name, e.name, std::min(std::strlen(e.name), sizeof name));
        f.insert(f.end(), name, name + 12);
        put32(f, e.w);
        put32(f, e.h);
        put32(f, e.w ? (e.offset ? e.offset : at) : 0, 8);
        if (!e.offset)
            at += uint64_t{e.w} * e.h * 3;
    }
    for (size_t n = 0; n < entries.size(); ++n)
        if (!entries[n].offset)
            f.insert(f.end(), static_cast<size_t>(entries[n].w) * entries[n].h * 3,
                     static_cast<uint8_t>(n + 1));
    return f;
}

}  // namespace

TEST(ColourMaps, SoundFilesAreReadAndDamagedOnesRefusedWhole)
{
    const std::vector<uint8_t> good = colour_file({{"Earth", 8, 4, 0}, {"Moon", 0, 0, 0},
                                                   {"Mars", 2, 3, 0}});
    ColourMapTable t;
    ASSERT_EQ(parse_colour_maps(good.data(), good.size(), &t), 0);
    ASSERT_EQ(t.count, 3);
    EXPECT_STREQ(t.names[0], "Earth");
    EXPECT_EQ(t.maps[0].width, 8);
    EXPECT_EQ(t.maps[0].height, 4);
    EXPECT_EQ(t.maps[0].rgb, good.data() + 8 + 3 * 28);
    EXPECT_EQ(t.maps[1].width, 0);   // no map for the Moon
    EXPECT_EQ(t.maps[2].rgb[0], 3);
    EXPECT_EQ(t.maps[2].rgb[2 * 3 * 3 - 1], 3);   // its last byte, the file's last

    struct Bad {
        const char* why;
        std::vector<uint8_t> file;
    };
    std::vector<Bad> bad = {
        {"another file", colour_file({{"Earth", 8, 4, 0}}, 1, "NVTX")},
        {"a later version", colour_file({{"Earth", 8, 4, 0}}, 2)},
        {"49 entries", colour_file(std::vector<FileEntry>(49, FileEntry{"x", 0, 0, 0}))},
        {"wider than 8192", colour_file({{"Earth", 8193, 1, 0}})},
        {"taller than 4096", colour_file({{"Earth", 1, 4097, 0}})},
        {"a width without a height", colour_file({{"Earth", 5, 0, 0}})},
        {"a map inside the directory", colour_file({{"Earth", 1, 1, 10}})},
        {"a map past the end", colour_file({{"Earth", 1, 1, 1u << 30}})},
        {"a map far past the end", colour_file({{"Earth", 1, 1, ~uint64_t{0} - 1}})},
    };
    // A map one byte longer than the file.
    std::vector<uint8_t> cut = good;
    cut.pop_back();
    bad.push_back({"the last map cut short", cut});
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.why);
        t.count = 7;
        EXPECT_EQ(parse_colour_maps(b.file.data(), b.file.size(), &t), -1);
        EXPECT_EQ(t.count, 0);
        EXPECT_EQ(t.maps[0].width, 0);
    }
    // Every shorter piece of the good file is refused too; the directory alone is sound.
    for (size_t n = 0; n < good.size(); ++n)
        EXPECT_EQ(parse_colour_maps(good.data(), n, &t), -1) << n << " bytes";
    const std::vector<uint8_t> empty = colour_file({});
    EXPECT_EQ(parse_colour_maps(empty.data(), empty.size(), &t), 0);
    EXPECT_EQ(t.count, 0);
}

TEST(ColourMaps, FileNameFollowsTheMapFile)
{
    EXPECT_EQ(colour_map_file_name("novanim1.top"), "novanim1.tcm");
    EXPECT_EQ(colour_map_file_name("/data/maps.v2/novanim1.top"), "/data/maps.v2/novanim1.tcm");
    EXPECT_EQ(colour_map_file_name("/data/maps.v2/novanim1"), "/data/maps.v2/novanim1.tcm");
    EXPECT_EQ(colour_map_file_name("./mymaps"), "./mymaps.tcm");
    EXPECT_EQ(colour_map_file_name("./.hidden"), "./.hidden.tcm");
}

TEST(ColourMaps, EntriesAreFoundBesideTheMapFileByNumberAndName)
{
    headless_start(640, 24);
    enter_temp_dir();
    capture_boxes();
    forget_colour_maps();
    std::snprintf(map_file_name, sizeof map_file_name, "./maps.top");
    write_file("maps.top", {1, 2, 3});   // only its name matters here

    // No colour map file: no maps, nothing said.
    EXPECT_EQ(colour_map_of_entry(0, "Earth").width, 0);

    write_file("maps.tcm", colour_file({{"Earth", 8, 4, 0}, {"Moon", 0, 0, 0}, {"Mars", 2, 3, 0}}));
    EXPECT_EQ(colour_map_of_entry(0, "Earth").width, 8);
    EXPECT_EQ(colour_map_of_entry(0, "Earth").rgb[0], 1);
    EXPECT_EQ(colour_map_of_entry(2, "Mars").height, 3);
    EXPECT_EQ(colour_map_of_entry(2, nullptr).height, 3);
    EXPECT_EQ(colour_map_of_entry(1, "Moon").width, 0);
    EXPECT_EQ(colour_map_of_entry(2, "Venus").width, 0);   // a file made for other maps
    for (int n : {-1, 3, 48, 1 << 30})
        EXPECT_EQ(colour_map_of_entry(n, nullptr).width, 0) << n;
    EXPECT_TRUE(captured_boxes.empty());

    // A damaged file gives no maps and is reported once.
    write_file("maps.tcm", colour_file({{"Earth", 8, 4, 1u << 20}}));
    EXPECT_EQ(colour_map_of_entry(0, "Earth").width, 0);
    EXPECT_EQ(colour_map_of_entry(0, "Earth").width, 0);
    ASSERT_EQ(captured_boxes.size(), 1u);
    EXPECT_EQ(captured_boxes[0].text, "Error reading maps.tcm file.");
    forget_colour_maps();
    message_box_hook = draw_message_box;
}

// Only the maps asked for are read from the file, each whole from its own offset; a file cut
// short is refused as damaged before any map is read, and a file replaced (whatever was read of
// the old one) gives the new one's maps.
TEST(ColourMaps, EachMapIsReadWholeFromItsOffsetAndAfreshWhenTheFileChanges)
{
    headless_start(640, 24);
    enter_temp_dir();
    capture_boxes();
    forget_colour_maps();
    std::snprintf(map_file_name, sizeof map_file_name, "./maps.top");
    write_file("maps.top", {1, 2, 3});
    const std::vector<FileEntry> entries = {{"Earth", 8, 4, 0}, {"Moon", 0, 0, 0}, {"Mars", 2, 3, 0}};
    write_file("maps.tcm", colour_file(entries));
    for (int n : {2, 0}) {
        SCOPED_TRACE(n);
        const ColourMap m = colour_map_of_entry(n, entries[static_cast<size_t>(n)].name);
        ASSERT_EQ(m.width, entries[static_cast<size_t>(n)].w);
        const size_t bytes = static_cast<size_t>(m.width) * static_cast<size_t>(m.height) * 3;
        EXPECT_TRUE(std::all_of(m.rgb, m.rgb + bytes, [n](uint8_t b) { return b == n + 1; }));
    }

    std::vector<uint8_t> cut = colour_file(entries);
    cut.pop_back();
    write_file("maps.tcm", cut);
    EXPECT_EQ(colour_map_of_entry(0, "Earth").width, 0);
    ASSERT_EQ(captured_boxes.size(), 1u);
    EXPECT_EQ(captured_boxes[0].text, "Error reading maps.tcm file.");

    // Another file in its place: Mars first now, as the file's only map.
    write_file("maps.tcm", colour_file({{"Earth", 0, 0, 0}, {"Moon", 0, 0, 0}, {"Mars", 3, 1, 0}}));
    EXPECT_EQ(colour_map_of_entry(0, "Earth").width, 0);
    const ColourMap mars = colour_map_of_entry(2, "Mars");
    ASSERT_EQ(mars.width, 3);
    EXPECT_EQ(mars.rgb[0], 3);
    EXPECT_EQ(mars.rgb[3 * 3 - 1], 3);
    EXPECT_EQ(captured_boxes.size(), 1u);
    forget_colour_maps();
    message_box_hook = draw_message_box;
}
