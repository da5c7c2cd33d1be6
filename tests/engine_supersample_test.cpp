// Supersampling: a planet's limb against the same disc sampled 16 x 16 here, pixels no object
// touches kept byte for byte, a star field drawn over objects, K = 1 as the specified picture,
// the same bytes with and without the screen, and the samples held within their bound.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <cstring>
#include <vector>

#include "engine/frame.h"
#include "engine/supersample.h"
#include "model/defaults.h"
#include "model/mapfile.h"
#include "model/objects.h"
#include "model/params.h"
#include "model_fixtures.h"
#include "model/project.h"
#include "ui/project_load.h"
#include "model/pixel_fields.h"
#include "model/quality.h"
#include "model/surface_map.h"
#include "support/frame_pixels.h"
#include "support/headless.h"
#include "engine/object_kinds.h"
#include "render/planet_fine.h"
#include "render/ring.h"
#include "render/planet.h"
#include "platform/row_threads.h"
#include "ui/draw.h"

namespace {

constexpr int FRAME_W = 320, FRAME_H = 240;
constexpr int PLANET_X = 150, PLANET_Y = 118;
constexpr double PLANET_DIAMETER = 101.3;   // not a whole number: the limb crosses pixels anyhow
const Rgb PLANET_COLOUR{200, 180, 160};
constexpr int MAP_INDEX = 7;

class Supersampling : public ::testing::Test {
protected:
    void SetUp() override
    {
        headless_start(640, 24);
        enter_temp_dir();
        reset_map_directory();   // no map file: the planet is drawn from the store as it stands
        override_picture_quality(-1, 0);
        std::strcpy(S(S_PROJECT_NAME), "AA");
        S(S_BACKDROP)[0] = 0;
        I(I_WIDTH) = FRAME_W, I(I_HEIGHT) = FRAME_H;
        I(I_THIS_FRAME) = 0;
        R(R_ASPECT_RATIO) = 1.0, R(R_PIXELS_PER_DEGREE) = 10.0;
        T(T_SAVE_AS_BMP) = 0, T(T_SAVE_AS_TGA) = 0;
    }
    // One colour over the whole map, lit the same on both sides: the disc is one colour.  (A
    // plain ring leaves its own band in the store, which the next frame's planet would take.)
    static void planet_map()
    {
        clear_to_color(surface_map.store, MAP_INDEX);
        surface_map.palette[MAP_INDEX][0] = static_cast<uint8_t>(PLANET_COLOUR.r);
        surface_map.palette[MAP_INDEX][1] = static_cast<uint8_t>(PLANET_COLOUR.g);
        surface_map.palette[MAP_INDEX][2] = static_cast<uint8_t>(PLANET_COLOUR.b);
        surface_map.width = 512, surface_map.height = 256, surface_map.full_globe = 1;
    }
    void TearDown() override { override_picture_quality(-1, 0); }

    void add_planet()
    {
        I(I_PLANET_NUMBER) = 0;
        I(I_PLANET_X_CENTRE) = PLANET_X, I(I_PLANET_Y_CENTRE) = PLANET_Y;
        R(R_PLANET_DIAMETER) = PLANET_DIAMETER, R(R_PLANET_OBLATE_RATIO) = 1.0;
        R(R_PLANET_POLAR_ANGLE) = 90.0, R(R_PLANET_PHASE) = 150.0, R(R_PLANET_LATITUDE) = 10.0;
        R(R_PLANET_SHADING) = 0.0, R(R_PLANET_BACKLIGHT) = 1.0, R(R_PLANET_LIGHTING_LIMIT) = 1.0;
        R(R_REF_DISTANCE) = 100.0, R(R_TRAVEL_DISTANCE) = 0.0;
        params.frame_ranges[MENU_PLANET] = {0, 99};
        insert_object(KIND_PLANET);
    }

