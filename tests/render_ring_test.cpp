// Ring renderer: the two passes round a planet, the shadow, the image types with and without
// SUBPIXELLATION, the opacity blend, rotation by the absolute frame, and unsafe values.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "map_fixtures.h"
#include "model/angles.h"
#include "model/objects.h"
#include "render/planet.h"
#include "render/ring.h"

namespace {

constexpr int XC = 320, YC = 240;
constexpr int RINGS = 3;   // ring table: profile, face-on, an unknown type

// Entry 0: a planet.  Entry 1: a 16 x 8 profile, cell (c, r) = 10 + c, bright and different by
// column.  Entry 2: a 64 x 64 face-on image, cell (c, r) = c + 64 (r mod 4), red 4c and green
// 60 (r mod 4).  Entry 3: type 16, all white.
void write_fixture()
{
    FixtureEntry globe{"Globe", 2, 0, 0, 1, 1, 8, 4, std::vector<uint8_t>(32, 5), {}};
    for (int i = 0; i < 256; ++i)
        globe.palette[i][0] = globe.palette[i][1] = globe.palette[i][2] = 120;
    FixtureEntry profile{"Prof", 14, 0, 0, 0, 0, 16, 8, {}, {}};
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 16; ++c)
            profile.cells.push_back(static_cast<uint8_t>(10 + c));
    for (int i = 0; i < 256; ++i) {
        profile.palette[i][0] = static_cast<uint8_t>(i * 9);
        profile.palette[i][1] = 200;
        profile.palette[i][2] = static_cast<uint8_t>(255 - i * 5);
    }
    FixtureEntry face{"Flat", 15, 0, 0, 0, 0, 64, 64, {}, {}};
    for (int r = 0; r < 64; ++r)
        for (int c = 0; c < 64; ++c)
            face.cells.push_back(static_cast<uint8_t>(c + 64 * (r % 4)));
    for (int i = 0; i < 256; ++i) {
        face.palette[i][0] = static_cast<uint8_t>(4 * (i % 64));
        face.palette[i][1] = static_cast<uint8_t>(60 * (i / 64));
        face.palette[i][2] = 0;
    }
    FixtureEntry other{"Other", 16, 0, 0, 0, 0, 4, 4, std::vector<uint8_t>(16, 255), {}};
    std::memset(other.palette, 255, sizeof other.palette);
    write_map_file("rings.top", {globe, profile, face, other}, 1);
    ASSERT_TRUE(use_map_file("./rings.top"));
}

class RingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame_setup();
        write_fixture();
        for (int i = 0; i < 256; ++i) {
            defaults_map_palette[i][0] = static_cast<uint8_t>(i);
            defaults_map_palette[i][1] = static_cast<uint8_t>(i / 2);
            defaults_map_palette[i][2] = 90;
        }
        // The planet a locked ring reads.
        I(I_PLANET_X_CENTRE) = XC;
        I(I_PLANET_Y_CENTRE) = YC;
        R(R_PLANET_DIAMETER) = 100;
        R(R_PLANET_OBLATE_RATIO) = 1.0;
        R(R_PLANET_POLAR_ANGLE) = 90;
        R(R_PLANET_PHASE) = 180;
        R(R_PLANET_LATITUDE) = 30;
        R(R_PLANET_ROTATION_INIT) = 0;
        R(R_PLANET_ROTATION_INC) = 0;
        // The ring: a plain ring of colour 255 (255, 127, 90), twice the planet's width.
        I(I_RING_NUMBER) = RINGS + 255;
        I(I_RING_WIDTH) = 200;
        I(I_RING_HEIGHT) = 100;
        I(I_RING_X_CENTRE) = XC;
        I(I_RING_Y_CENTRE) = YC;
        R(R_RING_ROTATION_INIT) = 0;
        R(R_RING_ROTATION_INC) = 0;
        R(R_RING_LIGHTING_LIMIT) = 1.0;
        T(T_PLANET_SHADOW) = 0;
        T(T_SUBPIXELLATION) = 0;
    }

    // The planet set-up a locked ring is drawn round.
    void prepare() { planet = set_up_planet(0, library_colour); }

    void locked_pass(RingPass pass) { render_ring(set_up_ring(pass, planet), frame_target(RENDER_TO_IMAGE)); }

    void both_passes()
    {
        locked_pass(RING_LOCKED_BEHIND);
        locked_pass(RING_LOCKED_FRONT);
    }

    void free_ring() { render_ring(set_up_ring(RING_FREE, planet), frame_target(RENDER_TO_IMAGE)); }

    PlanetSetup planet{};   // set by prepare

    bool drawn(int x, int y) { return !(frame_at(x, y) == Rgb{0, 0, 0}); }
};

