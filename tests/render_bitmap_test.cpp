// render_bitmap_test.cpp -- the bitmap renderer: the box filter against overlap areas worked out
// here, 8-bit and true-colour sources, PLOT BLACK, fades, EDGE ADJUST, the transparency ramps,
// the 1024-column fit, clipping, values that must draw nothing, and the sample pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/frame.h"
#include "engine/image_in.h"
#include "model/objects.h"
#include "model/params.h"
#include "render/bitmap.h"
#include "render/bitmap_fine.h"
#include "support/frame_pixels.h"
#include "support/headless.h"
#include "ui/draw.h"

namespace {

const Rgb BACK{40, 120, 200};   // what the frame holds before the bitmap

// Area of [a0, a1) that lies in [b0, b1).
double overlap(double a0, double a1, double b0, double b1)
{
    return std::max(0.0, std::min(a1, b1) - std::max(a0, b0));
}

int blend(double t, int c, int back)
{
    int v = static_cast<int>((1.0 - t) * std::min(c, 255));
    if (t > 0)
        v += static_cast<int>(t * back);
    return std::min(v, 255);
}

class BitmapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        headless_start(640, 32);
        if (!frame_image)
            frame_image = create_bitmap_ex(24, 640, 480);
        fill_frame(BACK);
        clear_to_color(headless_screen(), makecol(1, 2, 3));
        I(I_THIS_FRAME) = 10;  // THIS FRAME
        I(I_WIDTH) = 640;
        I(I_HEIGHT) = 480;
        R(R_PIXELS_PER_DEGREE) = 10.0;
        object_start_frame = 10;
        object_end_frame = 20;
        I(I_BITMAP_X_CENTRE) = 100;  // X CENTRE
        I(I_BITMAP_Y_CENTRE) = 100;  // Y CENTRE
        R(R_BITMAP_X_SCALE) = 1.0;  // X SCALE
        R(R_BITMAP_Y_SCALE) = 1.0;  // Y SCALE
        R(R_BITMAP_DISTANCE) = 50.0;  // DISTANCE
        R(R_BITMAP_LIGHTING) = 1.0;  // LIGHTING
    }
    void TearDown() override { set_picture(nullptr); }
    static void set_picture(BITMAP* bmp)
    {
        if (picture)
            destroy_bitmap(picture);
        picture = bmp;
    }
    // A true-colour picture of the given depth from rows of colours.
    static void true_picture(int depth, int w, int h, const std::vector<Rgb>& pixels)
    {
        BITMAP* bmp = create_bitmap_ex(depth, w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Rgb& c = pixels[static_cast<size_t>(y * w + x)];
                putpixel(bmp, x, y, makecol_depth(depth, c.r, c.g, c.b));
            }
        set_picture(bmp);
    }
    static void uniform_picture(int w, int h, Rgb c)
    {
        true_picture(24, w, h,
                     std::vector<Rgb>(static_cast<size_t>(w) * static_cast<size_t>(h), c));
    }
    static inline BitmapSetup last{};   // the set-up draw drew last
    static void draw(int flags = RENDER_TO_IMAGE)
    {
        last = prepare_bitmap(loaded_picture_view());
        render_bitmap(last, frame_target(flags));
    }
    // The picture's source colour as the renderer decodes it.
    static Rgb source(int x, int y)
    {
        int depth = bitmap_color_depth(picture);
        int v = getpixel(picture, x, y);
        if (depth == 8)
            return {load_palette[v].r * 4, load_palette[v].g * 4, load_palette[v].b * 4};
        return {getr_depth(depth, v), getg_depth(depth, v), getb_depth(depth, v)};
    }
};