    // A star field whose linear fade paints the rectangle one grey, nearer or farther than the
    // planet by its REF DISTANCE.
    void add_sky(int x0, int y0, int x1, int y1, double distance, int grey, bool stars)
    {
        I(I_SKY_FADE_TYPE) = 1, I(I_STARS_ENABLE) = stars ? 1 : 0;
        I(I_SKY_START_X) = x0, I(I_SKY_START_Y) = y0, I(I_SKY_END_X) = x1, I(I_SKY_END_Y) = y1;
        I(I_SKY_COLOUR_ONE) = 40, I(I_SKY_COLOUR_TWO) = 41;
        ui_palette_rgb[40][0] = ui_palette_rgb[40][1] = ui_palette_rgb[40][2] = static_cast<uint8_t>(grey);
        ui_palette_rgb[41][0] = 10, ui_palette_rgb[41][1] = 20, ui_palette_rgb[41][2] = 60;
        R(R_STAR_BRIGHTNESS) = 1.5, R(R_STAR_TWINKLE) = 0.0, R(R_STAR_LONGITUDE) = 84.0;
        R(R_STAR_LATITUDE) = 0.0, R(R_STAR_LONG_INC) = 0.0, R(R_STAR_LAT_INC) = 0.0;
        R(R_REF_DISTANCE) = distance;
        params.frame_ranges[MENU_SKY] = {0, 99};
        insert_object(KIND_STAR_FIELD);
    }

    void add_free_ring()
    {
        I(I_RING_NUMBER) = 300;   // beyond the ring table: a plain band
        I(I_RING_X_CENTRE) = 230, I(I_RING_Y_CENTRE) = 60, I(I_RING_LOCK) = 0;
        I(I_RING_WIDTH) = 120, I(I_RING_HEIGHT) = 37;
        R(R_RING_LIGHTING_LIMIT) = 1.0, R(R_RING_BACKLIGHT) = 0.2, R(R_REF_DISTANCE) = 90.0;
        R(R_TRAVEL_DISTANCE) = 0.0;
        params.frame_ranges[MENU_RING] = {0, 99};
        insert_object(KIND_RING);
    }

    // The frame drawn with ANTIALIAS k (0 = as a project made before it), its bytes.
    std::vector<uint8_t> frame_with(int k, int flags = RENDER_TO_IMAGE)
    {
        I(I_ANTIALIAS) = k;
        planet_map();
        EXPECT_EQ(render_frame(flags), 0);
        std::vector<uint8_t> out;
        for (int y = 0; y < FRAME_H; ++y)
            out.insert(out.end(), frame_image->line[y], frame_image->line[y] + 3 * FRAME_W);
        return out;
    }
};

Rgb pixel_of(const std::vector<uint8_t>& frame, int x, int y)
{
    const uint8_t* p = &frame[(static_cast<size_t>(y) * FRAME_W + static_cast<size_t>(x)) * 3];
    return {p[2], p[1], p[0]};
}

// The share of pixel (x, y) that the disc covers, from 16 x 16 points spread over the pixel
// (a pixel's index is its centre, as the renderer takes it).
double disc_cover(int x, int y, double cx, double cy, double radius)
{
    int inside = 0;
    for (int j = 0; j < 16; ++j)
        for (int i = 0; i < 16; ++i) {
            const double px = x - 0.5 + (i + 0.5) / 16.0, py = y - 0.5 + (j + 0.5) / 16.0;
            inside += std::hypot(px - cx, py - cy) < radius ? 1 : 0;
        }
    return inside / 256.0;
}

}  // namespace

