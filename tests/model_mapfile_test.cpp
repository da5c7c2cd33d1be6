// Planet and ring map file: directory with and without its extensions, entry loads, the ring
// table, and directories whose figures point outside the file.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "model/mapfile.h"
#include "platform/file_cache.h"
#include "model_fixtures.h"
#include "model/surface_map.h"
#include "support/headless.h"

namespace {

struct FixtureEntry {
    const char* name;
    int map_type;
    int palette_entry;
    int w, h;
    int pixel;        // value of every image byte
    int colour;       // red of every palette entry (types with a palette)
};

struct FixtureMap {
    int planet_count = 0;
    std::vector<FixtureEntry> entries;
    std::string marker;               // "", "AH" or "AM"
    std::vector<int> full_flags;      // extension only
    int listed = 0;                   // "AM" only
    int ring_count = 0;               // extensions only
    std::vector<int> ring_table;      // "AM" only
};

bool has_palette(int type) { return type == 2 || type == 4 || type >= 14; }

// Builds the file; returns the offsets of the entries' data.
std::vector<int32_t> write_map(const char* name, const FixtureMap& m)
{
    const int n = static_cast<int>(m.entries.size());
    int ext = 0;
    if (m.marker == "AH") ext = 48 + 2;
    if (m.marker == "AM") ext = 48 + 2 + 2 + 96;
    int32_t at = 580 + 16 * n + 2 + ext;
    std::vector<int32_t> offsets;
    for (const FixtureEntry& e : m.entries) {
        offsets.push_back(at);
        at += 4 + e.w * e.h + (has_palette(e.map_type) ? 768 : 0);
    }
    Bytes b;
    b.i16(m.planet_count).i16(n);
    for (int i = 0; i < 48; ++i) b.i16(i < n ? m.entries[static_cast<size_t>(i)].w : 0);
    for (int i = 0; i < 48; ++i) b.i16(i < n ? m.entries[static_cast<size_t>(i)].h : 0);
    for (int i = 0; i < 48; ++i) b.i32(i < n ? offsets[static_cast<size_t>(i)] : 0);
    for (int i = 0; i < 48; ++i) b.i32(0);
    for (const FixtureEntry& e : m.entries)
        b.text(e.name, 12).u8(e.palette_entry).u8(e.map_type).u8(0).u8(0);
    b.text(m.marker.empty() ? "--" : m.marker.c_str(), 2);
    if (!m.marker.empty()) {
        for (int i = 0; i < 48; ++i)
            b.u8(i < static_cast<int>(m.full_flags.size()) ? m.full_flags[static_cast<size_t>(i)]
                                                           : 0);
        if (m.marker == "AM") b.i16(m.listed);
        b.i16(m.ring_count);
        if (m.marker == "AM")
            for (int i = 0; i < 48; ++i)
                b.i16(i < static_cast<int>(m.ring_table.size())
                              ? m.ring_table[static_cast<size_t>(i)]
                              : 0);
    }
    for (const FixtureEntry& e : m.entries) {
        b.i16(e.w).i16(e.h).fill(static_cast<size_t>(e.w * e.h), e.pixel);
        if (has_palette(e.map_type))
            for (int i = 0; i < 256; ++i) b.u8(e.colour).u8(i).u8(0);
    }
    write_file(name, b.b);
    return offsets;
}

class ModelMapFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        headless_start(640, 8);
        enter_temp_dir();
        capture_boxes();
        reset_map_directory();
        // A path keeps the lookup in the working folder.
        std::snprintf(map_file_name, sizeof map_file_name, "./novanim1.top");
        clear_bitmap(surface_map.store);
        std::memset(surface_map.palette, 0, sizeof surface_map.palette);
        surface_map.width = surface_map.height = 0;
    }
    void TearDown() override { message_box_hook = draw_message_box; }

    int store_at(int x, int y) { return surface_map.store->line[y][x]; }
};

}  // namespace

