// Planet set-up and renderer: exact pixels at points where the arithmetic is known, lighting
// cases, map selection, and parameter values that must neither crash nor hang.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "map_fixtures.h"
#include "model/angles.h"
#include "model/map_entries.h"
#include "render/planet.h"
#include "ui/draw.h"

namespace {

constexpr int XC = 320, YC = 240;

// Palette of the fixture maps: every index its own colour, entry 0 a colour of its own.
void fill_palette(uint8_t pal[256][3])
{
    for (int i = 0; i < 256; ++i) {
        pal[i][0] = static_cast<uint8_t>(i * 5);
        pal[i][1] = static_cast<uint8_t>(255 - i * 3);
        pal[i][2] = static_cast<uint8_t>(i * 11);
    }
    pal[0][0] = 200;
    pal[0][1] = 100;
    pal[0][2] = 50;
}

// Entry 0: an 8 x 4 globe whose cell (c, r) holds 1 + c + 8r, except cell (0, 2), which holds 0.
// Entry 1: a 64 x 4 face map whose cell (c, r) holds 100 + c / 16 (four stripes).
void write_fixture()
{
    FixtureEntry globe{"Tiny", 2, 0, 40, 41, 1, 8, 4, {}, {}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 8; ++c)
            globe.cells.push_back(static_cast<uint8_t>(1 + c + 8 * r));
    globe.cells[2 * 8 + 0] = 0;
    fill_palette(globe.palette);
    FixtureEntry face{"Face", 2, 0, 40, 41, 0, 64, 4, {}, {}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 64; ++c)
            face.cells.push_back(static_cast<uint8_t>(100 + c / 16));
    fill_palette(face.palette);
    write_map_file("tiny.top", {globe, face}, 2);
    ASSERT_TRUE(use_map_file("./tiny.top"));
}

uint8_t fixture_colour(int index, int channel)
{
    uint8_t pal[256][3];
    fill_palette(pal);
    return pal[index][channel];
}

Rgb scaled(int index, double p)
{
    auto ch = [&](int c) {
        int v = static_cast<int>(p * fixture_colour(index, c));
        return v > 255 ? 255 : v;
    };
    return Rgb{ch(0), ch(1), ch(2)};
}

class PlanetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame_setup();
        write_fixture();
        I(I_PLANET_X_CENTRE) = XC;
        I(I_PLANET_Y_CENTRE) = YC;
        R(R_PLANET_DIAMETER) = 100;     // DIAMETER
        R(R_PLANET_OBLATE_RATIO) = 1.0;    // OBLATE RATIO
        R(R_PLANET_POLAR_ANGLE) = 90;     // POLAR ANGLE: pole up
        R(R_PLANET_PHASE) = 180;    // PHASE: full
        R(R_PLANET_LATITUDE) = 0;      // LATITUDE
        R(R_PLANET_ROTATION_INIT) = 22.5;   // ROTATION INIT: half a column of the 8-column map
        R(R_PLANET_ROTATION_INC) = 0;      // ROTATION INC
        R(R_PLANET_SHADING) = 1.0;    // SHADING
        R(R_PLANET_BACKLIGHT) = 0.0;    // BACKLIGHT
        R(R_PLANET_LIGHTING_LIMIT) = 1.0;    // LIGHTING LIMIT
        T(T_PHASE_ADJUST) = 0;       // PHASE ADJUST
        for (int i = 0; i < 256; ++i) {
            defaults_map_palette[i][0] = static_cast<uint8_t>(i);
            defaults_map_palette[i][1] = static_cast<uint8_t>(i / 2);
            defaults_map_palette[i][2] = 90;
        }
    }

    void draw(int number, int flags = RENDER_TO_IMAGE)
    {
        setup = set_up_planet(number, library_colour);
        render_planet(setup, frame_target(flags));
    }

    PlanetSetup setup{};   // the last set-up made by draw

    // Pixels inside the planet's box that the renderer wrote.
    int drawn_pixels()
    {
        int n = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                n += !(frame_at(x, y) == Rgb{0, 0, 0});
        return n;
    }
};

TEST_F(PlanetTest, CentreShowsTheMapColumnOfTheRotation)
{
    // At the centre the view meets latitude 0 (row 2 of 4) and longitude 0, moved by the
    // rotation: ROTATION INIT 22.5 + 45 j lands in column j (45 degrees a column).
    for (int j = 1; j < 8; ++j) {
        R(R_PLANET_ROTATION_INIT) = 22.5 + 45.0 * j;
        clear_to_color(frame_image, 0);
        draw(0);
        EXPECT_EQ(frame_at(XC, YC), scaled(1 + j + 16, 1.0)) << "column " << j;
    }
}