TEST_F(Supersampling, PlanetLimbMatchesTheDiscSampledSixteenBySixteen)
{
    add_planet();
    struct Case {
        int k;
        bool high;           // HIGH QUALITY: the limb's own cover within each sample
        double mean_limit;   // mean difference along the limb, levels
    };
    // K x K point samples of an edge of 200 levels are off by 5 levels on average at K = 4 and
    // 7.6 at K = 3 (the samples' own count: worked out for this disc); the high-quality limb,
    // which covers each sample by its distance to the outline, comes within 2 at K = 4.  Without
    // supersampling the stair is off by about 50.
    for (const Case c : {Case{4, false, 5.5}, Case{3, false, 8.5}, Case{1, false, 60.0},
                         Case{4, true, 2.0}, Case{3, true, 2.0}, Case{2, true, 2.0}}) {
        SCOPED_TRACE(::testing::Message() << "K " << c.k << (c.high ? " high" : ""));
        T(T_HIGH_QUALITY) = c.high ? 1 : 0;
        const std::vector<uint8_t> frame = frame_with(c.k);
        double difference = 0.0;
        int limb = 0;
        for (int y = 0; y < FRAME_H; ++y)
            for (int x = 0; x < FRAME_W; ++x) {
                const double cover = disc_cover(x, y, PLANET_X, PLANET_Y, PLANET_DIAMETER / 2.0);
                const Rgb p = pixel_of(frame, x, y);
                // Beyond the limb black (a sample's own cover of the limb may reach a pixel
                // whose 16 x 16 points all lie outside it: such a pixel counts as limb).
                if (cover == 0.0 && p == (Rgb{0, 0, 0}))
                    continue;
                if (cover == 0.0 && std::hypot(x - PLANET_X, y - PLANET_Y) > PLANET_DIAMETER / 2 + 1.5)
                    ADD_FAILURE() << x << "," << y << " lies beyond the limb and is " << p;
                if (cover == 1.0)
                    continue;
                ++limb;
                difference += std::fabs(p.r - cover * PLANET_COLOUR.r) +
                              std::fabs(p.g - cover * PLANET_COLOUR.g) +
                              std::fabs(p.b - cover * PLANET_COLOUR.b);
            }
        ASSERT_GT(limb, 300);   // the limb of a 100-pixel disc
        EXPECT_LE(difference / (3.0 * limb), c.mean_limit);
        if (c.k == 1) {
            EXPECT_GE(difference / (3.0 * limb), 30.0);   // the stair that supersampling smooths
        }
        // Inside, the disc is its colour as without supersampling.
        EXPECT_EQ(pixel_of(frame, PLANET_X, PLANET_Y), PLANET_COLOUR);
    }
    // Without supersampling the limb is a stair: every pixel the disc's colour or black.
    T(T_HIGH_QUALITY) = 0;
    const std::vector<uint8_t> plain = frame_with(1);
    const Rgb edge = pixel_of(plain, PLANET_X + 50, PLANET_Y + 5);
    EXPECT_TRUE(edge == PLANET_COLOUR || edge == (Rgb{0, 0, 0})) << edge;
}

TEST_F(Supersampling, PixelsNoObjectTouchesKeepTheirBytes)
{
    ASSERT_TRUE(copy_data_file("starcats.bin"));
    add_sky(0, 0, FRAME_W, FRAME_H, 1000.0, 90, true);
    add_planet();
    add_free_ring();
    const std::vector<uint8_t> specified = frame_with(0);
    EXPECT_EQ(frame_with(1), specified);   // K = 1 is the specified picture

    for (int k : {2, 3, 4}) {
        SCOPED_TRACE(k);
        const std::vector<uint8_t> fine = frame_with(k);
        int changed = 0;
        for (int y = 0; y < FRAME_H; ++y)
            for (int x = 0; x < FRAME_W; ++x) {
                const bool by_planet = std::hypot(x - PLANET_X, y - PLANET_Y) < PLANET_DIAMETER / 2 + 2;
                const bool by_ring = std::abs(x - 230) <= 62 && std::abs(y - 60) <= 20;
                if (by_planet || by_ring) {
                    changed += pixel_of(fine, x, y) == pixel_of(specified, x, y) ? 0 : 1;
                    continue;
                }
                ASSERT_EQ(pixel_of(fine, x, y), pixel_of(specified, x, y)) << x << "," << y;
            }
        EXPECT_GT(changed, 100);   // the edges were smoothed
    }
}