TEST_F(RingTest, LockedRingDrawsTheFarHalfFirstAndTheOrderFlipsBelowTheEquator)
{
    struct Case { double latitude; int first_dy; };
    // In-plane y >= 0 lies above the centre on the screen; RH = sin(30) * 200 = 100, q = 2, so
    // 40 pixels off the centre is 80 of the ring's 100-pixel radius: inside the coloured band.
    const Case cases[] = {{30.0, -40}, {-30.0, 40}};
    for (const Case& c : cases) {
        R(R_PLANET_LATITUDE) = c.latitude;
        clear_to_color(frame_image, 0);
        prepare();
        const RingHalf behind = c.latitude > 0 ? RING_UPPER_HALF : RING_LOWER_HALF;
        const RingHalf front = c.latitude > 0 ? RING_LOWER_HALF : RING_UPPER_HALF;
        EXPECT_EQ(set_up_ring(RING_LOCKED_BEHIND, planet).half, behind) << c.latitude;
        EXPECT_EQ(set_up_ring(RING_LOCKED_FRONT, planet).half, front) << c.latitude;
        locked_pass(RING_LOCKED_BEHIND);
        EXPECT_TRUE(drawn(XC, YC + c.first_dy)) << c.latitude;
        EXPECT_FALSE(drawn(XC, YC - c.first_dy)) << c.latitude;
        locked_pass(RING_LOCKED_FRONT);
        EXPECT_TRUE(drawn(XC, YC - c.first_dy)) << c.latitude;
    }
    // Latitude 0: the height falls back to 2 pixels (q = 100): the row at the centre is the
    // upper half's and comes first; the second pass has no row of its own.
    R(R_PLANET_LATITUDE) = 0;
    clear_to_color(frame_image, 0);
    prepare();
    locked_pass(RING_LOCKED_BEHIND);
    EXPECT_TRUE(drawn(XC + 80, YC));
    EXPECT_FALSE(drawn(XC + 80, YC - 1));
    locked_pass(RING_LOCKED_FRONT);
    EXPECT_FALSE(drawn(XC + 80, YC + 1));
}

TEST_F(RingTest, LockedRingOnAFaceMapTakesItsHeightFromRingHeight)
{
    // Entry 0 as a face map: rebuild the fixture with the flag off.
    FixtureEntry face{"FaceGlobe", 2, 0, 0, 1, 0, 8, 4, std::vector<uint8_t>(32, 5), {}};
    write_map_file("face.top", {face}, 1);
    ASSERT_TRUE(use_map_file("./face.top"));
    I(I_RING_NUMBER) = 0 + 255;   // no rings in this file: plain ring of colour 255
    I(I_RING_HEIGHT) = 20;        // 20 % of the equatorial diameter: 20 pixels high, q = 10
    prepare();
    both_passes();
    EXPECT_TRUE(drawn(XC, YC - 8));     // 80 of 100 in the plane
    EXPECT_FALSE(drawn(XC, YC - 11));   // past the ring's 10-pixel half height
}

