// Defaults file and start-up loader: the built novanim3.dat, hand-made files of every shape, and
// the order of the start-up messages.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/startup.h"
#include "engine/frame.h"
#include "platform/report.h"
#include "model/defaults.h"
#include "model/mapfile.h"
#include "model/params.h"
#include "model_fixtures.h"
#include "model/surface_map.h"
#include "support/headless.h"
#include "ui/draw.h"

namespace {

// A defaults file with the given images; every real is 2.5, every integer 9, toggle 3 on.
Bytes defaults_bytes(int w0, int h0, int w1, int h1)
{
    Bytes b;
    for (int i = 0; i < 40; ++i) b.f64(2.5);
    for (int i = 0; i < 40; ++i) b.f64(10.0);
    for (int i = 0; i < 40; ++i) b.f64(0.0);
    for (int i = 0; i < 40; ++i) b.i32(9);
    for (int i = 0; i < 40; ++i) b.i32(5);   // upper limits below the value: loaded unchanged
    for (int i = 0; i < 40; ++i) b.i32(0);
    for (int i = 0; i < 20; ++i) b.i32(i == 3 ? 1 : 0);
    b.i16(w0).i16(h0).fill(w0 > 0 && h0 > 0 ? static_cast<size_t>(w0 * h0) : 0, 11);
    for (int i = 0; i < 256; ++i) b.u8(i).u8(1).u8(2);
    b.i16(w1).i16(h1).fill(w1 > 0 && h1 > 0 ? static_cast<size_t>(w1 * h1) : 0, 22);
    for (int i = 0; i < 256; ++i) b.u8(3).u8(4).u8(i);
    return b;
}

class ModelDefaults : public ::testing::Test {
protected:
    void SetUp() override
    {
        headless_start(640, 8);
        enter_temp_dir();
        capture_boxes();
        std::snprintf(defaults_file_name, sizeof defaults_file_name, "./novanim3.dat");
        clear_bitmap(surface_map.store);
    }
    void TearDown() override
    {
        message_box_hook = draw_message_box;
        std::snprintf(defaults_file_name, sizeof defaults_file_name, "novanim3.dat");
    }
};

}  // namespace

TEST_F(ModelDefaults, HandMadeFileFillsValuesImagesAndPalettes)
{
    write_file("novanim3.dat", defaults_bytes(640, 256, 320, 3).b);
    EXPECT_TRUE(load_defaults().ok());
    EXPECT_TRUE(captured_boxes.empty());
    EXPECT_EQ(R(R_PLANET_ROTATION_INC), 2.5);
    EXPECT_EQ(params.real_max[R_RING_BACKLIGHT], 10.0);
    EXPECT_EQ(I(I_WIDTH), 9);
    EXPECT_EQ(params.int_max[I_FRAME_SPAN], 5);  // a value above its limit is loaded as it is
    EXPECT_EQ(T(T_SAVE_AS_TGA), 1);
    EXPECT_EQ(surface_map.store->line[255][639], 11);
    EXPECT_EQ(surface_map.store->line[2][320], 22);  // image 1 starts at column 320
    EXPECT_EQ(surface_map.store->line[3][320], 11);  // below its rows image 0 shows
    EXPECT_EQ(surface_map.palette[200][0], 200);
    EXPECT_EQ(defaults_map_palette[200][0], 200);
    EXPECT_EQ(ui_palette_rgb[77][2], 77);
}

TEST_F(ModelDefaults, ImageWithNoRowsIsFollowedAtOnceByThePalette)
{
    write_file("novanim3.dat", defaults_bytes(50, 0, 10, 2).b);
    EXPECT_TRUE(load_defaults().ok());
    EXPECT_TRUE(captured_boxes.empty());
    EXPECT_EQ(surface_map.palette[9][0], 9);
    EXPECT_EQ(surface_map.store->line[1][329], 22);
    EXPECT_EQ(surface_map.store->line[0][0], 0);
}

TEST_F(ModelDefaults, MissingShortOrOversizedFilesAreReportedAndLeaveZeros)
{
    struct Case { const char* what; bool present; std::vector<uint8_t> bytes; const char* message; };
    std::vector<uint8_t> full = defaults_bytes(8, 8, 8, 8).b;
    std::vector<Case> cases = {
        {"missing", false, {}, "Cannot find ./novanim3.dat file!"},
        {"short", true, std::vector<uint8_t>(full.begin(), full.end() - 1), "Error reading ./novanim3.dat file."},
        {"image 0 too wide", true, defaults_bytes(641, 1, 8, 8).b, "Error reading ./novanim3.dat file."},
        {"image 1 too wide", true, defaults_bytes(8, 8, 321, 1).b, "Error reading ./novanim3.dat file."},
        {"too many rows", true, defaults_bytes(8, 257, 8, 8).b, "Error reading ./novanim3.dat file."},
        {"negative size", true, defaults_bytes(-4, 8, 8, 8).b, "Error reading ./novanim3.dat file."},
    };
    for (const Case& c : cases) {
        std::remove("novanim3.dat");
        if (c.present)
            write_file("novanim3.dat", c.bytes);
        params_reset_initial();
        capture_boxes();
        const FileOutcome outcome = load_defaults();
        EXPECT_TRUE(captured_boxes.empty()) << c.what;   // the loader tells no one itself
        EXPECT_FALSE(outcome.ok()) << c.what;
        EXPECT_EQ(outcome.role, FileRole::defaults) << c.what;
        EXPECT_EQ(file_problem_text(outcome), c.message) << c.what;
        EXPECT_EQ(R(R_PLANET_ROTATION_INC), 0.0) << c.what;
        EXPECT_EQ(I(I_WIDTH), 0) << c.what;
        EXPECT_EQ(params.int_max[I_PLANET_NUMBER], 0) << c.what;
    }
}

