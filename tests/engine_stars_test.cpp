// engine_stars_test.cpp -- the star field: projection, motion, mirroring, twinkle, brightness and
// the max-blend, on small catalogues made here, and the real sky on the built catalogue.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/frame.h"
#include "engine/stars.h"
#include "model/angles.h"
#include "model/objects.h"
#include "model/params.h"
#include "platform/file_cache.h"
#include "support/frame_pixels.h"
#include "support/headless.h"

namespace {

struct Star {
    float lon, lat;
    uint8_t r, g, b;
};

// Longitude (or latitude) that puts a star at frame column (row) `target` of a 640 x 480 North
// view at 10 pixels per degree centred on 0: half a pixel inside the wanted cell, so that float
// rounding cannot move it.
float angle_for(int target, int half)
{
    const double a = half - target;   // pixels from the centre, as the projection subtracts them
    return (float)((a + (a >= 0 ? 0.5 : -0.5)) / 10.0 * DEG_TO_RAD);
}

Star star_at(int x, int y, uint8_t r, uint8_t g, uint8_t b)
{
    return {angle_for(x, 320), angle_for(y, 240), r, g, b};
}

// Writes a full catalogue of 5080 records: the given stars first, every other record parked near
// the pole, far outside the frame.
void write_catalogue(const std::vector<Star>& stars)
{
    FILE* f = std::fopen("starcats.bin", "wb");
    ASSERT_NE(f, nullptr);
    const uint8_t count[2] = {0xd8, 0x13};   // 5080
    std::fwrite(count, 1, 2, f);
    for (int i = 0; i < 5080; ++i) {
        Star s = i < (int)stars.size() ? stars[i] : Star{0.0f, 1.5f, 255, 255, 255};
        uint8_t rec[12];
        std::memcpy(rec, &s.lon, 4);
        std::memcpy(rec + 4, &s.lat, 4);
        rec[8] = s.r, rec[9] = s.g, rec[10] = s.b, rec[11] = 0;
        std::fwrite(rec, 1, 12, f);
    }
    std::fclose(f);
}

std::vector<std::pair<int, int>> lit_pixels()
{
    std::vector<std::pair<int, int>> out;
    for (int y = 0; y < frame_height(); ++y)
        for (int x = 0; x < frame_width(); ++x)
            if (!(frame_at(x, y) == Rgb{0, 0, 0}))
                out.push_back({x, y});
    return out;
}

class Stars : public ::testing::Test {
protected:
    void SetUp() override
    {
        headless_start(640);
        enter_temp_dir();
        I(I_WIDTH) = 640, I(I_HEIGHT) = 480;
        I(I_SKY_START_X) = 0, I(I_SKY_START_Y) = 0, I(I_SKY_END_X) = 640, I(I_SKY_END_Y) = 480;  // the whole frame
        I(I_STARS_ENABLE) = 1;                            // North
        T(T_STAR_CALC) = 0;                               // plain projection
        R(R_PIXELS_PER_DEGREE) = 10.0, R(R_ASPECT_RATIO) = 1.0;  // 10 pixels per degree, square pixels
        R(R_STAR_BRIGHTNESS) = 1.0, R(R_STAR_TWINKLE) = 0.0;  // no brightening, no twinkle
        R(R_STAR_LONGITUDE) = R(R_STAR_LATITUDE) = R(R_STAR_LONG_INC) = R(R_STAR_LAT_INC) = 0.0;
        I(I_THIS_FRAME) = 0;
        object_start_frame = 0;
    }
    void clear_frame() { clear_to_color(frame_image, 0); }
};

TEST_F(Stars, ColourBrightnessAndMaxBlend)
{
    write_catalogue({star_at(100, 50, 200, 100, 50), star_at(300, 400, 120, 200, 90)});
    // Brightness 1 without twinkle keeps the catalogue colour exactly.
    EXPECT_EQ(draw_stars(RENDER_TO_IMAGE), 2);
    EXPECT_EQ(frame_at(100, 50), (Rgb{200, 100, 50}));

    // BRIGHTNESS 2 doubles it with each channel capped at 255.
    clear_frame();
    R(R_STAR_BRIGHTNESS) = 2.0;
    draw_stars(RENDER_TO_IMAGE);
    EXPECT_EQ(frame_at(100, 50), (Rgb{255, 200, 100}));

    // Over a grey background a star only raises the channels it is brighter in.
    clear_frame();
    R(R_STAR_BRIGHTNESS) = 1.0;
    plot_frame_pixel(300, 400, 180, 180, 180);
    draw_stars(RENDER_TO_IMAGE);
    EXPECT_EQ(frame_at(300, 400), (Rgb{180, 200, 180}));
}

// The catalogue is kept between frames while its file is unchanged; an edited catalogue (same
// size) is drawn from the next frame on.
TEST_F(Stars, KeptCatalogueFollowsAnEditedFile)
{
    write_catalogue({star_at(100, 50, 200, 100, 50)});
    std::this_thread::sleep_for(std::chrono::nanoseconds(FRESH_FILE_NS) + std::chrono::milliseconds(20));
    for (int frame = 0; frame < 2; ++frame) {
        clear_frame();
        draw_stars(RENDER_TO_IMAGE);
        EXPECT_EQ(lit_pixels(), (std::vector<std::pair<int, int>>{{100, 50}}));
    }
    write_catalogue({star_at(300, 400, 200, 100, 50)});
    clear_frame();
    draw_stars(RENDER_TO_IMAGE);
    EXPECT_EQ(lit_pixels(), (std::vector<std::pair<int, int>>{{300, 400}}));
}

// A catalogue cut short, at a record's end or inside one: the whole records before the cut are
// drawn, and the blocks past it draw again what the block buffer kept (from this frame or, when
// not even one block is whole, from the frame before), never a part of a record.
TEST_F(Stars, ShortCatalogueDrawsItsWholeRecordsOnly)
{
    std::vector<Star> stars;
    for (int i = 0; i < 5080; ++i)   // every record its own pixel
        stars.push_back(star_at(20 + i % 600, 20 + (i / 600) * 4, 200, 100, 50));
    write_catalogue(stars);
    std::vector<uint8_t> full(60962);
    FILE* in = std::fopen("starcats.bin", "rb");
    ASSERT_NE(in, nullptr);
    ASSERT_EQ(std::fread(full.data(), 1, full.size(), in), full.size());
    std::fclose(in);
    const size_t cuts[] = {2 + 12 * 100, 2 + 12 * (508 * 3 + 17) + 5, 2 + 12 * 508 * 2, 2 + 7, 2};
    std::vector<int> kept(508, -1);   // the record each buffer entry holds (-1: zeros), as drawn
    for (size_t cut : cuts) {
        SCOPED_TRACE(cut);
        FILE* out = std::fopen("starcats.bin", "wb");
        ASSERT_NE(out, nullptr);
        std::fwrite(full.data(), 1, cut, out);
        std::fclose(out);
        clear_frame();
        draw_stars(RENDER_TO_IMAGE);
        std::vector<std::pair<int, int>> expected;
        const int whole = (int)((cut - 2) / 12);
        for (int block = 0; block < 10; ++block) {
            for (int k = 0; k < 508 && block * 508 + k < whole; ++k)
                kept[k] = block * 508 + k;
            for (int r : kept)
                if (r >= 0)
                    expected.push_back({20 + r % 600, 20 + (r / 600) * 4});
        }
        std::sort(expected.begin(), expected.end());
        expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
        std::sort(expected.begin(), expected.end(),
                  [](auto a, auto b) { return a.second != b.second ? a.second < b.second : a.first < b.first; });
        EXPECT_EQ(lit_pixels(), expected);
    }
}

TEST_F(Stars, TwinkleFollowsTheRecordIndexAndFrame)
{
    std::vector<Star> stars(6, Star{0.0f, 1.5f, 0, 0, 0});
    stars[5] = star_at(200, 200, 200, 200, 200);   // record 5 of block 0
    write_catalogue(stars);
    R(R_STAR_TWINKLE) = 0.5;
    I(I_THIS_FRAME) = 3;
    R(R_STAR_LONG_INC) = 0.0;
    draw_stars(RENDER_TO_IMAGE);
    const int v = (int)((1.0 - 0.5 * std::sin((5 + 20.0 * 3) / 100.0)) * 200);
    EXPECT_EQ(frame_at(200, 200), (Rgb{v, v, v}));
}

TEST_F(Stars, MotionWrapAndSouthMirror)
{
    write_catalogue({star_at(330, 100, 255, 255, 255)});
    R(R_STAR_LONG_INC) = 1.0;  // one degree a frame: 10 pixels
    struct Case { int view, frame, x, y; };
    static const Case cases[] = {
        {1, 0, 330, 100},
        {1, 1, 340, 100},    // North moves right
        {1, 2, 350, 100},
        {1, 360, 330, 100},  // a full turn later, 3600 pixels on, the same place
        {2, 0, 310, 380},    // South: mirrored about the centre in both directions
        {2, 1, 300, 380},    //        and moving left
    };
    for (const Case& c : cases) {
        clear_frame();
        I(I_STARS_ENABLE) = c.view;
        I(I_THIS_FRAME) = c.frame;
        EXPECT_EQ(draw_stars(RENDER_TO_IMAGE), 1) << "view " << c.view << " frame " << c.frame;
        auto lit = lit_pixels();
        ASSERT_EQ(lit.size(), 1u);
        EXPECT_EQ(lit[0], std::make_pair(c.x, c.y)) << "view " << c.view << " frame " << c.frame;
    }
}

TEST_F(Stars, RectangleEdges)
{
    write_catalogue({star_at(639, 10, 255, 255, 255), star_at(10, 479, 255, 255, 255),
                     star_at(638, 478, 255, 255, 255)});
    // The rectangle reaching past the frame is cut to its last column and row, which themselves
    // never get a star.
    I(I_SKY_END_X) = 5000, I(I_SKY_END_Y) = 5000;
    EXPECT_EQ(draw_stars(RENDER_TO_IMAGE), 1);
    EXPECT_EQ(lit_pixels(), (std::vector<std::pair<int, int>>{{638, 478}}));

    // An empty rectangle draws nothing.
    clear_frame();
    I(I_SKY_START_X) = I(I_SKY_END_X) = 300;
    EXPECT_EQ(draw_stars(RENDER_TO_IMAGE), 0);
    I(I_SKY_START_X) = 0, I(I_SKY_END_X) = 640, I(I_SKY_START_Y) = I(I_SKY_END_Y) = 7;
    EXPECT_EQ(draw_stars(RENDER_TO_IMAGE), 0);
    EXPECT_TRUE(lit_pixels().empty());
}

TEST_F(Stars, WildViewValuesDoNotEscapeTheFrame)
{
    write_catalogue({star_at(100, 100, 255, 255, 255)});
    const double values[] = {0.0, -1.0, 1e300, -1e300, std::nan("")};
    for (double v : values) {
        R(R_PIXELS_PER_DEGREE) = v, R(R_ASPECT_RATIO) = v, R(R_STAR_LONGITUDE) = v, R(R_STAR_LONG_INC) = v;
        I(I_SKY_START_X) = INT32_MIN, I(I_SKY_START_Y) = INT32_MIN, I(I_SKY_END_X) = INT32_MAX, I(I_SKY_END_Y) = INT32_MAX;
        I(I_WIDTH) = 100000, I(I_HEIGHT) = -3;
        const int n = draw_stars(RENDER_TO_IMAGE);
        EXPECT_GE(n, 0);
        EXPECT_LE(n, 5080);
    }
}

// The real catalogue: Orion with STAR LONGITUDE 84 and STAR LATITUDE 0.
class RealSky : public Stars {
protected:
    // The brightest pixel within 2 pixels of where right ascension and declination (degrees)
    // project in the plain North view.
    Rgb near(double ra, double dec, int* x_out = nullptr, int* y_out = nullptr)
    {
        const int x = 320 - (int)((ra - R(R_STAR_LONGITUDE)) * 10.0);
        const int y = 240 - (int)((dec - R(R_STAR_LATITUDE)) * 10.0);
        Rgb best{0, 0, 0};
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                Rgb p = frame_at(x + dx, y + dy);
                if (p.r + p.g + p.b > best.r + best.g + best.b) {
                    best = p;
                    if (x_out)
                        *x_out = x + dx, *y_out = y + dy;
                }
            }
        return best;
    }
};

TEST_F(RealSky, OrionIsThere)
{
    ASSERT_TRUE(copy_data_file("starcats.bin"));
    R(R_STAR_LONGITUDE) = 84.0;
    R(R_STAR_LATITUDE) = 0.0;
    for (int precise : {0, 1}) {
        clear_frame();
        T(T_STAR_CALC) = precise;
        EXPECT_GT(draw_stars(RENDER_TO_IMAGE), 50);
        int bx, by, rx, ry;
        const Rgb betelgeuse = near(88.79, 7.41, &bx, &by);
        const Rgb rigel = near(78.63, -8.20, &rx, &ry);
        const Rgb alnilam = near(84.05, -1.20);
        // Betelgeuse is red and upper left, Rigel blue-white and lower right; the belt between.
        EXPECT_GT(betelgeuse.r, 200) << "precise " << precise;
        EXPECT_GT(betelgeuse.r, betelgeuse.b + 40);
        EXPECT_GT(rigel.b, 200);
        EXPECT_GE(rigel.b, rigel.r);
        EXPECT_GT(alnilam.b, 150);
        EXPECT_LT(bx, rx);
        EXPECT_LT(by, ry);
    }
}

}  // namespace
