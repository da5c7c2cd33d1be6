// engine_frame_test.cpp -- the frame driver: output names and paths, object frame ranges, DOALL
// with a missing backdrop, write failures, a headless run with no screen at all, and the clear
// every frame starts from.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/frame.h"
#include "engine/image_in.h"
#include "engine/stars.h"
#include "model/defaults.h"
#include "model/objects.h"
#include "model/params.h"
#include "support/headless.h"
#include "ui/draw.h"
#include "ui/msgbox.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> shown;   // first line of every message box
int answer = 27;                  // what every box answers
int record_box(int, int n, const char* const* lines)
{
    shown.push_back(n > 0 ? lines[0] : "");
    return answer;
}

bool lit(int x, int y)
{
    const uint8_t* p = frame_image->line[y] + 3 * x;
    return p[0] || p[1] || p[2];
}

// A 4 x 4 24-bit TGA of one grey.
void write_tga(const std::string& name, int grey)
{
    std::vector<uint8_t> b = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 4, 0, 24, 0};
    b.resize(18 + 48, static_cast<uint8_t>(grey));
    std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(b.data()),
                                                static_cast<std::streamsize>(b.size()));
}

class Frames : public ::testing::Test {
protected:
    void SetUp() override
    {
        headless_start(640);
        enter_temp_dir();
        shown.clear();
        answer = 27;
        message_box_hook = record_box;
        I(I_WIDTH) = 64, I(I_HEIGHT) = 48;
        std::strcpy(S(S_PROJECT_NAME), "ABCDEFGH");
        S(S_BACKDROP)[0] = 0;  // no backdrop
        T(T_SAVE_AS_BMP) = 0, T(T_SAVE_AS_TGA) = 1;  // TGA only
        T(T_PATH_ENABLE) = 0;
    }
    void TearDown() override { message_box_hook = draw_message_box; }

    // A star-field object whose linear fade lights the whole frame, in range first..last.
    void add_sky(int first, int last)
    {
        I(I_SKY_FADE_TYPE) = 1, I(I_STARS_ENABLE) = 0;
        I(I_SKY_START_X) = 0, I(I_SKY_START_Y) = 0, I(I_SKY_END_X) = 64, I(I_SKY_END_Y) = 48;
        I(I_SKY_COLOUR_ONE) = 15, I(I_SKY_COLOUR_TWO) = 15;
        ui_palette_rgb[15][0] = ui_palette_rgb[15][1] = ui_palette_rgb[15][2] = 200;
        params.frame_ranges[MENU_SKY] = {first, last};
        insert_object(MENU_SKY);
    }
};

TEST_F(Frames, OutputNames)
{
    struct Case { const char* project; int frame; const char* tga; const char* bmp; };
    static const Case cases[] = {
        {"ABCDEFGH", 12, "ABCDE012.tga", "ABCDE012.bmp"},
        {"AB", 12, "AB012.tga", "AB012.bmp"},
        {"MOONS", 7, "MOONS007.tga", "MOONS007.bmp"},
        {"", 999, "999.tga", "999.bmp"},
    };
    for (const Case& c : cases) {
        std::strcpy(S(S_PROJECT_NAME), c.project);
        I(I_THIS_FRAME) = c.frame;
        make_output_names();
        EXPECT_STREQ(tga_name, c.tga);
        EXPECT_STREQ(bmp_name, c.bmp);
    }
}