TEST_F(ModelMapFile, MissingFileChangesNothing)
{
    EXPECT_EQ(read_map_directory(), 0);
    EXPECT_EQ(map_directory.loaded, 0);
    EXPECT_EQ(planet_map_count, 0);
}

TEST_F(ModelMapFile, EmptyDirectoryWithoutExtension)
{
    FixtureMap m;
    m.planet_count = 0;
    write_map("novanim1.top", m);
    ASSERT_EQ(read_map_directory(), 1);
    EXPECT_EQ(map_directory.extension, MAP_EXT_NONE);
    EXPECT_EQ(planet_map_count, 0);
    EXPECT_EQ(build_ring_table(), 0);
    EXPECT_EQ(map_directory.ring_count, 0);
    EXPECT_STREQ(map_directory_name(0), "");
    EXPECT_EQ(map_directory_type(0), -1);
}

TEST_F(ModelMapFile, NoExtensionFullFlagFollowsTheLoadedWidth)
{
    FixtureMap m;
    m.planet_count = 2;
    m.entries = {{"WIDE", 2, 0, 300, 10, 3, 40}, {"FACE", 2, 0, 256, 200, 4, 50}};
    write_map("novanim1.top", m);
    ASSERT_EQ(read_map_directory(), 1);
    // Before any load the flag is width > height.
    EXPECT_EQ(map_directory_full(0), 1);
    EXPECT_EQ(map_directory_full(1), 1);

    load_map_entry_with_palette(0);
    EXPECT_EQ(surface_map.full_globe, 1);
    EXPECT_EQ(surface_map.width, 300);
    EXPECT_EQ(surface_map.height, 10);
    EXPECT_EQ(store_at(299, 9), 3);
    EXPECT_EQ(surface_map.palette[7][0], 40);

    load_map_entry_with_palette(1);
    EXPECT_EQ(surface_map.full_globe, 0);   // 256 wide is a face map
    EXPECT_EQ(map_directory_full(1), 0);
    EXPECT_STREQ(map_directory_name(1), "FACE");
}

TEST_F(ModelMapFile, TypeOneEntryBorrowsAnotherEntrysPalette)
{
    FixtureMap m;
    m.planet_count = 6;
    m.entries = {{"A", 2, 0, 8, 8, 1, 10}, {"MOON", 1, 5, 20, 5, 9, 0}, {"B", 2, 0, 4, 4, 2, 20},
                 {"C", 2, 0, 4, 4, 2, 30}, {"D", 2, 0, 4, 4, 2, 40}, {"PAL", 2, 0, 30, 30, 7, 77}};
    write_map("novanim1.top", m);
    ASSERT_EQ(read_map_directory(), 1);
    load_map_entry(1);
    EXPECT_EQ(surface_map.width, 20);
    EXPECT_EQ(surface_map.height, 5);
    EXPECT_EQ(store_at(0, 0), 9);         // entry 1's image...
    EXPECT_EQ(surface_map.palette[3][0], 77);  // ...with entry 5's palette
    EXPECT_EQ(store_at(25, 0), 7);        // columns beyond it keep entry 5's rows
}

TEST_F(ModelMapFile, ExtensionAHGivesFlagsAndRingCount)
{
    FixtureMap m;
    m.planet_count = 1;
    m.marker = "AH";
    m.entries = {{"EARTH", 2, 0, 300, 100, 1, 1}, {"RINGS", 14, 0, 64, 32, 2, 2},
                 {"RING2", 15, 0, 64, 32, 3, 3}};
    m.full_flags = {0, 1, 1};
    m.ring_count = 5;
    write_map("novanim1.top", m);
    ASSERT_EQ(read_map_directory(), 1);
    EXPECT_EQ(map_directory.extension, MAP_EXT_AH);
    EXPECT_EQ(map_directory.ring_count, 5);
    EXPECT_EQ(build_ring_table(), 2);  // the list's own count comes from the type scan
    EXPECT_EQ(map_directory_ring_entry(0), 1);
    EXPECT_EQ(map_directory_ring_entry(1), 2);
    load_map_entry_with_palette(0);
    EXPECT_EQ(surface_map.full_globe, 0);  // the file's flag wins over the width
}