// Scale 1 with integral edges copies the picture pixel for pixel, in every source depth; 8-bit
// pictures go through their palette (6-bit components times 4).
TEST_F(BitmapTest, ScaleOneCopiesEverySourceDepth)
{
    std::vector<Rgb> pixels;
    for (int i = 0; i < 16; ++i)
        pixels.push_back({8 * (i + 1), 4 * (3 * i + 2), 248 - 8 * i});
    for (int depth : {8, 15, 16, 24, 32}) {
        SCOPED_TRACE(testing::Message() << "depth " << depth);
        fill_frame(BACK);
        if (depth == 8) {
            BITMAP* bmp = create_bitmap_ex(8, 4, 4);
            for (int i = 0; i < 16; ++i) {
                load_palette[i + 1] =
                        Rgb6{static_cast<uint8_t>(pixels[static_cast<size_t>(i)].r / 4),
                             static_cast<uint8_t>(pixels[static_cast<size_t>(i)].g / 4),
                             static_cast<uint8_t>(pixels[static_cast<size_t>(i)].b / 4)};
                putpixel(bmp, i % 4, i / 4, i + 1);
            }
            set_picture(bmp);
        } else {
            true_picture(depth, 4, 4, pixels);
        }
        draw();
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(frame_at(98 + x, 98 + y), source(x, y)) << x << "," << y;
        EXPECT_EQ(frame_at(97, 98), BACK);
        EXPECT_EQ(frame_at(102, 98), BACK);
        EXPECT_EQ(frame_at(98, 97), BACK);
        EXPECT_EQ(frame_at(98, 102), BACK);
    }
    EXPECT_EQ(frame_at(98, 98), (Rgb{8, 8, 248}));   // the palette's 6-bit values, times 4
}

// A 2x2 picture scaled by 1.5 and by 0.5, with integral and fractional edges: every frame pixel
// holds the sum of each source pixel's colour weighted by the area of their overlap.
TEST_F(BitmapTest, BoxFilterWeighsByOverlapArea)
{
    const std::vector<Rgb> pixels = {{201, 77, 150}, {33, 250, 91}, {120, 15, 240}, {255, 180, 60}};
    struct Case { double scale, pos_x, pos_y; } cases[] = {
        {1.5, 101.5, 51.5}, {1.5, 101.0, 51.0}, {0.5, 100.5, 50.5}, {0.5, 100.0, 50.75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " at " << c.pos_x << ","
                                        << c.pos_y);
        fill_frame(BACK);
        true_picture(24, 2, 2, pixels);
        R(R_BITMAP_X_SCALE) = R(R_BITMAP_Y_SCALE) = c.scale;
        BitmapSetup placed = prepare_bitmap(loaded_picture_view());
        placed.pos_x = c.pos_x;
        placed.pos_y = c.pos_y;
        placed.skip_black = 1;
        render_bitmap(placed, frame_target(RENDER_TO_IMAGE));

        const double sw = 2 * c.scale;
        const double x0 = c.pos_x - sw / 2, y0 = c.pos_y - sw / 2;
        const int left = static_cast<int>(x0), top = static_cast<int>(y0), n = static_cast<int>(sw);
        for (int j = 0; j < n; ++j) {
            for (int l = 0; l < n; ++l) {
                Rgb want{0, 0, 0};
                for (int t = 0; t < 2; ++t) {
                    double wy = overlap(top + j, top + j + 1, y0 + c.scale * t,
                                        y0 + c.scale * (t + 1));
                    for (int s = 0; s < 2; ++s) {
                        double wx = overlap(left + l, left + l + 1, x0 + c.scale * s,
                                            x0 + c.scale * (s + 1));
                        const Rgb& p = pixels[static_cast<size_t>(t * 2 + s)];
                        double w = wy * wx;
                        want.r += static_cast<int>(w * p.r);
                        want.g += static_cast<int>(w * p.g);
                        want.b += static_cast<int>(w * p.b);
                    }
                }
                EXPECT_EQ(frame_at(left + l, top + j), want) << l << "," << j;
            }
        }
        EXPECT_EQ(frame_at(left + n, top), BACK);
        EXPECT_EQ(frame_at(left, top + n), BACK);
    }
}

// A picture over the top-left corner shows its part inside the frame: the rows and columns
// above and left of it still move the source cursors.
TEST_F(BitmapTest, CrossingTheTopAndLeftEdges)
{
    std::vector<Rgb> pixels;
    for (int i = 0; i < 64; ++i)
        pixels.push_back({10 + 3 * i, 250 - 2 * i, 5 + i});
    true_picture(24, 8, 8, pixels);
    I(I_BITMAP_X_CENTRE) = 1;  // left edge at -3
    I(I_BITMAP_Y_CENTRE) = 2;  // top edge at -2
    draw();
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(frame_at(x, y), source(x + 3, y + 2)) << x << "," << y;
    EXPECT_EQ(frame_at(5, 0), BACK);
    EXPECT_EQ(frame_at(0, 6), BACK);

    // Doubled and over the top edge only: frame row 0 is source row 2 (rows -4..-1 are rows 0, 1).
    fill_frame(BACK);
    R(R_BITMAP_X_SCALE) = R(R_BITMAP_Y_SCALE) = 2.0;
    I(I_BITMAP_X_CENTRE) = 100;
    I(I_BITMAP_Y_CENTRE) = 4;
    draw();
    EXPECT_EQ(frame_at(92, 0), source(0, 2));
    EXPECT_EQ(frame_at(93, 1), source(0, 2));
    EXPECT_EQ(frame_at(94, 2), source(1, 3));
}