TEST_F(PlanetTest, MapIndexZeroIsDrawnThroughTheZeroSubstitute)
{
    draw(0);
    // Cell (0, 2) holds 0: drawn with entry 0's colour as it was, through index 40.
    EXPECT_EQ(frame_at(XC, YC), (Rgb{200, 100, 50}));
    EXPECT_EQ(surface_map.palette[0][0] + surface_map.palette[0][1] + surface_map.palette[0][2], 0);
    EXPECT_EQ(surface_map.palette[40][0], 200);
    // The night index takes the night grey.
    EXPECT_EQ(surface_map.palette[41][0], 8);
    EXPECT_EQ(setup.zero_sub, 40);
    EXPECT_EQ(setup.night_index, 41);
}

TEST_F(PlanetTest, RotationIncCountsFramesFromTheStartFrameAndWrapsAnyAmount)
{
    // rot = INIT - INC * (frame - START): 22.5 - (-45) * 3 = 157.5 -> column 3.
    R(R_PLANET_ROTATION_INC) = -45.0;
    I(I_THIS_FRAME) = 13;
    draw(0);
    EXPECT_EQ(frame_at(XC, YC), scaled(1 + 3 + 16, 1.0));
    // Far more than a turn: 22.5 + 1000 turns + 2 columns still lands in column 2.
    R(R_PLANET_ROTATION_INC) = -(360.0 * 1000.0 + 90.0) / 3.0;
    clear_to_color(frame_image, 0);
    draw(0);
    EXPECT_EQ(frame_at(XC, YC), scaled(1 + 2 + 16, 1.0));
    EXPECT_EQ(planet_label, std::string("P0 Tiny"));
}

TEST_F(PlanetTest, LitSideBrightnessIsClampedBetweenBacklightAndLimit)
{
    // At the centre of a full phase the shading term is SHADING exactly.
    struct Case { double shading, backlight, limit, expect; };
    const Case cases[] = {
        {0.5, 0.2, 1.0, 0.5},   // the shading term
        {0.5, 0.7, 1.0, 0.7},   // raised to BACKLIGHT
        {0.9, 0.2, 0.6, 0.6},   // cut to LIGHTING LIMIT
        {0.9, 0.8, 0.4, 0.4},   // LIGHTING LIMIT wins over BACKLIGHT
        {3.0, 0.0, 5.0, 3.0},   // above 1 saturates at 255
        {-0.5, -1.0, 1.0, 0.0}, // below 0 is black, not a wrapped-round byte
    };
    R(R_PLANET_ROTATION_INIT) = 22.5 + 45.0;   // column 1, a cell with a colour of its own
    for (const Case& c : cases) {
        R(R_PLANET_SHADING) = c.shading;
        R(R_PLANET_BACKLIGHT) = c.backlight;
        R(R_PLANET_LIGHTING_LIMIT) = c.limit;
        draw(0);
        EXPECT_EQ(frame_at(XC, YC), scaled(18, c.expect)) << c.shading << " " << c.backlight;
    }
}

TEST_F(PlanetTest, PhaseZeroLeavesAFullGlobeAtBacklight)
{
    // A plain planet (NUMBER past the listed count) is one colour: every pixel shows it at
    // BACKLIGHT.
    R(R_PLANET_PHASE) = 0;
    R(R_PLANET_BACKLIGHT) = 0.3;
    R(R_PLANET_LIGHTING_LIMIT) = 1.0;
    draw(2 + 200);
    const Rgb expect{static_cast<int>(0.3 * 200), static_cast<int>(0.3 * 100),
                     static_cast<int>(0.3 * 90)};
    int inside = 0;
    for (int y = YC - 50; y < YC + 50; ++y)
        for (int x = XC - 50; x < XC + 50; ++x) {
            Rgb c = frame_at(x, y);
            if (c == Rgb{0, 0, 0})
                continue;
            ++inside;
            ASSERT_EQ(c, expect) << x << "," << y;
        }
    EXPECT_GT(inside, 7000);   // the disc of radius 50
    EXPECT_EQ(planet_label, std::string("Colour 200"));
}

TEST_F(PlanetTest, FullPhaseIsLitButForASliverAtTheRightLimb)
{
    // LIGHTING LIMIT below BACKLIGHT tells lit (0.4) from dark (0.8) pixels apart.
    R(R_PLANET_BACKLIGHT) = 0.8;
    R(R_PLANET_LIGHTING_LIMIT) = 0.4;
    R(R_PLANET_DIAMETER) = 400;
    draw(2 + 200);   // a 512-column plain map: ppd = 512 / 360
    const double ppd = 512.0 / 360.0;
    const double a = 200.0;
    const Rgb dark{static_cast<int>(0.8 * 200), static_cast<int>(0.8 * 100),
                   static_cast<int>(0.8 * 90)};
    int dark_pixels = 0;
    for (int y = YC - 200; y < YC + 200; ++y)
        for (int x = XC - 200; x < XC + 200; ++x) {
            if (!(frame_at(x, y) == dark))
                continue;
            ++dark_pixels;
            double dy = y - YC, dx = x - XC;
            double cl = std::cos(std::asin(dy / a));
            double lon = std::asin(std::fmin(1.0, dx / (a * cl))) * 180.0 / PI;
            EXPECT_GT(lon, 90.0 - 0.55 / ppd - 1e-9) << x << "," << y;
        }
    EXPECT_LT(dark_pixels, 400);
}