TEST_F(ModelMapFile, ExtensionAMGivesTwoPlanetCountsAndTheRingTable)
{
    FixtureMap m;
    m.planet_count = 3;
    m.marker = "AM";
    m.entries = {{"P0", 2, 0, 4, 4, 1, 1}, {"P1", 2, 0, 4, 4, 1, 1}, {"R0", 4, 0, 4, 4, 1, 1}};
    m.full_flags = {1, 1, 0};
    m.listed = 2;
    m.ring_count = 1;
    m.ring_table = {2};
    write_map("novanim1.top", m);
    ASSERT_EQ(read_map_directory(), 1);
    EXPECT_EQ(map_directory.extension, MAP_EXT_AM);
    EXPECT_EQ(map_directory.entry_limit, 3);
    EXPECT_EQ(map_directory.listed_planet_count, 2);
    EXPECT_EQ(planet_map_count, 2);
    EXPECT_EQ(build_ring_table(), 1);
    EXPECT_EQ(map_directory_ring_entry(0), 2);
    EXPECT_EQ(map_directory_ring_entry(1), 0);   // table entry 0 names entry 0
    EXPECT_EQ(map_directory_ring_entry(48), -1);
}

TEST_F(ModelMapFile, RingScanStopsAfterThirtyThree)
{
    FixtureMap m;
    for (int i = 0; i < 40; ++i)
        m.entries.push_back({"R", 14, 0, 2, 2, 1, 1});
    write_map("novanim1.top", m);
    ASSERT_EQ(read_map_directory(), 1);
    EXPECT_EQ(build_ring_table(), 32);
}

TEST_F(ModelMapFile, DirectoriesPointingOutsideTheFileAreRefusedOrSkipped)
{
    // More than 48 entries: refused as if the file were missing.
    Bytes b;
    b.i16(1).i16(49).fill(576, 0);
    write_file("novanim1.top", b.b);
    EXPECT_EQ(read_map_directory(), 0);
    EXPECT_EQ(map_directory.loaded, 0);

    // A negative count likewise; a file shorter than the header likewise.
    b = Bytes();
    b.i16(1).i16(-3).fill(576, 0);
    write_file("novanim1.top", b.b);
    EXPECT_EQ(read_map_directory(), 0);
    write_file("novanim1.top", std::vector<uint8_t>(100, 0));
    EXPECT_EQ(read_map_directory(), 0);

    // Entries whose data lies outside the file or outside the store are skipped on load.
    FixtureMap m;
    m.planet_count = 5;
    m.entries = {{"OK", 2, 0, 4, 4, 5, 5}, {"HUGE", 2, 0, 4, 4, 7, 7}, {"LOST", 2, 0, 4, 4, 8, 8},
                 {"NEG", 2, 0, 4, 4, 8, 8}, {"CUT", 2, 0, 100, 100, 6, 6}};
    std::vector<int32_t> at = write_map("novanim1.top", m);
    std::vector<uint8_t> f = read_file("novanim1.top");
    Bytes huge;
    huge.i16(700).i16(300);  // entry 1 claims 700 x 300 at its data
    std::memcpy(&f[static_cast<size_t>(at[1])], huge.b.data(), 4);
    int32_t far = 1 << 30, negative = -5;
    std::memcpy(&f[196 + 4 * 2], &far, 4);       // entry 2 starts far beyond the file
    std::memcpy(&f[196 + 4 * 3], &negative, 4);  // entry 3 before its start
    f.resize(static_cast<size_t>(at[4] + 200));  // entry 4 is cut short by the end of the file
    write_file("novanim1.top", f);
    ASSERT_EQ(read_map_directory(), 1);

    for (int n = 1; n <= 4; ++n) {
        clear_bitmap(surface_map.store);
        surface_map.width = 11;
        load_map_entry_with_palette(n);
        EXPECT_EQ(surface_map.width, 11) << "entry " << n;
        EXPECT_EQ(store_at(0, 0), 0) << "entry " << n;
    }
    // Entry numbers outside the directory are ignored too.
    load_map_entry(-1);
    load_map_entry(48);
    load_map_entry_with_palette(1000);
    EXPECT_EQ(surface_map.width, 11);
    // The sound entry still loads.
    load_map_entry_with_palette(0);
    EXPECT_EQ(surface_map.width, 4);
    EXPECT_EQ(store_at(3, 3), 5);
}