// PLOT BLACK off leaves the frame under black results; on, it writes opaque black, whatever the
// transparency settings say.
TEST_F(BitmapTest, PlotBlackDecidesAboutBlackPixels)
{
    true_picture(24, 2, 2, {{0, 0, 0}, {90, 90, 90}, {90, 90, 90}, {0, 0, 0}});
    T(T_PLOT_BLACK) = 0;
    draw();
    EXPECT_EQ(frame_at(99, 99), BACK);
    EXPECT_EQ(frame_at(100, 99), (Rgb{90, 90, 90}));
    T(T_PLOT_BLACK) = 1;
    draw();
    EXPECT_EQ(frame_at(99, 99), (Rgb{0, 0, 0}));
    EXPECT_EQ(frame_at(100, 100), (Rgb{0, 0, 0}));

    uniform_picture(4, 4, {0, 0, 0});
    R(R_BITMAP_TRANSPARENCY) = 0.8;
    T(T_EDGE_ADJUST) = 1;
    for (int function = TRANS_FLAT; function <= TRANS_PIXEL; ++function) {
        fill_frame(BACK);
        I(I_BITMAP_TRANS_FUNCTION) = function;
        draw();
        for (int y = 98; y < 102; ++y)
            for (int x = 98; x < 102; ++x)
                ASSERT_EQ(frame_at(x, y), (Rgb{0, 0, 0})) << "function " << function;
    }
}

// Fade IN at the start frame (light 0) draws nothing without PLOT BLACK and a black area with it;
// half-way the light and the transparency floor are both one half.
TEST_F(BitmapTest, FadesSetLightAndTransparencyFloor)
{
    uniform_picture(4, 4, {200, 100, 60});
    I(I_BITMAP_FADE_FUNCTION) = 1;
    const std::vector<uint8_t> before = frame_bytes();
    draw();
    EXPECT_EQ(frame_bytes(), before);
    T(T_PLOT_BLACK) = 1;
    draw();
    for (int y = 98; y < 102; ++y)
        for (int x = 98; x < 102; ++x)
            EXPECT_EQ(frame_at(x, y), (Rgb{0, 0, 0}));
    EXPECT_EQ(frame_at(102, 100), BACK);

    fill_frame(BACK);
    I(I_THIS_FRAME) = 15;
    draw();
    EXPECT_EQ(frame_at(100, 100),
              (Rgb{blend(0.5, 100, BACK.r), blend(0.5, 50, BACK.g), blend(0.5, 30, BACK.b)}));
    // Fade OUT mirrors it: at frame 12, light 0.8 and a floor of 0.2.
    fill_frame(BACK);
    I(I_BITMAP_FADE_FUNCTION) = 2;
    I(I_THIS_FRAME) = 12;
    draw();
    const double t = 1.0 - 0.8;
    EXPECT_EQ(frame_at(100, 100), (Rgb{blend(t, 160, BACK.r), blend(t, 80, BACK.g),
                                       blend(t, static_cast<int>(0.8 * 60), BACK.b)}));
}

// EDGE ADJUST: a frame pixel over half-black source area is at least half transparent.
TEST_F(BitmapTest, EdgeAdjustTurnsBlackShareIntoTransparency)
{
    // 4x4 halved into 2x2: the top-left destination pixel covers two black and two grey
    // sources, the top-right one a single black source.
    std::vector<Rgb> pixels(16, {160, 160, 160});
    for (int y = 0; y < 4; ++y)
        pixels[static_cast<size_t>(y * 4)] = {0, 0, 0};
    pixels[2] = {0, 0, 0};
    true_picture(24, 4, 4, pixels);
    R(R_BITMAP_X_SCALE) = R(R_BITMAP_Y_SCALE) = 0.5;
    draw();
    const int sum = 2 * static_cast<int>(0.25 * 160);   // two grey sources a quarter each
    EXPECT_EQ(frame_at(99, 99), (Rgb{sum, sum, sum}));
    T(T_EDGE_ADJUST) = 1;
    fill_frame(BACK);
    draw();
    EXPECT_EQ(frame_at(99, 99), (Rgb{blend(0.5, sum, BACK.r), blend(0.5, sum, BACK.g),
                                     blend(0.5, sum, BACK.b)}));
    // The right column has one black quarter out of four.
    EXPECT_EQ(frame_at(100, 99), (Rgb{blend(0.25, 120, BACK.r), blend(0.25, 120, BACK.g),
                                      blend(0.25, 120, BACK.b)}));
}

