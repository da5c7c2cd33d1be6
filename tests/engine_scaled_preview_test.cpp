// engine_scaled_preview_test.cpp -- frames larger than the screen: the area average that scales
// them down, and PREVIEW, DOFRAME's display and F2 showing the whole frame through it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/frame.h"
#include "engine/scaled_preview.h"
#include "model/defaults.h"
#include "model/objects.h"
#include "model/params.h"
#include "support/headless.h"
#include "ui/draw.h"
#include "ui/msgbox.h"

namespace {

struct AverageCase {
    const char* what;
    int w, h, dw, dh;
    std::vector<uint8_t> pixels;     // w x h, one channel (copied to all three)
    std::vector<uint8_t> expected;   // dw x dh
};

TEST(AreaAverage, EachShownPixelIsTheMeanOfTheAreaItCovers)
{
    const AverageCase cases[] = {
        {"same size: a copy", 3, 2, 3, 2, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}},
        {"halves", 4, 2, 2, 1, {0, 100, 50, 50, 200, 100, 250, 250}, {100, 150}},
        // 3 -> 2 across: shown pixel 0 covers source 0 and half of 1, pixel 1 the other half and
        // 2; (2 * 0 + 1 * 90) / 3 = 30, (1 * 90 + 2 * 240) / 3 = 190.
        {"parts of pixels", 3, 1, 2, 1, {0, 90, 240}, {30, 190}},
        // the same down, and both ways at once: 3x3 -> 2x2 weights 2,1 / 1,2 on each side
        {"parts of rows", 1, 3, 1, 2, {0, 90, 240}, {30, 190}},
        {"both ways", 3, 3, 2, 2, {9, 0, 0, 0, 0, 0, 0, 0, 0}, {4, 0, 0, 0}},   // 9 * 4 / 9
        {"rounded to nearest", 2, 1, 1, 1, {0, 1}, {1}},                        // 0.5 -> 1
        {"one pixel of many", 5, 3, 1, 1, std::vector<uint8_t>(15, 77), {77}},
        {"a white frame stays white", 7, 5, 3, 2, std::vector<uint8_t>(35, 255),
         std::vector<uint8_t>(6, 255)},
    };
    for (const AverageCase& c : cases) {
        std::vector<uint8_t> rgb;
        for (uint8_t v : c.pixels)
            rgb.insert(rgb.end(), {v, static_cast<uint8_t>(255 - v), static_cast<uint8_t>(v / 2)});
        std::vector<const uint8_t*> rows;
        for (int y = 0; y < c.h; ++y)
            rows.push_back(&rgb[3 * static_cast<size_t>(y) * static_cast<size_t>(c.w)]);
        const std::vector<uint8_t> out = area_average(rows.data(), c.w, c.h, c.dw, c.dh);
        ASSERT_EQ(out.size(), 3 * c.expected.size()) << c.what;
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(out[3 * i], c.expected[i]) << c.what << " pixel " << i;
            // the channels are averaged each on its own
            EXPECT_NEAR(out[3 * i + 1], 255 - c.expected[i], 1) << c.what << " pixel " << i;
        }
    }
}

TEST(AreaAverage, TheFrameFitsThePreviewKeepingItsShape)
{
    struct Case {
        int w, h, pw, ph, dw, dh;
    };
    const Case cases[] = {
        {640, 480, 640, 480, 640, 480},      // fits: as it is
        {300, 200, 640, 480, 300, 200},      // smaller: as it is, never enlarged
        {1920, 1080, 640, 480, 640, 360},    // 16:9 on a 4:3 screen: the width binds
        {3840, 2160, 1024, 768, 1024, 576},
        {7680, 4320, 800, 600, 800, 450},
        {1280, 1440, 640, 480, 426, 480},    // tall: the height binds
        {8192, 16, 640, 480, 640, 1},        // a strip keeps at least one row
        {16, 8192, 640, 480, 1, 480},
    };
    for (const Case& c : cases) {
        const ScaledSize s = scaled_size(c.w, c.h, c.pw, c.ph);
        EXPECT_EQ(s.width, c.dw) << c.w << "x" << c.h;
        EXPECT_EQ(s.height, c.dh) << c.w << "x" << c.h;
    }
}

int no_box(int, int, const char* const*)
{
    return 13;
}

class ScaledPreview : public ::testing::Test {
protected:
    void SetUp() override
    {
        headless_start(640, 24);   // 24 bits: the screen holds the shown colours exactly
        enter_temp_dir();
        message_box_hook = no_box;
        std::strcpy(S(S_PROJECT_NAME), "SCALE");
        S(S_BACKDROP)[0] = 0;
        T(T_SAVE_AS_BMP) = 0, T(T_SAVE_AS_TGA) = 0;
        T(T_PATH_ENABLE) = 0, T(T_PREVIEW_RGB) = 1, T(T_PREVIEW_DEBUG) = 0;
        I(I_THIS_FRAME) = 0;
    }
    void TearDown() override { message_box_hook = draw_message_box; }