TEST_F(PlanetTest, PhaseNinetyLightsTheRightHalf)
{
    R(R_PLANET_PHASE) = 90;
    R(R_PLANET_BACKLIGHT) = 0.8;
    R(R_PLANET_LIGHTING_LIMIT) = 0.4;
    draw(2 + 200);
    const Rgb lit{static_cast<int>(0.4 * 200), static_cast<int>(0.4 * 100),
                  static_cast<int>(0.4 * 90)};
    const Rgb dark{static_cast<int>(0.8 * 200), static_cast<int>(0.8 * 100),
                   static_cast<int>(0.8 * 90)};
    EXPECT_EQ(frame_at(XC + 20, YC + 10), lit);
    EXPECT_EQ(frame_at(XC - 20, YC - 10), dark);
}

TEST_F(PlanetTest, FaceMapShowsTheNightGreyAtPhaseZeroAndItsMiddleAtFullPhase)
{
    R(R_PLANET_PHASE) = 0;
    draw(1);
    for (int y = YC - 30; y < YC + 30; y += 7)
        for (int x = XC - 30; x < XC + 30; x += 7)
            ASSERT_EQ(frame_at(x, y), (Rgb{4, 4, 4})) << x << "," << y;
    // Full phase: the face faces the viewer, upright whatever POLAR ANGLE says, and the map's
    // middle stripes lie at the centre: stripe 1 just left of it, stripe 2 just right.
    R(R_PLANET_PHASE) = 180;
    R(R_PLANET_POLAR_ANGLE) = 30;
    R(R_PLANET_BACKLIGHT) = 1.0;
    clear_to_color(frame_image, 0);
    draw(1);
    EXPECT_EQ(setup.pole_deg, 90.0);
    EXPECT_EQ(frame_at(XC - 10, YC), scaled(101, 1.0));
    EXPECT_EQ(frame_at(XC + 12, YC), scaled(102, 1.0));
    EXPECT_EQ(frame_at(XC - 45, YC), scaled(100, 1.0));
    EXPECT_EQ(frame_at(XC + 45, YC), scaled(103, 1.0));
}

TEST_F(PlanetTest, FaceMapNeverShowsWhatLiesInTheStoreBeyondTheMap)
{
    // Store columns past the face map hold a colour of their own (green 0, unlike every colour
    // of the map or the night grey); near the terminator the nearest map column is shown instead.
    R(R_PLANET_BACKLIGHT) = 0.3;
    for (double oblate : {1.0, 0.8, 1.3}) {
        for (double phase = 20; phase < 360; phase += 25) {
            clear_to_color(surface_map.store, 250);
            R(R_PLANET_OBLATE_RATIO) = oblate;
            R(R_PLANET_PHASE) = phase;
            const PlanetSetup p = set_up_planet(1, library_colour);
            surface_map.palette[250][0] = 255;
            surface_map.palette[250][1] = 0;
            surface_map.palette[250][2] = 255;
            clear_to_color(frame_image, 0);
            render_planet(p, frame_target(RENDER_TO_IMAGE));
            for (int y = YC - 65; y <= YC + 65; ++y)
                for (int x = XC - 65; x <= XC + 65; ++x) {
                    Rgb c = frame_at(x, y);
                    ASSERT_FALSE(c.g == 0 && c.r > 0) << oblate << " " << phase << " " << x << "," << y;
                }
        }
    }
}

TEST_F(PlanetTest, BoxFollowsThePolarAngle)
{
    // The set-up alone gives the size PREVIEW DEBUG shows before the planet is drawn.
    R(R_PLANET_DIAMETER) = 100;
    R(R_PLANET_OBLATE_RATIO) = 1.5;
    R(R_ASPECT_RATIO) = 1.2;
    PlanetSetup p = set_up_planet(0, library_colour);
    EXPECT_EQ(p.plot_width, static_cast<int>(150 * 1.2));
    EXPECT_EQ(p.plot_height, 100);
    // Pole along the x axis: about DIAMETER * ASPECT wide and the equatorial diameter high.
    for (double polar : {0.0, 180.0}) {
        R(R_PLANET_POLAR_ANGLE) = polar;
        p = set_up_planet(0, library_colour);
        EXPECT_NEAR(p.plot_width, 100 * 1.2, 2.0) << polar;
        EXPECT_NEAR(p.plot_height, 150, 2.0) << polar;
    }
}