// The covered and black weights are single-precision sums to which each weight is added in double
// precision, the sum then rounded: 0.01 and then 0.05 make 0.0599999987, where rounding each
// weight first would make 0.0600000024.
TEST_F(BitmapTest, WeightSumsRoundTheSumNotTheWeight)
{
    true_picture(32, 2, 1, {{0, 0, 0}, {200, 100, 50}});
    draw();   // the renderer now reads this picture
    const float rounded_once =
            static_cast<float>(static_cast<double>(static_cast<float>(0.01)) + 0.05);
    // The fixture tells the two apart.
    ASSERT_NE(rounded_once, static_cast<float>(0.01) + static_cast<float>(0.05));
    const PictureView view = loaded_picture_view();
    for (int source_column : {0, 1}) {
        ColumnSums sums{};
        accumulate_pixel(view, sums, source_column, 0, 0.01);
        accumulate_pixel(view, sums, source_column, 0, 0.05);
        const float sum = source_column == 0 ? sums.black : sums.covered;
        EXPECT_EQ(sum, rounded_once) << (source_column == 0 ? "black" : "covered");
    }
}

// The six transparency functions on an 8x8 picture at scale 1 (width/2 = SW/2 = 4).
TEST_F(BitmapTest, TransFunctionsRampTheTransparency)
{
    const Rgb grey{180, 180, 180};
    uniform_picture(8, 8, grey);
    R(R_BITMAP_TRANSPARENCY) = 0.3;
    struct Case { int function, column, row; double u; } cases[] = {
        {TRANS_FLAT, 0, 0, 0.3},    {TRANS_FLAT, 5, 6, 0.3},
        {TRANS_LEFT, 0, 3, 1.0},    {TRANS_LEFT, 2, 3, 0.5},    {TRANS_LEFT, 3, 0, 0.25},
        {TRANS_LEFT, 4, 3, 0.0},    {TRANS_LEFT, 7, 3, 0.0},
        {TRANS_RIGHT, 4, 3, 0.0},   {TRANS_RIGHT, 5, 3, 0.25},  {TRANS_RIGHT, 7, 3, 0.75},
        {TRANS_RIGHT, 0, 3, 0.0},
        {TRANS_TOP, 3, 0, 1.0},     {TRANS_TOP, 3, 1, 0.75},    {TRANS_TOP, 3, 4, 0.0},
        {TRANS_BOTTOM, 3, 4, 0.0},  {TRANS_BOTTOM, 3, 6, 0.5},  {TRANS_BOTTOM, 3, 0, 0.0},
        {TRANS_PIXEL, 2, 2, 1.0 - 540.0 / 768.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "function " << c.function << " at " << c.column
                                        << "," << c.row);
        fill_frame(BACK);
        I(I_BITMAP_TRANS_FUNCTION) = c.function;
        draw();
        EXPECT_EQ(frame_at(96 + c.column, 96 + c.row),
                  (Rgb{blend(c.u, grey.r, BACK.r), blend(c.u, grey.g, BACK.g),
                       blend(c.u, grey.b, BACK.b)}));
    }
    // Left: column 0 is the frame itself; a white pixel under Pixel keeps 3/768 of the frame.
    fill_frame(BACK);
    I(I_BITMAP_TRANS_FUNCTION) = TRANS_LEFT;
    draw();
    EXPECT_EQ(frame_at(96, 100), BACK);
    uniform_picture(2, 2, {255, 255, 255});
    I(I_BITMAP_TRANS_FUNCTION) = TRANS_PIXEL;
    fill_frame(BACK);
    draw();
    const double u = 1.0 - 765.0 / 768.0;
    EXPECT_EQ(frame_at(99, 99), (Rgb{blend(u, 255, BACK.r), blend(u, 255, BACK.g),
                                     blend(u, 255, BACK.b)}));
}