TEST_F(Supersampling, AStarFieldNearerThanAnObjectPaintsOverItsSamples)
{
    add_sky(0, 0, FRAME_W, FRAME_H, 1000.0, 30, false);
    add_planet();
    // Nearer than the planet: drawn after it, over its left half.
    add_sky(60, 40, 150, 200, 10.0, 120, false);
    const std::vector<uint8_t> specified = frame_with(0);
    const std::vector<uint8_t> fine = frame_with(4);
    for (int y = 40; y < 200; ++y)
        for (int x = 60; x < 150; ++x)
            ASSERT_EQ(pixel_of(fine, x, y), pixel_of(specified, x, y)) << x << "," << y;
    // Beside it the limb is still smooth.
    int between = 0;
    for (int y = 60; y < 180; ++y)
        for (int x = 150; x < FRAME_W; ++x) {
            const Rgb p = pixel_of(fine, x, y);
            between += !(p == PLANET_COLOUR) && !(p == pixel_of(specified, FRAME_W - 1, y)) ? 1 : 0;
        }
    EXPECT_GT(between, 50);
}

TEST_F(Supersampling, FramesShownOnTheScreenHaveTheSameBytes)
{
    add_sky(0, 0, FRAME_W, FRAME_H, 1000.0, 60, false);
    add_planet();
    add_free_ring();
    T(T_HIGH_QUALITY) = 1;
    const std::vector<uint8_t> headless = frame_with(3);
    ASSERT_NE(preview_sink, nullptr);
    EXPECT_EQ(frame_with(3, RENDER_TO_IMAGE | RENDER_TO_DISPLAY), headless);
    T(T_HIGH_QUALITY) = 0;
}

TEST(SupersamplingBounds, SamplesStayWithinTheirBoundAndPositionsMapToSampleCentres)
{
    struct Case {
        int wanted, w, h, k;
    };
    for (const Case c : {Case{4, 1920, 1080, 4}, Case{4, 3840, 2160, 4}, Case{4, 7680, 4320, 2}, Case{4, 8192, 8192, 1},
                         Case{2, 640, 480, 2}, Case{0, 640, 480, 1}, Case{9, 64, 48, 4}}) {
        EXPECT_EQ(fitting_antialias(c.wanted, c.w, c.h), c.k) << c.w << "x" << c.h;
        const long long samples =
            static_cast<long long>(samples_frame_size(c.w, c.k)) * samples_frame_size(c.h, c.k);
        EXPECT_LE(samples, SAMPLES_MAX);
    }
    // A pixel's centre on the middle of its samples: K x + (K - 1) / 2 for odd K, K x + K / 2
    // (half a sample past the middle, which placement_shift takes back) for even K; the frame's
    // half lands on the mapped half.
    for (int k = 1; k <= 4; ++k)
        for (int size : {16, 17, 640, 641}) {
            SCOPED_TRACE(::testing::Message() << k << " " << size);
            EXPECT_EQ(samples_frame_size(size, k) / 2, k * (size / 2) + samples_origin(k));
            EXPECT_GE(samples_frame_size(size, k), k * size);
        }
    EXPECT_EQ(samples_origin(1), 0);
    EXPECT_EQ(samples_origin(2), 1);
    EXPECT_EQ(samples_origin(3), 1);
    EXPECT_EQ(samples_origin(4), 2);
}