    // A frame of `w` x `h`: a fade from red at the top to blue at the bottom over the whole
    // frame.
    void make_frame(int w, int h)
    {
        clear_objects();
        I(I_WIDTH) = w, I(I_HEIGHT) = h;
        I(I_SKY_FADE_TYPE) = 1, I(I_STARS_ENABLE) = 0;
        I(I_SKY_START_X) = 0, I(I_SKY_START_Y) = 0, I(I_SKY_END_X) = w, I(I_SKY_END_Y) = h;
        I(I_SKY_COLOUR_ONE) = 20, I(I_SKY_COLOUR_TWO) = 21;
        ui_palette_rgb[20][0] = 250, ui_palette_rgb[20][1] = 0, ui_palette_rgb[20][2] = 0;
        ui_palette_rgb[21][0] = 0, ui_palette_rgb[21][1] = 0, ui_palette_rgb[21][2] = 250;
        R(R_REF_DISTANCE) = 1000.0;
        params.frame_ranges[MENU_SKY] = {0, 0};
        insert_object(MENU_SKY);
    }

    // What the screen must show of the frame in the FrameImage: its area average at the size
    // that fits, from the top-left corner, black beyond.
    static std::vector<int> expected_screen(bool in_colour)
    {
        BITMAP* s = headless_screen();
        const int w = frame_width(), h = frame_height();
        const ScaledSize size = scaled_size(w, h, s->w, s->h);
        const std::vector<uint8_t> avg = area_average(frame_image->line, w, h, size.width, size.height);
        std::vector<int> out(static_cast<size_t>(s->w) * static_cast<size_t>(s->h),
                             makecol(0, 0, 0));
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x) {
                const size_t cell = static_cast<size_t>(y) * static_cast<size_t>(size.width) +
                                    static_cast<size_t>(x);
                const uint8_t* p = &avg[3 * cell];
                const int v = (p[0] + p[1] + p[2]) / 3;
                out[static_cast<size_t>(y) * static_cast<size_t>(s->w) + static_cast<size_t>(x)] =
                        in_colour ? makecol(p[2], p[1], p[0]) : makecol(v, v, v);
            }
        return out;
    }

    // "" when the two screens are the same, else where they first differ and how many differ.
    static std::string difference(const std::vector<int>& a, const std::vector<int>& b)
    {
        if (a.size() != b.size())
            return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
        size_t first = a.size(), count = 0;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i] && count++ == 0)
                first = i;
        if (count == 0)
            return "";
        const int w = headless_screen()->w;
        char text[160];
        snprintf(text, sizeof text, "%zu pixels differ, the first at (%zu, %zu): %06x, not %06x",
                 count, first % static_cast<size_t>(w), first / static_cast<size_t>(w), a[first],
                 b[first]);
        return text;
    }
};

TEST_F(ScaledPreview, PreviewAndDoframeShowTheWholeFrameScaledDown)
{
    struct Case {
        int w, h;
        bool in_colour;
    };
    const Case cases[] = {{1920, 1440, true}, {1920, 1080, true}, {1000, 2000, false}};
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.w) + "x" + std::to_string(c.h);
        make_frame(c.w, c.h);
        T(T_PREVIEW_RGB) = c.in_colour;
        clear_to_color(headless_screen(), makecol(0, 255, 0));
        ASSERT_EQ(preview_scene(RENDER_TO_IMAGE | RENDER_TO_DISPLAY), 0) << what;
        ASSERT_EQ(frame_image->w, c.w) << what;   // the whole frame was drawn
        ASSERT_EQ(frame_image->h, c.h) << what;
        const std::vector<int> screen = screen_pixels();
        EXPECT_EQ(difference(screen, expected_screen(c.in_colour)), "") << what;
        // Red at the top, blue at the bottom of the whole frame.
        const ScaledSize size = scaled_size(c.w, c.h, 640, 480);
        const int top_right = getpixel(headless_screen(), size.width - 1, 0);
        const int bottom_left = getpixel(headless_screen(), 0, size.height - 1);
        EXPECT_GT(c.in_colour ? getr(top_right) : getr(top_right) * 3, 200) << what;
        EXPECT_GT(c.in_colour ? getb(bottom_left) : getb(bottom_left) * 3, 200) << what;

        // DOFRAME's display is the same picture as PREVIEW's.
        const std::vector<uint8_t> top(frame_image->line[0], frame_image->line[0] + 3 * c.w);
        clear_to_color(headless_screen(), makecol(0, 255, 0));
        ASSERT_EQ(generate_frame(RENDER_TO_IMAGE | RENDER_TO_DISPLAY), 0) << what;
        EXPECT_EQ(difference(screen_pixels(), screen), "") << what;
        EXPECT_TRUE(std::vector<uint8_t>(frame_image->line[0], frame_image->line[0] + 3 * c.w) == top)
            << what;
    }
}

TEST_F(ScaledPreview, ObjectPreviewOfALargeFrameShowsItScaledDown)
{
    make_frame(2560, 1920);
    load_object(0);   // the SKY menu's values: the fade over the whole frame, and stars
    I(I_STARS_ENABLE) = 1;
    R(R_ASPECT_RATIO) = 1.0, R(R_PIXELS_PER_DEGREE) = 40.0, R(R_STAR_BRIGHTNESS) = 2.0;
    clear_to_color(headless_screen(), makecol(0, 255, 0));
    preview_object(KIND_STAR_FIELD);
    EXPECT_EQ(frame_image->w, 2560);
    EXPECT_EQ(difference(screen_pixels(), expected_screen(true)), "");
    // red at the top, blue at the bottom, across the whole screen
    const int top = getpixel(headless_screen(), 639, 0);
    const int bottom = getpixel(headless_screen(), 0, 479);
    EXPECT_GT(getr(top), 200);
    EXPECT_GT(getb(bottom), 200);
}

}  // namespace