// A stem that would put the frame files in another folder or make them hidden files is refused:
// nothing is written with it, wherever the files would go.  A dot further on is a plain name.
TEST_F(Frames, AStemThatLeavesTheFolderOrHidesTheFramesIsRefused)
{
    struct Case {
        const char* project;
        bool leaves, hidden;
    };
    static const Case cases[] = {
        {".", false, true},      {".zz", false, true},    {". ab", false, true},
        {"..x", true, true},     {"../zz", true, true},   {"ab/c", true, false},
        {"a\\b", true, false},   {"a..b", true, false},   {"a.b", false, false},
        {"NOVAN.", false, false}, {"ABCDE.HIDE", false, false}, {"", false, false},
    };
    fs::create_directory("OUT");
    T(T_SAVE_AS_BMP) = 1;
    I(I_THIS_FRAME) = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.project);
        std::strcpy(S(S_PROJECT_NAME), c.project);
        EXPECT_EQ(frame_stem_leaves_folder() != 0, c.leaves);
        EXPECT_EQ(frame_stem_hidden() != 0, c.hidden);
        EXPECT_EQ(frame_stem_refused() != 0, c.leaves || c.hidden);
        ASSERT_EQ(render_frame(RENDER_TO_IMAGE), 0);
        const int written = write_frame_files("OUT", [](const char*, int) { return true; });
        EXPECT_EQ(written != 0, c.leaves || c.hidden);
        int files = 0;
        for (const auto& e : fs::directory_iterator("OUT")) {
            ++files;
            fs::remove(e.path());
        }
        EXPECT_EQ(files, c.leaves || c.hidden ? 0 : 2);
    }
}

TEST_F(Frames, OutputPathIsAPlainPrefix)
{
    fs::create_directory("OUT");
    T(T_SAVE_AS_BMP) = 1;
    T(T_PATH_ENABLE) = 1;
    std::strcpy(S(S_OUTPUT_PATH), "OUT\\");
    I(I_THIS_FRAME) = 12;
    EXPECT_EQ(generate_frame(RENDER_TO_IMAGE), 0);
    EXPECT_TRUE(fs::exists("OUT/ABCDE012.tga"));
    EXPECT_TRUE(fs::exists("OUT/ABCDE012.bmp"));
    // Both formats off: the frame is drawn but nothing is written.
    T(T_SAVE_AS_BMP) = T(T_SAVE_AS_TGA) = 0;
    I(I_THIS_FRAME) = 13;
    EXPECT_EQ(generate_frame(RENDER_TO_IMAGE), 0);
    EXPECT_FALSE(fs::exists("OUT/ABCDE013.tga"));
    EXPECT_FALSE(fs::exists("OUT/ABCDE013.bmp"));
    EXPECT_TRUE(shown.empty());
}

TEST_F(Frames, ObjectsAreDrawnOnlyInTheirFrameRange)
{
    add_sky(5, 5);
    struct Case { int frame; bool drawn; };
    static const Case cases[] = {{4, false}, {5, true}, {6, false}};
    for (const Case& c : cases) {
        I(I_THIS_FRAME) = c.frame;
        EXPECT_EQ(generate_frame(RENDER_TO_IMAGE), 0);
        EXPECT_EQ(lit(10, 10), c.drawn) << "frame " << c.frame;
        EXPECT_EQ(object_start_frame, 5);
    }
}

TEST_F(Frames, DoallStopsAtAMissingBackdropUnlessAnsweredYes)
{
    // Numbered backdrops for frames 0 and 1 only; from frame 2 on the plain name is tried, and
    // it does not exist.
    write_tga("BACK000.TGA", 50);
    write_tga("BACK001.TGA", 60);
    std::strcpy(S(S_BACKDROP), "BACK.TGA");
    T(T_BACKDROP_FILE_SEARCH) = 1;
    I(I_START_FRAME) = 0, I(I_END_FRAME) = 3;
    EXPECT_EQ(generate_all(RENDER_TO_IMAGE), PICTURE_REFUSED);
    EXPECT_TRUE(fs::exists("ABCDE000.tga"));
    EXPECT_TRUE(fs::exists("ABCDE001.tga"));
    EXPECT_FALSE(fs::exists("ABCDE002.tga"));
    EXPECT_FALSE(fs::exists("ABCDE003.tga"));
    EXPECT_EQ(shown, (std::vector<std::string>{"Error reading BACK.TGA file."}));
    EXPECT_EQ(I(I_THIS_FRAME), 2);

    // Answered Y, the frames without a backdrop are written all the same.
    shown.clear();
    answer = 'Y';
    EXPECT_EQ(generate_all(RENDER_TO_IMAGE), 0);
    EXPECT_TRUE(fs::exists("ABCDE003.tga"));
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_EQ(I(I_THIS_FRAME), 3);  // a complete run ends on END FRAME
}