TEST_F(ModelDefaults, StartUpShowsItsMessagesInOrderAndFixesTheFrameLimits)
{
    write_file("novanim3.dat", defaults_bytes(8, 8, 8, 8).b);
    for (int width : {640, 1024}) {
        params_reset_initial();
        capture_boxes();
        ASSERT_EQ(startup_load(width), 0);
        const int height = width * 3 / 4;
        ASSERT_GE(captured_boxes.size(), 3u);
        // The largest frame is the same in every screen mode.
        EXPECT_EQ(captured_boxes[0].text, "Maximum Frame size: 8192 x 8192\n");
        EXPECT_EQ(captured_boxes[1].text, "Maximum input BMP image:  640 x 256\n");
        // The map file may or may not be in the data folder of this build.
        EXPECT_TRUE(captured_boxes[2].text == "Planet TOPOLOGY file not found." ||
                    captured_boxes[2].text.rfind("Planet TOPology file novanim1.top loaded", 0) == 0)
            << captured_boxes[2].text;
        EXPECT_EQ(params.int_max[I_WIDTH], 8192);  // whatever the file said (5)
        EXPECT_EQ(params.int_max[I_HEIGHT], 8192);
        // The positions reach across the largest frame and as far beyond it (the file: 5).
        for (int n : {I_PLANET_X_CENTRE, I_COMET_Y_CENTRE, I_BITMAP_X_CENTRE, I_SKY_END_X,
                      I_SKY_START_Y, I_RING_Y_CENTRE}) {
            EXPECT_EQ(params.int_min[n], -8192) << "I" << n;
            EXPECT_EQ(params.int_max[n], 16384) << "I" << n;
        }
        EXPECT_EQ(params.int_max[I_RING_WIDTH], 5);   // not a position: the file's limit
        // The frame image starts as the page, the frame the engine works with until the
        // defaults give their own.
        ASSERT_NE(frame_image, nullptr);
        EXPECT_EQ(frame_image->w, width);
        EXPECT_EQ(frame_image->h, height);
        EXPECT_EQ(I(I_WIDTH), 9);  // the file's value
        EXPECT_STREQ(map_file_name, "novanim1.top");
        EXPECT_EQ(ui_palette_rgb[255][0], 255);  // white whatever the file says
        EXPECT_EQ(ui_palette_rgb[255][1], 255);
        EXPECT_EQ(ui_palette_rgb[255][2], 255);
    }
}

TEST_F(ModelDefaults, BuiltDefaultsFileIsCompleteAndWithinItsLimits)
{
    if (!copy_data_file("novanim3.dat"))
        GTEST_SKIP() << "novanim3.dat not built";
    params_reset_initial();
    ASSERT_TRUE(load_defaults().ok());
    ASSERT_TRUE(captured_boxes.empty());
    for (int n = 0; n < REAL_PARAM_COUNT; ++n) {
        EXPECT_LE(params.real_min[n], R(n)) << "R" << n;
        EXPECT_LE(R(n), params.real_max[n]) << "R" << n;
    }
    for (int n = 0; n < INT_PARAM_COUNT; ++n) {
        EXPECT_LE(params.int_min[n], I(n)) << "I" << n;
        EXPECT_LE(I(n), params.int_max[n]) << "I" << n;
    }
    // The ranges the help texts promise.
    EXPECT_EQ(params.real_min[R_ASPECT_RATIO], 1.0);
    EXPECT_EQ(params.real_max[R_ASPECT_RATIO], 1.2);
    for (int n : {1, 2, 3, 21, 22}) {
        EXPECT_EQ(params.int_min[n], 0) << "I" << n;
        EXPECT_EQ(params.int_max[n], 999) << "I" << n;
    }
    EXPECT_EQ(params.real_max[R_PLANET_ROTATION_INIT], 360.0);
    EXPECT_EQ(params.real_max[R_RING_ROTATION_INIT], 360.0);
    EXPECT_GT(params.real_min[R_PIXELS_PER_DEGREE], 0.0);  // PIXELS/DEGREE divides
    // Every choice target starts inside its list.
    for (int l = 0; l < CHOICE_LIST_COUNT; ++l) {
        const ChoiceList& c = params.choice_lists[l];
        EXPECT_GE(I(c.target), 0) << "list " << l;
        EXPECT_LT(I(c.target), c.count) << "list " << l;
    }
    // ... and at the name its menu shows before anything is cycled or loaded: FADE TYPE "None"
    // over a linear fade would draw what the menu denies.  List 4 (I25) has no menu item.
    for (int l = 0; l < CHOICE_LIST_COUNT; ++l) {
        const ChoiceList& c = params.choice_lists[l];
        if (l != 4) {
            EXPECT_EQ(I(c.target), c.current) << "list " << l << " shows " << c.names[c.current];
        }
    }
    // A real Earth map: image 0 is a full globe with more than a handful of colours.
    EXPECT_GT(surface_map.width, 256);
    EXPECT_LE(surface_map.height, 256);
    int colours[256] = {};
    int distinct = 0;
    for (int y = 0; y < surface_map.height; ++y)
        for (int x = 0; x < surface_map.width; ++x)
            if (colours[surface_map.store->line[y][x]]++ == 0)
                ++distinct;
    EXPECT_GT(distinct, 64);
    EXPECT_EQ(defaults_map_palette[0][0] + defaults_map_palette[0][1] + defaults_map_palette[0][2], 0);
}