TEST_F(RingTest, FreeRingIsNeverTiltedAndDrawsBothHalvesAtOnce)
{
    R(R_PLANET_POLAR_ANGLE) = 30;   // a tilted planet prepared before the ring
    prepare();
    I(I_RING_X_CENTRE) = 200;
    I(I_RING_Y_CENTRE) = 200;
    const RingSetup ring = set_up_ring(RING_FREE, planet);
    EXPECT_EQ(ring.pole_deg, 90.0);
    EXPECT_EQ(ring.eq_diam, 200.0);
    EXPECT_EQ(ring.half, RING_BOTH_HALVES);
    // The planet's set-up is its own: the ring takes nothing back into it.
    EXPECT_EQ(planet.pole_deg, 30.0);
    EXPECT_EQ(planet.eq_diam, 100.0);
    render_ring(ring, frame_target(RENDER_TO_IMAGE));
    // RW 200, RH 100: symmetric about both axes.
    for (int d : {-40, 40})
        EXPECT_TRUE(drawn(200, 200 + d)) << d;
    for (int d : {-80, 80})
        EXPECT_TRUE(drawn(200 + d, 200)) << d;
    EXPECT_FALSE(drawn(200, 200 - 52));
    // The clear inner half, to the very centre (which reads the innermost row, not the edge's).
    EXPECT_FALSE(drawn(200, 200));
    EXPECT_FALSE(drawn(201, 200));
}

// The shadow angle G of a ring pixel, as the ring renderer measures it.
double shadow_angle(const PlanetSetup& planet, double dx, double dy, double q)
{
    double az;
    angle_deg(dx, dy * q, &az);
    double g = 225.0 - (planet.phase_rad * RAD_TO_DEG + az);
    if (planet.lat_rad < 0.0)
        g = 360.0 - g;
    if (g < 0.0)
        g += 360.0;
    if (g > 360.0)
        g -= 360.0;
    return g;
}

TEST_F(RingTest, ShadowFallsOnlyWhereTheAngleLiesBetweenZeroAndNinety)
{
    T(T_PLANET_SHADOW) = 1;
    for (double phase : {135.0, 60.0, 200.0}) {
        R(R_PLANET_PHASE) = phase;
        clear_to_color(frame_image, 0);
        prepare();
        both_passes();
        int shadowed = 0;
        for (int y = YC - 50; y <= YC + 50; ++y)
            for (int x = XC - 100; x <= XC + 100; ++x) {
                Rgb c = frame_at(x, y);
                if (c == Rgb{0, 0, 0} || c.r > 10)
                    continue;
                ++shadowed;
                double g = shadow_angle(planet, x - XC, YC - y, 2.0);
                ASSERT_GT(g, 0.0) << phase << " at " << x << "," << y;
                ASSERT_LT(g, 90.0) << phase << " at " << x << "," << y;
            }
        EXPECT_GT(shadowed, 50) << phase;
    }
    // A free ring has no planet to cast one.
    clear_to_color(frame_image, 0);
    free_ring();
    for (int x = XC - 99; x < XC + 100; ++x)
        for (int y = YC - 49; y < YC + 50; ++y)
            ASSERT_FALSE(drawn(x, y) && frame_at(x, y).r <= 10) << x << "," << y;
}

TEST_F(RingTest, ClearCellsLetTheFrameThroughEvenInShadow)
{
    // Colour 70 is the clear index of a plain ring: the ring is invisible.  Type 16 has no
    // reading at all: clear too.
    T(T_PLANET_SHADOW) = 1;
    R(R_PLANET_PHASE) = 135;
    for (int number : {RINGS + 70, 2}) {
        I(I_RING_NUMBER) = number;
        clear_to_color(frame_image, makecol24(50, 60, 70));
        prepare();
        both_passes();
        for (int y = YC - 50; y <= YC + 50; y += 3)
            for (int x = XC - 100; x <= XC + 100; x += 3)
                ASSERT_EQ(frame_at(x, y), (Rgb{50, 60, 70})) << number << " " << x << "," << y;
    }
}