TEST_F(Frames, DoallStopsAtAMissingBitmapPicture)
{
    add_sky(0, 9);
    std::strcpy(S(S_BITMAP_FILE), "GONE.TGA");
    params.frame_ranges[MENU_BITMAP] = {2, 9};
    insert_object(MENU_BITMAP);
    I(I_START_FRAME) = 0, I(I_END_FRAME) = 4;
    EXPECT_EQ(generate_all(RENDER_TO_IMAGE), PICTURE_REFUSED);
    EXPECT_TRUE(fs::exists("ABCDE001.tga"));
    EXPECT_FALSE(fs::exists("ABCDE002.tga"));
    EXPECT_EQ(shown, (std::vector<std::string>{"Error reading GONE.TGA file."}));
}

// DOALL puts each frame's files in place while it draws the next: a file that cannot be renamed
// into place then (its name taken by a folder with something in it) is one more failure of the
// run, told once at the end under the name the run writes it by, and the run goes on.
TEST_F(Frames, FilesThatCannotBePutInPlaceBehindTheDrawingAreReportedOnce)
{
    T(T_PATH_ENABLE) = 1;
    std::strcpy(S(S_OUTPUT_PATH), "OUT\\");
    fs::create_directories("OUT/ABCDE001.tga/inside");
    fs::create_directories("OUT/ABCDE003.tga/inside");
    fs::create_directories("OUT/ABCDE004.tga/inside");   // the last frame's: after the loop
    I(I_START_FRAME) = 0, I(I_END_FRAME) = 4;
    EXPECT_EQ(generate_all(RENDER_TO_IMAGE), 0);
    EXPECT_EQ(I(I_THIS_FRAME), 4);
    EXPECT_EQ(shown, (std::vector<std::string>{"Error writing OUT\\ABCDE001.tga (first of 3) file!"}));
    for (const char* name : {"OUT/ABCDE000.tga", "OUT/ABCDE002.tga"})
        EXPECT_TRUE(fs::is_regular_file(name)) << name;
    for (const auto& e : fs::directory_iterator("OUT"))
        EXPECT_NE(e.path().filename().string().rfind(".~novanim.", 0), 0u) << e.path() << " is left";
}

TEST_F(Frames, WriteFailuresAreReportedOnceAndTheRunGoesOn)
{
    T(T_SAVE_AS_BMP) = 1;
    T(T_PATH_ENABLE) = 1;
    std::strcpy(S(S_OUTPUT_PATH), "NODIR\\");  // a folder that does not exist
    I(I_START_FRAME) = 0, I(I_END_FRAME) = 2;
    EXPECT_EQ(generate_all(RENDER_TO_IMAGE), 0);
    EXPECT_EQ(I(I_THIS_FRAME), 2);
    EXPECT_EQ(shown, (std::vector<std::string>{"Error writing NODIR\\ABCDE000.bmp (first of 6) file!"}));

    // DOFRAME reports its own failures after the frame.
    shown.clear();
    T(T_SAVE_AS_BMP) = 0;
    I(I_THIS_FRAME) = 7;
    EXPECT_NE(generate_frame(RENDER_TO_IMAGE | RENDER_TO_DISPLAY), 0);
    EXPECT_EQ(shown, (std::vector<std::string>{"Error writing NODIR\\ABCDE007.tga file!"}));

    // A good path afterwards reports nothing.
    shown.clear();
    T(T_PATH_ENABLE) = 0;
    EXPECT_EQ(generate_frame(RENDER_TO_IMAGE), 0);
    EXPECT_TRUE(shown.empty());
}

// The two steps every frame run shares: the files go into the folder asked for (before OUTPUT
// PATH), BMP before TGA, and the caller decides whether a failed file stops the rest.
std::vector<std::string> failed_files;
bool go_on(const char* path, int) { failed_files.push_back(path); return true; }
bool stop(const char* path, int) { failed_files.push_back(path); return false; }

