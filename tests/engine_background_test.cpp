// engine_background_test.cpp -- the linear and polar background fades, pixel for pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/background.h"
#include "engine/frame.h"
#include "model/defaults.h"
#include "model/params.h"
#include "support/frame_pixels.h"
#include "support/headless.h"
#include "ui/draw.h"

namespace {

constexpr Rgb MARK{7, 8, 9};   // what the frame held before the fade

class Background : public ::testing::Test {
protected:
    void SetUp() override
    {
        headless_start(640);
        I(I_WIDTH) = 640;
        I(I_HEIGHT) = 480;
        fill_frame(MARK);
        set_colours({0, 0, 0}, {240, 240, 240});
    }
    void set_colours(Rgb one, Rgb two)
    {
        I(I_SKY_COLOUR_ONE) = 1;
        I(I_SKY_COLOUR_TWO) = 2;
        const Rgb colours[2] = {one, two};
        for (int i = 0; i < 2; ++i) {
            ui_palette_rgb[1 + i][0] = static_cast<uint8_t>(colours[i].r);
            ui_palette_rgb[1 + i][1] = static_cast<uint8_t>(colours[i].g);
            ui_palette_rgb[1 + i][2] = static_cast<uint8_t>(colours[i].b);
        }
    }
    void rect(int x0, int y0, int x1, int y1) { I(I_SKY_START_X) = x0, I(I_SKY_START_Y) = y0, I(I_SKY_END_X) = x1, I(I_SKY_END_Y) = y1; }
};

TEST_F(Background, LinearFadeBandsAndDitherOverRowsZeroToSeven)
{
    I(I_SKY_FADE_TYPE) = 1;
    rect(0, 0, 5000, 7);
    I(I_WIDTH) = 600;  // END X beyond the frame stops at its last column, WIDTH - 1
    paint_background(RENDER_TO_IMAGE);

    // Row 0 starts band A = 30 (t = 1/8) over B = 0 and shows only B; row 4 starts A = 150 over
    // B = 30.  The dither picks A where the pattern has a 1.
    static const uint8_t pattern[4][8] = {{0, 0, 0, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 1, 0, 0},
                                          {1, 0, 1, 0, 1, 0, 1, 0}, {0, 1, 0, 1, 0, 1, 0, 1}};
    for (int y = 0; y < 8; ++y) {
        const int a = y < 4 ? 30 : 150;
        const int b = y < 4 ? 0 : 30;
        for (int x : {0, 1, 2, 3, 5, 8, 9, 13, 598, 599}) {
            const int v = pattern[y % 4][x % 8] ? a : b;
            EXPECT_EQ(frame_at(x, y), (Rgb{v, v, v})) << "x " << x << " y " << y;
        }
        EXPECT_EQ(frame_at(600, y), MARK) << "column WIDTH is outside the frame";
    }
    EXPECT_EQ(frame_at(0, 8), MARK);
}

TEST_F(Background, LinearFadeStartingAboveTheFrameKeepsItsBands)
{
    // The same fade shifted up by 6 rows: rows 0 and 1 of the frame are its rows 6 and 7.
    I(I_SKY_FADE_TYPE) = 1;
    rect(0, -6, 639, 1);
    paint_background(RENDER_TO_IMAGE);
    // Row 0 starts a band (A = 240 * 7/8 = 210) over the band that started at row -4
    // (240 * 3/8 = 90).
    EXPECT_EQ(frame_at(0, 0), (Rgb{90, 90, 90}));
    EXPECT_EQ(frame_at(1, 1), (Rgb{210, 210, 210}));
    EXPECT_EQ(frame_at(0, 1), (Rgb{90, 90, 90}));
}

TEST_F(Background, DegenerateAndSwappedRectangles)
{
    I(I_SKY_FADE_TYPE) = 1;
    rect(0, 100, 639, 100);   // START Y = END Y: nothing at all
    paint_background(RENDER_TO_IMAGE);
    for (int y : {0, 99, 100, 101})
        EXPECT_EQ(frame_at(320, y), MARK);

    rect(600, 10, 100, 50);   // END X before START X paints the same as the other way round
    paint_background(RENDER_TO_IMAGE);
    EXPECT_EQ(frame_at(99, 30), MARK);
    EXPECT_NE(frame_at(100, 50), MARK);
    EXPECT_NE(frame_at(600, 50), MARK);
    EXPECT_EQ(frame_at(601, 50), MARK);

    I(I_SKY_FADE_TYPE) = 0;   // FADE TYPE None leaves the frame alone
    rect(0, 0, 639, 479);
    paint_background(RENDER_TO_IMAGE);
    EXPECT_EQ(frame_at(5, 300), MARK);
}

TEST_F(Background, PolarFadeCentreCornersAndClamp)
{
    I(I_SKY_FADE_TYPE) = 2;
    set_colours({10, 20, 30}, {250, 120, 60});
    rect(320, 240, 639, 479);   // centre to the bottom-right pixel
    paint_background(RENDER_TO_IMAGE);
    EXPECT_EQ(frame_at(320, 240), (Rgb{10, 20, 30}));
    EXPECT_EQ(frame_at(639, 479), (Rgb{250, 120, 60}));
    // The top-left corner is one pixel farther in each direction than the radius.
    const double v = std::hypot(320.0, 240.0) / std::hypot(319.0, 239.0);
    EXPECT_GT(v, 1.0);
    EXPECT_EQ(frame_at(0, 0),
              (Rgb{static_cast<int>(10 + 240 * v), static_cast<int>(20 + 100 * v),
                   static_cast<int>(30 + 30 * v)}));

    // Far beyond a small radius the channels stop at 255 going up and at 0 going down.
    set_colours({200, 0, 100}, {100, 50, 200});
    rect(0, 0, 100, 0);
    paint_background(RENDER_TO_IMAGE);
    EXPECT_EQ(frame_at(50, 0), (Rgb{150, 25, 150}));
    EXPECT_EQ(frame_at(639, 479), (Rgb{0, 255, 255}));

    // A zero radius paints the whole frame black.
    rect(300, 200, 300, 200);
    paint_background(RENDER_TO_IMAGE);
    EXPECT_EQ(frame_at(300, 200), (Rgb{0, 0, 0}));
    EXPECT_EQ(frame_at(0, 479), (Rgb{0, 0, 0}));
}

TEST_F(Background, WildValuesStayInsideTheFrame)
{
    // A project file may hold anything: colour indexes past the table, a WIDTH beyond the image,
    // rectangles at the ends of the int range.
    I(I_SKY_COLOUR_ONE) = 100000;
    I(I_SKY_COLOUR_TWO) = -5;
    I(I_WIDTH) = 100000;
    I(I_HEIGHT) = 100000;
    for (int fade : {1, 2}) {
        plot_frame_pixel(639, 479, MARK.r, MARK.g, MARK.b);
        I(I_SKY_FADE_TYPE) = fade;
        rect(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
        paint_background(RENDER_TO_IMAGE | RENDER_TO_DISPLAY);
        EXPECT_NE(frame_at(639, 479), MARK) << "fade " << fade << " paints up to the image's edge";
    }
}

}  // namespace