TEST_F(RingTest, OpacityIsTheBrightestChannelTimesTheLightingLimit)
{
    struct Case { double limit; };
    const Case cases[] = {{1.0}, {0.5}, {0.0}, {2.0}, {-1.0}};
    for (const Case& c : cases) {
        R(R_RING_LIGHTING_LIMIT) = c.limit;
        clear_to_color(frame_image, makecol24(100, 100, 100));
        free_ring();
        double t = 1.0 - c.limit * 255 / 256.0;
        t = t < 0 ? 0 : t > 1 ? 1 : t;
        auto ch = [&](int ring) {
            int v = static_cast<int>((1 - t) * ring) + static_cast<int>(t * 100);
            return v > 255 ? 255 : v;
        };
        EXPECT_EQ(frame_at(XC + 80, YC), (Rgb{ch(255), ch(127), ch(90)})) << c.limit;
    }
}

TEST_F(RingTest, FaceOnImageAveragesAWindowOfAtMostTwentyFiveCellsAndAHundredCells)
{
    // A 2-pixel face-on ring of a 64-cell image: 32 cells a pixel.  At the centre the first
    // sample is cell (32, 32); the second lies 0.95 pixels right and down: (62, 62).
    I(I_RING_NUMBER) = 1;
    I(I_RING_WIDTH) = 2;
    I(I_RING_HEIGHT) = 2;
    free_ring();
    // One cell: red 128, green 0; opacity 128 / 256.
    EXPECT_EQ(frame_at(XC, YC), (Rgb{64, 0, 0}));
    // Columns 32..56 and rows 32..35 reach the hundred cells: red 4 * 44, green 90 on average.
    T(T_SUBPIXELLATION) = 1;
    clear_to_color(frame_image, 0);
    free_ring();
    const double alpha = 176 / 256.0;
    EXPECT_EQ(frame_at(XC, YC),
              (Rgb{static_cast<int>(alpha * 176), static_cast<int>(alpha * 90), 0}));
}

TEST_F(RingTest, ProfileWithSubpixellationIsClearWhereTheSecondSampleLeavesTheRing)
{
    I(I_RING_NUMBER) = 0;
    I(I_RING_WIDTH) = 100;   // a flat circle of radius 50: q = 1
    I(I_RING_HEIGHT) = 100;
    free_ring();
    // (35, -35) in the plane: 49.5 from the centre, inside; its second sample (35.95, -35.95)
    // is 50.8 out, past the edge.
    EXPECT_TRUE(drawn(XC + 35, YC + 35));
    T(T_SUBPIXELLATION) = 1;
    clear_to_color(frame_image, 0);
    free_ring();
    EXPECT_FALSE(drawn(XC + 35, YC + 35));
    EXPECT_TRUE(drawn(XC + 20, YC + 20));
}

TEST_F(RingTest, RotationFollowsTheAbsoluteFrameNumber)
{
    I(I_RING_NUMBER) = 0;
    R(R_RING_ROTATION_INC) = 45.0;   // degrees a frame
    auto picture = [&](int frame, int start) {
        I(I_THIS_FRAME) = frame;
        object_start_frame = start;
        clear_to_color(frame_image, 0);
        free_ring();
        std::vector<Rgb> row;
        for (int x = XC - 99; x < XC + 100; ++x)
            row.push_back(frame_at(x, YC - 20));
        return row;
    };
    const std::vector<Rgb> a = picture(10, 10);
    EXPECT_EQ(a, picture(10, 0));
    EXPECT_NE(a, picture(11, 10));
    // 8 frames of 45 degrees make a full turn.
    EXPECT_EQ(a, picture(18, 3));
}