TEST_F(Frames, FrameFilesGoToTheFolderAskedForAndTheCallerDecidesOnAFailure)
{
    fs::create_directory("OUT");
    fs::create_directory("OUT/ABCDE003.bmp");   // in the way of the BMP: it cannot be written
    T(T_SAVE_AS_BMP) = 1;
    T(T_PATH_ENABLE) = 1;
    std::strcpy(S(S_OUTPUT_PATH), "NODIR\\");   // not used when a folder is given
    I(I_THIS_FRAME) = 3;
    ASSERT_EQ(render_frame(RENDER_TO_IMAGE), 0);

    struct Case {
        FrameFileFailed failed;
        bool tga_written;   // the TGA after the failed BMP
        bool result_zero;   // the result is the last file written
    };
    for (const Case& c : {Case{stop, false, false}, Case{go_on, true, true}}) {
        failed_files.clear();
        fs::remove("OUT/ABCDE003.tga");
        const int result = write_frame_files("OUT", c.failed);
        EXPECT_EQ(result == 0, c.result_zero);
        EXPECT_EQ(failed_files, std::vector<std::string>{"OUT/ABCDE003.bmp"});
        EXPECT_EQ(fs::exists("OUT/ABCDE003.tga"), c.tga_written);
    }
    EXPECT_EQ(frame_file_path("X.tga", nullptr), "NODIR\\X.tga");
    EXPECT_TRUE(shown.empty()) << "writing the files raises no box of its own";
}

TEST_F(Frames, RunsWithNoScreenAtAll)
{
    add_sky(0, 9);
    I(I_STARS_ENABLE) = 1;  // stars too
    copy_data_file("starcats.bin");
    BITMAP* saved = draw_target;
    draw_target = nullptr;
    int progress = -1;
    static int* seen;
    seen = &progress;
    frame_progress_hook = [](int frame) { *seen = frame; };
    I(I_THIS_FRAME) = 3;
    EXPECT_EQ(generate_frame(RENDER_TO_IMAGE), 0);
    frame_progress_hook = nullptr;
    draw_target = saved;
    EXPECT_EQ(progress, 3);
    EXPECT_EQ(fs::file_size("ABCDE003.tga"), 18u + 3u * 64 * 48);
    EXPECT_TRUE(lit(10, 10));
}

TEST_F(Frames, PreviewDrawsOnTheScreenAndWritesNothing)
{
    add_sky(0, 0);
    I(I_THIS_FRAME) = 0;
    T(T_PREVIEW_RGB) = 1;
    clear_to_color(headless_screen(), makecol(0, 0, 255));
    ASSERT_NE(getpixel(headless_screen(), 100, 100), 0);
    EXPECT_EQ(preview_scene(RENDER_TO_IMAGE | RENDER_TO_DISPLAY), 0);
    EXPECT_FALSE(fs::exists("ABCDE000.tga"));
    EXPECT_EQ(getpixel(headless_screen(), 10, 10), makecol(200, 200, 200));
    EXPECT_EQ(getpixel(headless_screen(), 100, 100), 0);   // cleared beyond the frame
}

// F2 on an object's menu shows the object against the stars of THIS FRAME: the sky has drifted by
// the star field's own frame range, not by that of the object being edited.
std::vector<int> screen_during_preview;   // the screen as the first box of a preview found it
int snapshot_screen(int, int n, const char* const* lines)
{
    record_box(0, n, lines);
    screen_during_preview = screen_pixels();
    return answer;
}