// LIGHTING 2 saturates a channel at 255 before it is blended.
TEST_F(BitmapTest, LitChannelSaturatesBeforeBlend)
{
    uniform_picture(2, 2, {200, 100, 10});
    R(R_BITMAP_LIGHTING) = 2.0;
    R(R_BITMAP_TRANSPARENCY) = 0.5;
    draw();
    EXPECT_EQ(frame_at(99, 99),
              (Rgb{127 + BACK.r / 2, 100 + BACK.g / 2, 10 + BACK.b / 2}));
}

// A scaled width above 1024 columns is fitted into 1024 by the x scale; the height keeps its own.
TEST_F(BitmapTest, WideScaledPictureIsFittedInto1024Columns)
{
    headless_start(1024, 32);
    if (!frame_image)
        frame_image = create_bitmap_ex(24, 1024, 768);
    I(I_WIDTH) = 1024;
    I(I_HEIGHT) = 768;
    R(R_BITMAP_LIGHTING) = 1.0;
    fill_frame(BACK);
    uniform_picture(600, 2, {128, 128, 128});
    R(R_BITMAP_X_SCALE) = R(R_BITMAP_Y_SCALE) = 2.0;
    I(I_BITMAP_X_CENTRE) = 500;
    I(I_BITMAP_Y_CENTRE) = 100;
    draw();
    EXPECT_DOUBLE_EQ(last.sw, 1024.0);
    EXPECT_DOUBLE_EQ(last.xs, 1024.0 / 600.0);
    EXPECT_EQ(last.sw_int, 1024);
    EXPECT_EQ(last.sh_int, 4);
    EXPECT_NE(frame_at(1011, 99), BACK);   // left edge -12: the last column is 1011
    EXPECT_EQ(frame_at(1012, 99), BACK);
    EXPECT_NE(frame_at(500, 101), BACK);
    EXPECT_EQ(frame_at(500, 102), BACK);
}

// Scales, lights and placements with no drawable result leave the frame as it was, quickly.
TEST_F(BitmapTest, UnusableValuesDrawNothing)
{
    const std::vector<uint8_t> before = frame_bytes();
    struct Case { int param; double value; } cases[] = {
        {23, 0.0}, {24, 0.0}, {23, -1.0}, {24, -2.0}, {23, NAN}, {24, INFINITY},
        {24, 1e300}, {32, NAN}, {32, -1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "R" << c.param << " = " << c.value);
        uniform_picture(4, 4, {200, 100, 60});
        R(R_BITMAP_X_SCALE) = R(R_BITMAP_Y_SCALE) = 1.0;
        R(R_BITMAP_LIGHTING) = 1.0;
        R(c.param) = c.value;
        draw();
        EXPECT_EQ(frame_bytes(), before);
    }
    // Sizes left by another picture's reader do not decide how much of this one is read.
    uniform_picture(4, 4, {200, 100, 60});
    R(R_BITMAP_X_SCALE) = R(R_BITMAP_Y_SCALE) = R(R_BITMAP_LIGHTING) = 1.0;
    picture_width = picture_height = 1000;
    draw();
    EXPECT_EQ(frame_at(101, 101), (Rgb{200, 100, 60}));
    EXPECT_EQ(frame_at(102, 102), BACK);
    fill_frame(BACK);
    // No picture loaded yet.
    set_picture(nullptr);
    R(R_BITMAP_LIGHTING) = 1.0;
    draw();
    EXPECT_EQ(frame_bytes(), before);
    // Travelling far out of the frame.
    uniform_picture(4, 4, {200, 100, 60});
    R(R_TRAVEL_DISTANCE) = 1e300;
    I(I_THIS_FRAME) = 11;
    draw();
    EXPECT_EQ(frame_bytes(), before);
    // A huge light and a NaN transparency still give defined colours.
    R(R_TRAVEL_DISTANCE) = 0.0;
    R(R_BITMAP_LIGHTING) = 1e300;
    R(R_BITMAP_TRANSPARENCY) = NAN;
    draw();
    EXPECT_EQ(frame_at(100, 100), (Rgb{255, 255, 255}));
    // A very tall scaling walks its rows above the frame but draws the visible ones.
    R(R_BITMAP_LIGHTING) = 1.0;
    R(R_BITMAP_TRANSPARENCY) = 0.0;
    R(R_BITMAP_Y_SCALE) = 1e6;
    draw();
    EXPECT_EQ(frame_at(100, 0), (Rgb{200, 100, 60}));
    EXPECT_EQ(frame_at(100, 479), (Rgb{200, 100, 60}));
}