TEST_F(PlanetTest, TinyDiameterDrawsATwoRowBox)
{
    for (double d : {0.0, 1.0, -5.0}) {
        R(R_PLANET_DIAMETER) = d;
        clear_to_color(frame_image, 0);
        draw(0);
        EXPECT_EQ(setup.diam, 2.0);
        EXPECT_EQ(setup.plot_height, 2);
        EXPECT_FALSE(frame_at(XC, YC) == (Rgb{0, 0, 0}));
        EXPECT_LE(drawn_pixels(), 4);
    }
}

TEST_F(PlanetTest, NumberPastTheTableGivesAPlainPlanetAndBadValuesDrawSafely)
{
    // A NUMBER far past the table: a plain planet of the last palette colour.
    draw(1000000000);
    EXPECT_EQ(surface_map.full_globe, 1);
    EXPECT_EQ(surface_map.width, 512);
    // A NUMBER inside the listed count but the entry selection clamps; a negative one too.
    EXPECT_EQ(select_map_entry(7), 2);
    EXPECT_EQ(surface_map.width, 64);
    EXPECT_EQ(select_map_entry(-3), 2);
    EXPECT_EQ(surface_map.width, 8);
    EXPECT_EQ(check_surface_map_state(), 0);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case { double diameter, oblate, polar, phase, rot_inc; int number; };
    const Case cases[] = {
        {1e9, 1.0, 90, 180, 0, 0},       {1e9, 1.0, 45, 180, 0, 0},
        {nan, 1.0, 90, 180, 0, 0},       {100, nan, 90, 180, 0, 0},
        {100, 0.0, 90, 180, 0, 0},       {100, 0.3, 45, 120, 0, 1},
        {100, 1.0, nan, nan, nan, 0},    {100, 1.0, 90, 1e300, 1e300, 0},
        {300, -2.0, 10, 180, 0, -7},     {100, 1.0, 90, 180, 0, 2147483647},
    };
    for (const Case& c : cases) {
        R(R_PLANET_DIAMETER) = c.diameter;
        R(R_PLANET_OBLATE_RATIO) = c.oblate;
        R(R_PLANET_POLAR_ANGLE) = c.polar;
        R(R_PLANET_PHASE) = c.phase;
        R(R_PLANET_ROTATION_INC) = c.rot_inc;
        draw(c.number, RENDER_TO_IMAGE | RENDER_TO_DISPLAY);
    }
    // A frame size past the frame image is cut to it.
    I(I_WIDTH) = 100000;
    I(I_HEIGHT) = -3;
    R(R_PLANET_DIAMETER) = 1e9;
    draw(0);
    EXPECT_EQ(check_surface_map_state(), 0);
}

TEST_F(PlanetTest, FlagsChooseTheFrameImageTheScreenOrBoth)
{
    BITMAP* screen_bitmap = headless_screen();
    clear_to_color(screen_bitmap, 0);
    T(T_PREVIEW_RGB) = 1;   // PREVIEW RGB
    R(R_PLANET_ROTATION_INIT) = 22.5 + 45.0;
    draw(0, RENDER_TO_DISPLAY);
    EXPECT_EQ(frame_at(XC, YC), (Rgb{0, 0, 0}));
    const Rgb c = scaled(18, 1.0);
    EXPECT_EQ(getpixel(screen_bitmap, XC, YC), makecol(c.r, c.g, c.b));
    clear_to_color(screen_bitmap, 0);
    draw(0, RENDER_TO_IMAGE);
    EXPECT_EQ(frame_at(XC, YC), c);
    EXPECT_EQ(getpixel(screen_bitmap, XC, YC), 0);
    // Grey preview: the channels' integer mean.
    T(T_PREVIEW_RGB) = 0;
    draw(0, RENDER_TO_DISPLAY);
    const int grey = (c.r + c.g + c.b) / 3;
    EXPECT_EQ(getpixel(screen_bitmap, XC, YC), makecol(grey, grey, grey));
}

TEST_F(PlanetTest, PhaseAdjustShiftsThePhaseByTheDistanceFromTheFrameCentre)
{
    // 100 pixels right of the centre at 10 pixels a degree: PHASE 180 - 10.
    I(I_PLANET_X_CENTRE) = XC + 100;
    T(T_PHASE_ADJUST) = 1;
    EXPECT_NEAR(set_up_planet(0, library_colour).phase_rad, (170.0 - 90.0) * DEG_TO_RAD, 1e-12);
}

}  // namespace