// The map file is kept in memory between entry loads while it is unchanged; an edited file (same
// size) gives its new rows and palette at the next load.
TEST_F(ModelMapFile, KeptMapFileFollowsAnEditedFile)
{
    FixtureMap m;
    m.planet_count = 2;
    m.entries = {{"P", 2, 0, 4, 4, 5, 5}, {"Q", 2, 0, 4, 4, 6, 6}};
    write_map("novanim1.top", m);
    ASSERT_EQ(read_map_directory(), 1);
    std::this_thread::sleep_for(std::chrono::nanoseconds(FRESH_FILE_NS) + std::chrono::milliseconds(20));
    for (int n : {0, 1, 0}) {
        load_map_entry_with_palette(n);
        EXPECT_EQ(store_at(3, 3), 5 + n);
        EXPECT_EQ(surface_map.palette[7][0], 5 + n);
    }
    m.entries[0].pixel = 9;
    m.entries[0].colour = 9;
    write_map("novanim1.top", m);
    load_map_entry_with_palette(0);
    EXPECT_EQ(store_at(3, 3), 9);
    EXPECT_EQ(surface_map.palette[7][0], 9);
}

TEST_F(ModelMapFile, FileGoneAfterStartUpIsReportedAndTheStoreKept)
{
    FixtureMap m;
    m.planet_count = 1;
    m.entries = {{"P", 2, 0, 4, 4, 5, 5}};
    write_map("novanim1.top", m);
    ASSERT_EQ(read_map_directory(), 1);
    std::remove("novanim1.top");
    surface_map.width = 13;
    capture_boxes();
    load_map_entry_with_palette(0);
    EXPECT_EQ(surface_map.width, 13);
    EXPECT_TRUE(box_shown("Error loading ./novanim1.top"));
}

TEST_F(ModelMapFile, NamesFillingAllTwelveBytesStillEnd)
{
    FixtureMap m;
    m.planet_count = 1;
    m.entries = {{"ABCDEFGHIJKLMNOP", 2, 0, 2, 2, 1, 1}};
    write_map("novanim1.top", m);
    ASSERT_EQ(read_map_directory(), 1);
    EXPECT_STREQ(map_directory_name(0), "ABCDEFGHIJKL");
}

TEST_F(ModelMapFile, BuiltMapFileReadsAndEveryImageEntryLoads)
{
    if (!copy_data_file("novanim1.top"))
        GTEST_SKIP() << "novanim1.top not built";
    ASSERT_EQ(read_map_directory(), 1);
    ASSERT_GT(map_directory.entry_count, 0);
    int loaded = 0;
    for (int n = 0; n < map_directory.entry_count; ++n) {
        int type = map_directory_type(n);
        surface_map.width = -1;
        if (type == 1 || type == 3)
            load_map_entry(n);
        else if (type == 2 || type == 4 || type >= 14)
            load_map_entry_with_palette(n);
        else
            continue;
        EXPECT_GT(surface_map.width, 0) << map_directory_name(n);
        EXPECT_GT(surface_map.height, 0) << map_directory_name(n);
        ++loaded;
    }
    EXPECT_GT(loaded, 0);
    EXPECT_TRUE(captured_boxes.empty());
}