// High quality: a ring locked to the planet throws its shade on the lit side, where the ray
// towards the light crosses the ring; nowhere else is the globe changed, and never brightened.
TEST_F(Supersampling, RingShadeFallsOnTheLitGlobeOnly)
{
    T(T_HIGH_QUALITY) = 1;
    I(I_PLANET_NUMBER) = 0;
    I(I_PLANET_X_CENTRE) = PLANET_X, I(I_PLANET_Y_CENTRE) = PLANET_Y;
    R(R_PLANET_DIAMETER) = PLANET_DIAMETER, R(R_PLANET_OBLATE_RATIO) = 1.0;
    R(R_PLANET_POLAR_ANGLE) = 90.0, R(R_PLANET_LATITUDE) = 20.0;
    R(R_PLANET_PHASE) = 120.0;   // the light from the right, a little in front
    R(R_PLANET_SHADING) = 2.0, R(R_PLANET_BACKLIGHT) = 0.05, R(R_PLANET_LIGHTING_LIMIT) = 1.0;
    R(R_TRAVEL_DISTANCE) = 0.0;
    planet_map();
    const PlanetSetup planet = set_up_planet(0, library_colour);
    const FrameTarget target = frame_target(RENDER_TO_IMAGE);
    auto globe_with = [&](const RingShade& shade) {
        clear_to_color(frame_image, 0);
        render_planet_fine(planet, ColourMap{}, shade, target);
        std::vector<Rgb> out;
        for (int y = 0; y < FRAME_H; ++y)
            for (int x = 0; x < FRAME_W; ++x)
                out.push_back(target.get(x, y));
        return out;
    };
    const std::vector<Rgb> bare = globe_with(RingShade{});
    // An opaque band from 1.3 to 1.8 planet radii out of 2.
    RingShade band;
    band.outer = PLANET_DIAMETER;
    band.opacity.assign(100, 0.0f);
    for (int i = 65; i < 90; ++i)
        band.opacity[static_cast<size_t>(i)] = 1.0f;
    const std::vector<Rgb> shaded = globe_with(band);
    int darker = 0, darker_below = 0;
    for (int y = 0; y < FRAME_H; ++y)
        for (int x = 0; x < FRAME_W; ++x) {
            const Rgb a = bare[static_cast<size_t>(y * FRAME_W + x)];
            const Rgb b = shaded[static_cast<size_t>(y * FRAME_W + x)];
            ASSERT_LE(b.r, a.r) << x << "," << y;
            ASSERT_LE(b.g, a.g) << x << "," << y;
            if (b == a)
                continue;
            ++darker;
            darker_below += y > PLANET_Y ? 1 : 0;
        }
    // The light comes from above the ring's plane (the planet is seen from its north), so the
    // ring shades the southern half.
    EXPECT_GT(darker, 100);
    EXPECT_EQ(darker_below, darker);
    T(T_HIGH_QUALITY) = 0;
}

// A ring locked to an upright planet is drawn in two passes, split at its middle row; placed half
// a sample back (even K) the split moves with it, so no row between the passes is left undrawn.
TEST_F(Supersampling, LockedRingHalvesMeetAtEvenK)
{
    add_planet();
    I(I_RING_NUMBER) = 300;   // a plain band: clear inside half its radius, opaque outside
    I(I_RING_LOCK) = 1;       // the planet in slot 0
    I(I_RING_WIDTH) = 227;
    R(R_RING_LIGHTING_LIMIT) = 1.0, R(R_RING_BACKLIGHT) = 0.2, R(R_REF_DISTANCE) = 100.0;
    T(T_PLANET_SHADOW) = 0;
    params.frame_ranges[MENU_RING] = {0, 99};
    insert_object(KIND_RING);
    // The band's colour: the last of the plain colours.
    defaults_map_palette[255][0] = defaults_map_palette[255][1] = defaults_map_palette[255][2] = 200;
    const std::vector<uint8_t> plain = frame_with(1);
    for (int k : {2, 4}) {
        SCOPED_TRACE(k);
        const std::vector<uint8_t> frame = frame_with(k);
        // Along the ring's middle row, left of the planet, within the band: drawn as without
        // supersampling (a row of samples left out would darken it by 1 / K).
        for (int x = PLANET_X - 105; x < PLANET_X - 75; ++x) {
            ASSERT_FALSE(pixel_of(plain, x, PLANET_Y) == (Rgb{0, 0, 0})) << x;
            ASSERT_NEAR(pixel_of(frame, x, PLANET_Y).g, pixel_of(plain, x, PLANET_Y).g, 12) << x;
        }
    }
}