// The preview plots the blended colour (or its grey) and leaves the frame alone when the flags
// hold only RENDER_TO_DISPLAY; RENDER_TO_IMAGE alone never touches the screen.
TEST_F(BitmapTest, PreviewFollowsTheFlags)
{
    BITMAP* scr = headless_screen();
    uniform_picture(2, 2, {200, 100, 60});
    R(R_BITMAP_TRANSPARENCY) = 0.5;
    const int untouched = getpixel(scr, 99, 99);
    draw(RENDER_TO_IMAGE);
    EXPECT_EQ(getpixel(scr, 99, 99), untouched);
    const Rgb blended = frame_at(99, 99);

    fill_frame(BACK);
    const std::vector<uint8_t> before = frame_bytes();
    T(T_PREVIEW_RGB) = 1;
    draw(RENDER_TO_DISPLAY);
    EXPECT_EQ(frame_bytes(), before);
    EXPECT_EQ(getpixel(scr, 99, 99), makecol(blended.r, blended.g, blended.b));
    T(T_PREVIEW_RGB) = 0;
    draw(RENDER_TO_DISPLAY);
    const int grey = (blended.r + blended.g + blended.b) / 3;
    EXPECT_EQ(getpixel(scr, 99, 99), makecol(grey, grey, grey));
}

// The sample pictures of the data folder: the formats and sizes the loaders expect, spacecraft
// on exact black, the turning sequence FILE SEARCH finds, and a dark, coloured nebula.
TEST(SamplePictures, AreThereInTheirFormats)
{
    headless_start(640, 32);
    set_color_conversion(COLORCONV_NONE);
    struct Case { const char* name; int depth, w, h; } cases[] = {
        {"SHIP.TGA", 24, 96, 76}, {"HUBBLE.BMP", 8, 56, 51}, {"SHUTTLE.PCX", 8, 51, 36},
        {"TURN/SHIP000.TGA", 24, 124, 124}, {"TURN/SHIP099.TGA", 24, 124, 124},
        {"NEBULA.TGA", 24, 640, 480},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PALETTE pal;
        BITMAP* bmp = load_bitmap(data_path(c.name).c_str(), pal);
        ASSERT_NE(bmp, nullptr);
        EXPECT_EQ(bitmap_color_depth(bmp), c.depth);
        EXPECT_EQ(bmp->w, c.w);
        EXPECT_EQ(bmp->h, c.h);
        int corner = getpixel(bmp, 0, 0);
        if (std::string(c.name) == "SHIP.TGA") {
            // Right way up: the station's wide solar panels are in its lower rows.
            auto row_red = [&](int y0, int y1) {
                double sum = 0;
                for (int y = y0; y < y1; ++y)
                    for (int x = 0; x < bmp->w; ++x)
                        sum += getr_depth(24, getpixel(bmp, x, y));
                return sum / ((y1 - y0) * bmp->w);
            };
            EXPECT_GT(row_red(54, 62), 2 * row_red(14, 22));
        }
        if (std::string(c.name) != "NEBULA.TGA") {
            if (c.depth == 8)
                EXPECT_EQ(pal[corner].r + pal[corner].g + pal[corner].b, 0);
            else
                EXPECT_EQ(corner & 0xFFFFFF, 0);
        } else {
            double sum[3] = {0, 0, 0};
            for (int y = 0; y < bmp->h; ++y)
                for (int x = 0; x < bmp->w; ++x) {
                    int v = getpixel(bmp, x, y);
                    sum[0] += getr_depth(24, v), sum[1] += getg_depth(24, v);
                    sum[2] += getb_depth(24, v);
                }
            const double n = static_cast<double>(bmp->w) * bmp->h;
            EXPECT_GT(sum[0] / n, 10.0);    // a dark sky with red and blue gas
            EXPECT_LT(sum[0] / n, 120.0);
            EXPECT_GT(sum[2] / n, sum[1] / n);
        }
        destroy_bitmap(bmp);
    }
    for (int i = 0; i < 100; ++i) {
        char name[24];
        std::snprintf(name, sizeof name, "TURN/SHIP%03d.TGA", i);
        std::FILE* f = std::fopen(data_path(name).c_str(), "rb");
        EXPECT_NE(f, nullptr) << name;
        if (f)
            std::fclose(f);
    }
}