TEST_F(Frames, ObjectPreviewShowsTheStarsByTheStarFieldsFrameRange)
{
    I(I_WIDTH) = 640, I(I_HEIGHT) = 480;
    I(I_STARS_ENABLE) = 1;                      // North
    I(I_SKY_START_X) = 0, I(I_SKY_START_Y) = 0, I(I_SKY_END_X) = 640, I(I_SKY_END_Y) = 480;
    R(R_ASPECT_RATIO) = 1.0, R(R_PIXELS_PER_DEGREE) = 10.0;
    R(R_STAR_BRIGHTNESS) = 1.0, R(R_STAR_TWINKLE) = 0.0;
    R(R_STAR_LONGITUDE) = 84.0, R(R_STAR_LATITUDE) = 0.0;
    R(R_STAR_LONG_INC) = 2.0, R(R_STAR_LAT_INC) = 0.0;   // two degrees a frame: 20 pixels
    I(I_THIS_FRAME) = 40;
    params.frame_ranges[MENU_SKY] = {0, 99};
    params.frame_ranges[MENU_BITMAP] = {40, 99};
    std::strcpy(S(S_BITMAP_FILE), "NOPE.TGA");   // the missing picture's box comes after the stars
    message_box_hook = snapshot_screen;
    preview_object(KIND_BITMAP);
    message_box_hook = record_box;
    ASSERT_EQ(shown, (std::vector<std::string>{"Error reading NOPE.TGA file."}));

    auto stars_from = [](int start) {
        clear_to_color(headless_screen(), 0);
        object_start_frame = start;
        EXPECT_GT(draw_stars(RENDER_TO_DISPLAY), 10);
        return screen_pixels();
    };
    const std::vector<int> by_star_field = stars_from(0);
    ASSERT_NE(by_star_field, stars_from(40));   // the two ranges give two different skies
    EXPECT_TRUE(screen_during_preview == by_star_field);
}

}  // namespace

namespace {

// PREVIEW DEBUG: one screen for every planet, free ring, comet and bitmap in draw order, after its
// set-up and before it is drawn; none for a star field or for a ring locked to a planet.
TEST_F(Frames, PreviewDebugShowsEachKindsScreenInDrawOrder)
{
    add_sky(0, 0);                          // REF DISTANCE 0: drawn last, no screen of its own
    auto at = [](double distance) { R(R_REF_DISTANCE) = distance; };
    params.frame_ranges[MENU_PLANET] = {0, 0};
    I(I_PLANET_NUMBER) = 300, R(R_PLANET_DIAMETER) = 20, R(R_PLANET_OBLATE_RATIO) = 1;
    R(R_PLANET_POLAR_ANGLE) = 90, I(I_PLANET_X_CENTRE) = 30, I(I_PLANET_Y_CENTRE) = 20;
    at(500);
    insert_object(MENU_PLANET);             // slot 1
    params.frame_ranges[MENU_RING] = {0, 0};
    I(I_RING_NUMBER) = 300, I(I_RING_WIDTH) = 30, I(I_RING_HEIGHT) = 10, I(I_RING_X_CENTRE) = 30;
    I(I_RING_Y_CENTRE) = 20, I(I_RING_LOCK) = 2;
    at(400);
    insert_object(MENU_RING);               // locked to slot 1
    I(I_RING_LOCK) = 0;
    at(300);
    insert_object(MENU_RING);               // free
    params.frame_ranges[MENU_COMET] = {0, 0};
    I(I_COMET_TYPE) = 3, R(R_COMET_DIAMETER) = 10, R(R_COMET_ASPECT_RATIO) = 2;
    I(I_COMET_X_CENTRE) = 20, I(I_COMET_Y_CENTRE) = 30;
    at(200);
    insert_object(MENU_COMET);
    write_tga("PIC.TGA", 90);
    std::strcpy(S(S_BITMAP_FILE), "PIC.TGA");
    params.frame_ranges[MENU_BITMAP] = {0, 0};
    R(R_BITMAP_X_SCALE) = R(R_BITMAP_Y_SCALE) = 1, R(R_BITMAP_DISTANCE) = 100;
    I(I_BITMAP_X_CENTRE) = 10, I(I_BITMAP_Y_CENTRE) = 10;
    insert_object(MENU_BITMAP);
    ASSERT_EQ(objects.object_count, 6);

    I(I_THIS_FRAME) = 0;
    T(T_PREVIEW_DEBUG) = 1;   // PREVIEW DEBUG
    shown.clear();
    EXPECT_EQ(preview_scene(RENDER_TO_IMAGE | RENDER_TO_DISPLAY), 0);
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].rfind("Planet  Colour ", 0), 0u) << shown[0];
    EXPECT_EQ(shown[1], "Ring  Ring");
    EXPECT_EQ(shown[2].rfind("Halo  20.0x 10.0 Scale", 0), 0u) << shown[2];
    EXPECT_EQ(shown[3].rfind("PIC.TGA 4x4 Scale", 0), 0u) << shown[3];

    // A frame run shows none of them.
    shown.clear();
    EXPECT_EQ(generate_frame(RENDER_TO_IMAGE), 0);
    EXPECT_TRUE(shown.empty());
}