// Only the pixels an object may touch have their samples filled and averaged: the demo, with its
// locked ring, travelling comet and station and two star fields, gives the same frames as with
// every object covering the whole frame.
// The demo project of the data folder, loaded in a fresh folder of its own.
void load_demo_project()
{
    headless_start(640, 24);
    enter_temp_dir();
    for (const char* f : {"novanim1.top", "novanim1.tcm", "starcats.bin", "NEBULA.TGA",
                          "NOVANIM.CFG", "novanim3.dat"})
        ASSERT_TRUE(copy_data_file(f)) << f;
    namespace fs = std::filesystem;
    fs::create_directory("TURN");
    for (int n = 0; n < 100; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "TURN/SHIP%03d.TGA", n);
        ASSERT_TRUE(copy_data_file(name)) << name;
    }
    load_defaults();
    std::snprintf(map_file_name, sizeof map_file_name, "novanim1.top");
    reset_map_directory();
    ASSERT_EQ(read_map_directory(), 1);
    std::strcpy(S(S_PROJECT_NAME), "NOVANIM");
    capture_boxes();
    ASSERT_EQ(load_project(), 0);
}

TEST(SupersamplingCover, TheDemoIsTheSameAsWithTheWholeFrameCovered)
{
    ASSERT_NO_FATAL_FAILURE(load_demo_project());
    for (bool high : {false, true})
        for (int k : {2, 3})
            for (int frame : {0, 40, 99}) {
                SCOPED_TRACE(::testing::Message() << "K " << k << (high ? " high" : "") << " frame " << frame);
                override_picture_quality(high ? 1 : 0, k);
                I(I_THIS_FRAME) = frame;
                std::vector<uint8_t> covered, whole;
                for (bool all : {false, true}) {
                    samples_cover_whole_frame = all;
                    ASSERT_EQ(render_frame(RENDER_TO_IMAGE), 0);
                    std::vector<uint8_t>& out = all ? whole : covered;
                    for (int y = 0; y < frame_height(); ++y)
                        out.insert(out.end(), frame_image->line[y], frame_image->line[y] + 3 * frame_width());
                }
                samples_cover_whole_frame = false;
                ASSERT_FALSE(covered.empty());
                EXPECT_TRUE(covered == whole);
                // ...and supersampled it is: not the frame drawn without.
                override_picture_quality(high ? 1 : 0, 1);
                ASSERT_EQ(render_frame(RENDER_TO_IMAGE), 0);
                std::vector<uint8_t> once;
                for (int y = 0; y < frame_height(); ++y)
                    once.insert(once.end(), frame_image->line[y], frame_image->line[y] + 3 * frame_width());
                EXPECT_FALSE(once == covered);
            }
    override_picture_quality(-1, 0);
    message_box_hook = draw_message_box;
}

// A supersampled high-quality frame takes a pixel wholly inside a globe or a ring once and keeps
// which pixels those are with the still object's cells: drawn from the kept cells, or with its
// rows shared over several threads, it is the frame drawn afresh on one.
TEST(SupersamplingCover, HighQualityDemoIsTheSameFromKeptCellsAndOnAnyThreads)
{
    ASSERT_NO_FATAL_FAILURE(load_demo_project());
    for (int k : {2, 3})
        for (int frame : {0, 40}) {
            SCOPED_TRACE(::testing::Message() << "K " << k << " frame " << frame);
            override_picture_quality(1, k);
            I(I_THIS_FRAME) = frame;
            auto drawn = [](int threads, bool afresh) {
                set_row_threads(threads);
                if (afresh) {
                    forget_kept_globes();
                    forget_kept_fine_globes();
                    forget_kept_rings();
                }
                EXPECT_EQ(render_frame(RENDER_TO_IMAGE), 0);
                return frame_bytes();
            };
            const std::vector<uint8_t> one = drawn(1, true);
            ASSERT_FALSE(one.empty());
            EXPECT_TRUE(drawn(1, false) == one);   // kept the first or second time
            EXPECT_TRUE(drawn(1, false) == one);
            EXPECT_TRUE(drawn(5, true) == one);
            EXPECT_TRUE(drawn(5, false) == one);
        }
    set_row_threads(0);
    override_picture_quality(-1, 0);
    message_box_hook = draw_message_box;
}