// A new user's first frame: no backdrop (none was chosen, so none can be missing), the bitmap
// object starts as SHIP.TGA and is found, and SHIP.TGA named as BACKDROP is found too; with FILE
// SEARCH, TURN/SHIP.TGA follows the turning sequence frame by frame.
TEST(SamplePictures, FirstFrameOfANewUserFindsThem)
{
    headless_start(640, 32);
    ASSERT_FALSE(enter_temp_dir().empty());
    ASSERT_TRUE(copy_data_file("SHIP.TGA"));
    std::filesystem::create_directory("TURN");
    ASSERT_TRUE(copy_data_file("TURN/SHIP012.TGA"));
    EXPECT_STREQ(S(S_BACKDROP), "");
    EXPECT_STREQ(S(S_BITMAP_FILE), "SHIP.TGA");
    I(I_WIDTH) = 640;
    I(I_HEIGHT) = 480;
    R(R_PIXELS_PER_DEGREE) = 10.0;
    I(I_BITMAP_X_CENTRE) = 320;  // the bitmap object above the backdrop
    I(I_BITMAP_Y_CENTRE) = 100;
    R(R_BITMAP_X_SCALE) = R(R_BITMAP_Y_SCALE) = 1.0;
    R(R_BITMAP_DISTANCE) = 50.0;
    R(R_BITMAP_LIGHTING) = 1.0;
    params.frame_ranges[MENU_BITMAP] = {0, 20};
    insert_object(MENU_BITMAP);

    auto lit_pixels = [](int x0, int y0, int w, int h) {
        int n = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) {
                const uint8_t* p = frame_image->line[y] + 3 * x;
                n += p[0] + p[1] + p[2] > 60;
            }
        return n;
    };
    I(I_THIS_FRAME) = 0;
    ASSERT_EQ(generate_frame(RENDER_TO_IMAGE), 0);
    EXPECT_EQ(lit_pixels(272, 202, 96, 76), 0);     // no backdrop
    EXPECT_GT(lit_pixels(272, 62, 96, 76), 500);    // the bitmap object
    std::strcpy(S(S_BACKDROP), "SHIP.TGA");
    ASSERT_EQ(generate_frame(RENDER_TO_IMAGE), 0);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->w, 96);
    EXPECT_GT(lit_pixels(272, 202, 96, 76), 500);   // the backdrop, centred in the frame
    EXPECT_GT(lit_pixels(272, 62, 96, 76), 500);    // the bitmap object
    EXPECT_EQ(lit_pixels(0, 0, 200, 60), 0);

    clear_objects();
    std::strcpy(S(S_BITMAP_FILE), "TURN/SHIP.TGA");
    T(T_BITMAP_FILE_SEARCH) = 1;  // FILE SEARCH
    insert_object(MENU_BITMAP);
    I(I_THIS_FRAME) = 12;
    ASSERT_EQ(generate_frame(RENDER_TO_IMAGE), 0);
    EXPECT_STREQ(picture_name, "TURN/SHIP012.TGA");
    EXPECT_EQ(picture->w, 124);
}

}  // namespace