// Supersampled in high quality, each row of a ring visits only the pixels its outlines may reach
// and leaves out those wholly in a profile's clear middle: over a frame of many colours, every
// pass of rings tilted either way, seen from above and below, with wide pixels and each K, is the
// frame the ring draws visiting every pixel of its box.
TEST_F(RingTest, SupersampledRowsVisitingTheirOutlinesDrawTheWholeBoxesFrame)
{
    struct Case { int number; double pole, lat, aspect; int k; };
    const Case cases[] = {
        {RINGS + 255, 90, 30, 1.0, 2},   {RINGS + 255, 70, 30, 1.0, 3},
        {RINGS + 255, 118, -20, 0.83, 2}, {RINGS + 255, 64, 6, 1.2, 4},
        {0, 75, 25, 1.0, 2},              {0, 100, -12, 0.9, 3},
        {1, 80, 35, 1.0, 2},              {RINGS + 255, 90, -3, 1.0, 3},
    };
    R(R_PLANET_DIAMETER) = 150;
    T(T_PLANET_SHADOW) = 1;
    const RingPass passes[] = {RING_LOCKED_BEHIND, RING_LOCKED_FRONT, RING_FREE};
    for (const Case& c : cases)
        for (RingPass pass : passes) {
            SCOPED_TRACE(::testing::Message() << "ring " << c.number << " pole " << c.pole << " lat "
                                              << c.lat << " aspect " << c.aspect << " K " << c.k
                                              << " pass " << pass);
            I(I_RING_NUMBER) = c.number;
            R(R_PLANET_POLAR_ANGLE) = c.pole;
            R(R_PLANET_LATITUDE) = c.lat;
            R(R_ASPECT_RATIO) = c.aspect;
            auto drawn = [&](bool whole_box) {
                for (int y = 0; y < frame_image->h; ++y)
                    for (int x = 0; x < frame_image->w; ++x)
                        plot_frame_pixel(x, y, (x * 7) & 255, (y * 5) & 255, (x + y) & 255);
                forget_kept_rings();
                ring_rows_visit_whole_box = whole_box;
                prepare();
                RingSetup ring = set_up_ring(pass, planet);
                ring.fine = 1;
                ring.samples = c.k;
                ring.shift = c.k % 2 == 0 ? -0.5 : 0.0;
                render_ring(ring, frame_target(RENDER_TO_IMAGE));
                ring_rows_visit_whole_box = false;
                return frame_bytes();
            };
            const std::vector<uint8_t> whole = drawn(true);
            const std::vector<uint8_t> outlined = drawn(false);
            for (int y = 0; y < frame_image->h; ++y)
                for (int x = 0; x < frame_image->w; ++x)
                    plot_frame_pixel(x, y, (x * 7) & 255, (y * 5) & 255, (x + y) & 255);
            EXPECT_NE(whole, frame_bytes());   // the ring drew
            EXPECT_EQ(whole, outlined);
        }
}

TEST_F(RingTest, UnsafeValuesNeitherCrashNorHang)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case { int number, width, height; double light, rot_inc; int lock; double lat; };
    const Case cases[] = {
        {-5, 200, 100, 1.0, 0, -1, 30},            {1000000000, 200, 100, 1.0, 0, -1, 30},
        {0, 2147483647, 100, 1.0, 0, -1, 30},      {1, 300, 0, 1.0, 0, -1, 30},
        {1, -300, -5, 1.0, 0, -1, 30},             {0, 200, 1, nan, nan, -1, 30},
        {0, 200, 100, 1.0, 1e300, -1, 30},         {1, 200, 1, 1.0, 0, 0, 0.001},
        {0, 100000, 100, 1.0, 0, 0, 89.0},         {1, 200, 100, 1.0, 0, 0, nan},
    };
    T(T_PLANET_SHADOW) = 1;
    T(T_SUBPIXELLATION) = 1;
    for (const Case& c : cases) {
        I(I_RING_NUMBER) = c.number;
        I(I_RING_WIDTH) = c.width;
        I(I_RING_HEIGHT) = c.height;
        R(R_RING_LIGHTING_LIMIT) = c.light;
        R(R_RING_ROTATION_INC) = c.rot_inc;
        R(R_PLANET_LATITUDE) = c.lat;
        R(R_PLANET_POLAR_ANGLE) = 70;
        prepare();
        const RingPass pass = c.lock < 0 ? RING_FREE : RING_LOCKED_BEHIND;
        render_ring(set_up_ring(pass, planet), frame_target(RENDER_TO_IMAGE | RENDER_TO_DISPLAY));
    }
    SUCCEED();
}

}  // namespace