// The frame's clear leaves what the library's clear to black leaves, inside whatever clipping
// rectangle the image has, and touches nothing outside it.
TEST_F(Frames, FrameClearIsTheLibrarysClearToBlack)
{
    struct Clip { int x1, y1, x2, y2; };
    // the whole image, rows too few to share over threads, one pixel, and many rows (shared over
    // the row threads) inside narrower columns
    const Clip clips[] = {{0, 0, frame_image->w - 1, frame_image->h - 1}, {5, 7, 40, 9}, {3, 3, 3, 3},
                          {2, 1, frame_image->w - 3, frame_image->h - 2}};
    for (const Clip& c : clips) {
        SCOPED_TRACE(c.x1 * 1000 + c.x2);
        BITMAP* expected = create_bitmap_ex(24, frame_image->w, frame_image->h);
        for (BITMAP* b : {frame_image, expected}) {
            set_clip_rect(b, 0, 0, b->w - 1, b->h - 1);
            for (int y = 0; y < b->h; ++y)
                for (int x = 0; x < 3 * b->w; ++x)
                    b->line[y][x] = static_cast<uint8_t>(1 + (x * 31 + y * 17) % 251);
            set_clip_rect(b, c.x1, c.y1, c.x2, c.y2);
        }
        clear_to_color(expected, 0);
        clear_frame_image();
        for (int y = 0; y < frame_image->h; ++y)
            ASSERT_EQ(std::memcmp(frame_image->line[y], expected->line[y],
                                  3 * static_cast<size_t>(frame_image->w)),
                      0)
                    << "row " << y;
        set_clip_rect(frame_image, 0, 0, frame_image->w - 1, frame_image->h - 1);
        destroy_bitmap(expected);
    }
}

// A process forked once the image is not inherited finds it at its size with black where whole
// pages of it lie (only the pages at its two ends, shared with other memory, keep their bytes),
// its memory around the image working, and it draws from its own clear; this process keeps
// every pixel.
TEST_F(Frames, AFrameImageNotInheritedIsBlackInAForkedChildAndKeptHere)
{
    ASSERT_EQ(size_frame_image(320, 240), 0);
    const size_t row = 3 * 320;
    const auto pattern = [](int y, size_t x) { return static_cast<uint8_t>(1 + (x * 31 + static_cast<size_t>(y) * 17) % 251); };
    for (int y = 0; y < 240; ++y)
        for (size_t x = 0; x < row; ++x)
            frame_image->line[y][x] = pattern(y, x);
    frame_image_not_inherited();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Exit codes: 0 good, 2 a byte neither black nor the pattern, 3 too many kept bytes, 4 no
        // black at all, 5 the size or rows changed, 6 the clear left a pixel.
        size_t kept = 0, black = 0;
        for (int y = 0; y < 240; ++y)
            for (size_t x = 0; x < row; ++x) {
                const uint8_t b = frame_image->line[y][x];
                if (b == 0)
                    ++black;
                else if (b == pattern(y, x))
                    ++kept;
                else
                    _exit(2);
            }
        const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        if (kept > 2 * page)
            _exit(3);
        if (black == 0)
            _exit(4);
        BITMAP* other = create_bitmap_ex(24, 100, 100);   // the memory around still works
        if (!other || frame_image->w != 320 || frame_image->h != 240 ||
            frame_image->line[239] != frame_image->line[0] + 239 * (frame_image->line[1] - frame_image->line[0]))
            _exit(5);
        destroy_bitmap(other);
        clear_frame_image();
        for (int y = 0; y < 240; ++y)
            for (size_t x = 0; x < row; ++x)
                if (frame_image->line[y][x] != 0)
                    _exit(6);
        _exit(0);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    for (int y = 0; y < 240; ++y)
        for (size_t x = 0; x < row; ++x)
            ASSERT_EQ(frame_image->line[y][x], pattern(y, x)) << "row " << y << " byte " << x;
}

}  // namespace