// High quality: a picture scaled up (1.6 times, as the demo's station) is filtered between its
// pixels, and its black background never darkens its edge: every pixel it touches lies between
// the frame's colour and the picture's.  The specified renderer leaves a dark fringe there.
TEST_F(BitmapTest, HighQualityScalingUpLeavesNoDarkFringe)
{
    const Rgb panel{230, 220, 200};
    std::vector<Rgb> pixels(36, {0, 0, 0});   // a 6x6 picture: black round a 4x4 panel
    for (int y = 1; y < 5; ++y)
        for (int x = 1; x < 5; ++x)
            pixels[static_cast<size_t>(y * 6 + x)] = panel;
    true_picture(24, 6, 6, pixels);
    R(R_BITMAP_X_SCALE) = R(R_BITMAP_Y_SCALE) = 1.6;
    I(I_BITMAP_X_CENTRE) = 100;
    I(I_BITMAP_Y_CENTRE) = 101;   // edges between pixels
    auto darkest_under = [&](bool fine) {
        fill_frame(BACK);
        last = prepare_bitmap(loaded_picture_view());
        if (fine)
            render_bitmap_fine(last, frame_target(RENDER_TO_IMAGE));
        else
            render_bitmap(last, frame_target(RENDER_TO_IMAGE));
        int darkest = 255, changed = 0;
        for (int y = 90; y < 112; ++y)
            for (int x = 90; x < 112; ++x) {
                const Rgb p = frame_at(x, y);
                if (p == BACK)
                    continue;
                ++changed;
                // Below both the frame's and the panel's channel: the fringe.
                darkest = std::min({darkest, p.r - std::min(BACK.r, panel.r),
                                    p.g - std::min(BACK.g, panel.g), p.b - std::min(BACK.b, panel.b)});
            }
        EXPECT_GT(changed, 30);
        return darkest;
    };
    EXPECT_LT(darkest_under(false), -20);   // the specified picture's dark fringe
    EXPECT_GE(darkest_under(true), 0);
    // Inside, the panel's own colour; outside the picture's black, the frame untouched.
    EXPECT_EQ(frame_at(100, 101), panel);
    EXPECT_EQ(frame_at(93, 101), BACK);
    EXPECT_EQ(frame_at(100, 94), BACK);
    // Between pixels of differing colour the filter blends: no step from one to the next.
    std::vector<Rgb> stripes(16, {0, 0, 0});
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            stripes[static_cast<size_t>(y * 4 + x)] = x < 2 ? Rgb{200, 40, 40} : Rgb{40, 40, 200};
    true_picture(24, 4, 4, stripes);
    R(R_BITMAP_X_SCALE) = R(R_BITMAP_Y_SCALE) = 4.0;
    fill_frame(BACK);
    last = prepare_bitmap(loaded_picture_view());
    render_bitmap_fine(last, frame_target(RENDER_TO_IMAGE));
    const Rgb middle = frame_at(100, 100);   // on the boundary between the two columns
    EXPECT_GT(middle.r, 60);
    EXPECT_LT(middle.r, 180);
}

// High quality, supersampled: a frame pixel all of whose samples read solid picture pixels is read
// once over its span, and one whose samples all read clear ones is left alone.  Over a picture of
// linear ramps (where the mean of a pixel's bilinear samples is the reading at its middle) with a
// clear border and a clear gap, the samples drawn are those every sample drawn on its own draws,
// and each frame pixel's mean is theirs to within a level, for each K, and scaled down as well as
// up.
TEST_F(BitmapTest, HighQualitySupersampledPixelsReadOnceMatchTheirSamples)
{
    constexpr int W = 24, H = 16;
    std::vector<Rgb> pixels(static_cast<size_t>(W * H), {0, 0, 0});
    for (int y = 2; y < H - 2; ++y)
        for (int x = 2; x < W - 2; ++x)
            if (!(x >= 10 && x < 12 && y >= 6 && y < 9))   // the gap
                pixels[static_cast<size_t>(y * W + x)] = {20 + 9 * x, 30 + 12 * y, 200 - 4 * x - 3 * y};
    true_picture(24, W, H, pixels);
    I(I_BITMAP_X_CENTRE) = 203;
    I(I_BITMAP_Y_CENTRE) = 157;
    struct Case { int k; double scale; };
    for (const Case c : {Case{2, 1.6}, Case{3, 1.6}, Case{4, 1.6}, Case{2, 5.0}, Case{3, 0.3}}) {
        SCOPED_TRACE(::testing::Message() << "K " << c.k << " scale " << c.scale);
        R(R_BITMAP_X_SCALE) = R(R_BITMAP_Y_SCALE) = c.scale * c.k;
        auto drawn = [&](int samples) {
            fill_frame(BACK);
            last = prepare_bitmap(loaded_picture_view());
            last.samples = samples;
            render_bitmap_fine(last, frame_target(RENDER_TO_IMAGE));
            return frame_bytes();
        };
        const std::vector<uint8_t> each = drawn(1), once = drawn(c.k);
        const int k = c.k, row = 3 * frame_image->w;
        int drawn_samples = 0;
        for (int y = 0; y < frame_image->h; ++y)
            for (int x = 0; x < frame_image->w; ++x) {
                const size_t at = static_cast<size_t>(y * row + 3 * x);
                const bool by_each = each[at] != BACK.b || each[at + 1] != BACK.g || each[at + 2] != BACK.r;
                const bool by_once = once[at] != BACK.b || once[at + 1] != BACK.g || once[at + 2] != BACK.r;
                ASSERT_EQ(by_each, by_once) << x << "," << y;
                drawn_samples += by_each;
            }
        EXPECT_GT(drawn_samples, 200);
        const PixelSumDifference d =
            pixel_sum_difference(each, once, k, frame_image->w / k - 1, frame_image->h / k - 1);
        EXPECT_LE(d.worst, k * k);   // a level of the pixel's mean
    }
}
