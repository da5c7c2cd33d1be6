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
    return static_cast<float>((a + (a >= 0 ? 0.5 : -0.5)) / 10.0 * DEG_TO_RAD);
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
        Star s = i < static_cast<int>(stars.size()) ? stars[static_cast<size_t>(i)]
                                                    : Star{0.0f, 1.5f, 255, 255, 255};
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

// Pixels of a square of side 2 * reach + 1 about (x, y) that are not black.
int lit_around(int x, int y, int reach)
{
    int n = 0;
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx)
            if (!(frame_at(x + dx, y + dy) == Rgb{0, 0, 0}))
                ++n;
    return n;
}

TEST_F(Stars, HighQualityStarsAreDiscsOfTheirSizeAndColour)
{
    const Star bright = star_at(100, 50, 255, 255, 255), faint = star_at(300, 400, 60, 40, 20),
               ruddy = star_at(500, 100, 255, 180, 120);
    write_catalogue({bright, faint, ruddy});
    EXPECT_EQ(draw_stars(RENDER_TO_IMAGE), 3);
    const std::vector<uint8_t> specified = frame_bytes();

    T(T_HIGH_QUALITY) = 1;
    clear_frame();
    EXPECT_EQ(draw_stars(RENDER_TO_IMAGE), 3);   // the same stars counted
    // The brightest is a disc of many pixels at full strength, a faint one a point.
    EXPECT_GE(lit_around(100, 50, 6), 16);
    EXPECT_LE(lit_around(300, 400, 6), 6);
    EXPECT_GE(lit_around(300, 400, 6), 1);
    int brightest = 0, faintest_peak = 0;
    for (int dy = -6; dy <= 6; ++dy)
        for (int dx = -6; dx <= 6; ++dx) {
            brightest = std::max(brightest, frame_at(100 + dx, 50 + dy).g);
            faintest_peak = std::max(faintest_peak, frame_at(300 + dx, 400 + dy).r);
            // Every pixel of a disc has its star's hue: green and blue follow red as in the
            // catalogue colour (within the truncation of each channel).
            const Rgb p = frame_at(500 + dx, 100 + dy);
            if (p.r > 20) {
                EXPECT_NEAR(p.g, p.r * 180.0 / 255.0, 1.0) << dx << "," << dy;
                EXPECT_NEAR(p.b, p.r * 120.0 / 255.0, 1.0) << dx << "," << dy;
            }
        }
    EXPECT_GE(brightest, 150);
    EXPECT_LE(faintest_peak, 60);   // no brighter than its catalogue colour
    EXPECT_GE(faintest_peak, 59);   // centred on its pixel, at its full colour

    // Away from the stars every byte is the specified picture's.
    const std::vector<uint8_t> fine = frame_bytes();
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            bool near_star = false;
            for (auto [sx, sy] : {std::pair{100, 50}, std::pair{300, 400}, std::pair{500, 100}})
                near_star |= std::abs(x - sx) <= 10 && std::abs(y - sy) <= 10;
            if (near_star)
                continue;
            const size_t cell = static_cast<size_t>(y) * static_cast<size_t>(frame_image->w) +
                                static_cast<size_t>(x);
            const size_t at = cell * 3;
            ASSERT_EQ(std::memcmp(&fine[at], &specified[at], 3), 0) << x << "," << y;
        }

    // A disc never darkens what lies beneath it, and stays inside the star rectangle.
    fill_frame(Rgb{100, 100, 100});
    I(I_SKY_END_X) = 101;
    draw_stars(RENDER_TO_IMAGE);
    for (int y = 40; y < 60; ++y)
        for (int x = 90; x < 110; ++x) {
            const Rgb p = frame_at(x, y);
            EXPECT_GE(std::min({p.r, p.g, p.b}), 100) << x << "," << y;
            if (x >= 101) {
                EXPECT_EQ(p, (Rgb{100, 100, 100})) << x << "," << y;
            }
        }
    EXPECT_GT(frame_at(99, 49).r, 100);
    T(T_HIGH_QUALITY) = 0;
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
        const int whole = static_cast<int>((cut - 2) / 12);
        for (int block = 0; block < 10; ++block) {
            for (int k = 0; k < 508 && block * 508 + k < whole; ++k)
                kept[static_cast<size_t>(k)] = block * 508 + k;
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
    const int v = static_cast<int>((1.0 - 0.5 * std::sin((5 + 20.0 * 3) / 100.0)) * 200);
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
        const int x = 320 - static_cast<int>((ra - R(R_STAR_LONGITUDE)) * 10.0);
        const int y = 240 - static_cast<int>((dec - R(R_STAR_LATITUDE)) * 10.0);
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

    // In high quality the same stars, in the same colours, and the bright ones as discs: Orion's
    // shape is there at a glance.
    T(T_HIGH_QUALITY) = 1;
    clear_frame();
    int bx = 0, by = 0, rx = 0, ry = 0;
    EXPECT_GT(draw_stars(RENDER_TO_IMAGE), 50);
    const Rgb betelgeuse = near(88.79, 7.41, &bx, &by);
    const Rgb rigel = near(78.63, -8.20, &rx, &ry);
    EXPECT_GT(betelgeuse.r, betelgeuse.b + 40);
    EXPECT_GE(rigel.b, rigel.r);
    EXPECT_GE(lit_around(bx, by, 4), 9);
    EXPECT_GE(lit_around(rx, ry, 4), 9);
    T(T_HIGH_QUALITY) = 0;
}

}  // namespace
