// render_threads_test.cpp -- a planet and its locked ring (and a comet over them) give the same
// frame and preview, byte for byte and pixel for pixel, however they are drawn: with their rows
// shared over several threads or on one, in colour and in grey, and from what the renderers keep of a still globe and
// ring between frames or afresh, whatever changed since the frame they were kept from.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "map_fixtures.h"
#include "model/choice_values.h"
#include "platform/row_threads.h"
#include "render/comet.h"
#include "render/pixel_cache.h"
#include "render/planet.h"
#include "render/ring.h"
#include "support/frame_pixels.h"
#include "support/headless.h"

namespace {

// Planets: entry 0, a 64 x 32 full globe whose every cell differs from its neighbours; entry 1, a
// 40 x 40 face map; entry 2, a 48 x 24 full globe.  Rings: 0, a 32 x 16 radial profile, bright
// and varied; 1, a 32 x 32 face-on image.  `tint` moves every palette colour.
FixtureEntry varied_entry(const char* name, int type, int full, int w, int h, int tint)
{
    FixtureEntry e{name, type, 0, 0, 1, full, w, h, {}, {}};
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
            e.cells.push_back(static_cast<uint8_t>(1 + (c * 7 + r * 13 + type) % 250));
    for (int i = 0; i < 256; ++i) {
        e.palette[i][0] = static_cast<uint8_t>(i + tint);
        e.palette[i][1] = static_cast<uint8_t>(255 - i + 2 * tint);
        e.palette[i][2] = static_cast<uint8_t>(i * 3 + type);
    }
    return e;
}

void write_fixture(int tint = 0)
{
    FixtureEntry profile{"Prof", 14, 0, 0, 0, 0, 32, 16, {}, {}};
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 32; ++c)
            profile.cells.push_back(static_cast<uint8_t>(10 + c + 5 * r));
    for (int i = 0; i < 256; ++i) {
        profile.palette[i][0] = static_cast<uint8_t>(i * 9 + tint);
        profile.palette[i][1] = 200;
        profile.palette[i][2] = static_cast<uint8_t>(255 - i * 5);
    }
    write_map_file("threads.top",
                   {varied_entry("Globe", 2, 1, 64, 32, tint), varied_entry("Face", 2, 0, 40, 40, tint),
                    varied_entry("Small", 2, 1, 48, 24, tint), profile,
                    varied_entry("FaceOn", 15, 0, 32, 32, tint)},
                   3);
    ASSERT_TRUE(use_map_file("./threads.top"));
}

struct Drawn {
    std::vector<uint8_t> frame;   // the frame image's rows
    std::vector<int> screen;      // the preview's pixels
};

// The frame image and the preview as they are now.
Drawn drawn_now()
{
    return {frame_bytes(), screen_pixels()};
}

class RenderThreads : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame_setup();
        write_fixture();
        set_scene();
        forget_kept_globes();
        forget_kept_rings();
    }
    void set_scene()
    {
        I(I_THIS_FRAME) = 10;
        R(R_ASPECT_RATIO) = 1.0;
        I(I_PLANET_NUMBER) = 0;
        I(I_PLANET_X_CENTRE) = 300, I(I_PLANET_Y_CENTRE) = 250;
        R(R_PLANET_DIAMETER) = 260, R(R_PLANET_OBLATE_RATIO) = 1.1;
        R(R_PLANET_POLAR_ANGLE) = 103, R(R_PLANET_PHASE) = 110, R(R_PLANET_LATITUDE) = 24;
        R(R_PLANET_ROTATION_INIT) = 30, R(R_PLANET_ROTATION_INC) = 1.5;
        R(R_PLANET_SHADING) = 1.3, R(R_PLANET_LIGHTING_LIMIT) = 1.0, R(R_PLANET_BACKLIGHT) = 0.05;
        I(I_RING_NUMBER) = 0, I(I_RING_WIDTH) = 227, I(I_RING_HEIGHT) = 60;
        R(R_RING_LIGHTING_LIMIT) = 1.1, R(R_RING_ROTATION_INIT) = 0, R(R_RING_ROTATION_INC) = 0;
        T(T_PLANET_SHADOW) = 1, T(T_SUBPIXELLATION) = 1;
    }
    void TearDown() override { set_row_threads(0); }

    // The far half of the ring, the planet, the near half, onto the frame and the preview; with
    // `afresh`, nothing kept from an earlier frame is used.
    Drawn draw(int threads, bool afresh = true)
    {
        set_row_threads(threads);
        if (afresh) {
            forget_kept_globes();
            forget_kept_rings();
        }
        clear_to_color(frame_image, 0);
        clear_to_color(headless_screen(), 0);
        const int flags = RENDER_TO_IMAGE | RENDER_TO_DISPLAY;
        PlanetSetup planet = set_up_planet(I(I_PLANET_NUMBER), library_colour);
        render_ring(set_up_ring(RING_LOCKED_BEHIND, planet), frame_target(flags));
        planet = set_up_planet(I(I_PLANET_NUMBER), library_colour);
        render_planet(planet, frame_target(flags));
        render_ring(set_up_ring(RING_LOCKED_FRONT, planet), frame_target(flags));
        return drawn_now();
    }
};

TEST_F(RenderThreads, SharedRowsGiveTheFrameAndPreviewOfOneThread)
{
    for (int colour : {1, 0}) {
        SCOPED_TRACE(colour ? "PREVIEW RGB" : "grey preview");
        T(T_PREVIEW_RGB) = colour;
        const Drawn one = draw(1);
        size_t lit = 0;
        for (size_t i = 0; i < one.frame.size(); i += 3)
            lit += one.frame[i] || one.frame[i + 1] || one.frame[i + 2];
        ASSERT_GT(lit, 50000u);   // the planet and the ring cover much of the frame
        for (int threads : {2, 7, 16}) {
            SCOPED_TRACE(threads);
            const Drawn many = draw(threads);
            EXPECT_TRUE(many.frame == one.frame);
            EXPECT_TRUE(many.screen == one.screen);
        }
    }
}

// A comet blends over what lies beneath it, a row of its box at a time: drawn over the planet and
// ring with its rows shared, turned or not, afresh or from its kept radii, it gives the frame and
// the preview of one thread.
TEST_F(RenderThreads, ACometsSharedRowsGiveTheFrameAndPreviewOfOneThread)
{
    struct Shape { int type; double tail_angle; int cx, cy; };
    const Shape shapes[] = {{COMET_COMA, 0, 300, 250}, {COMET_TAIL_RHS, 35, 320, 240},
                            {COMET_TORUS, -120, 10, 470}, {COMET_HALO, 0, 620, 5}};
    T(T_PREVIEW_RGB) = 1;
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.type);
        CometSetup comet{};
        comet.cx = shape.cx, comet.cy = shape.cy;
        comet.hc = 170, comet.wc = 330, comet.wi = 330, comet.hi = 170;
        comet.valid = 1, comet.shape = shape.type, comet.aspect = 1.0;
        comet.tail_angle = shape.tail_angle, comet.light = 0.8;
        comet.mid = {250, 200, 90}, comet.edge = {40, 90, 230};
        comet.shift = 0, comet.samples = 1;
        const auto with_comet = [&](int threads, bool afresh) {
            if (afresh)
                forget_kept_comets();
            draw(threads);
            const int flags = RENDER_TO_IMAGE | RENDER_TO_DISPLAY;
            EXPECT_EQ(render_comet(comet, frame_target(flags)), 0);
            return drawn_now();
        };
        const Drawn without = draw(1);
        const Drawn one = with_comet(1, true);
        ASSERT_FALSE(one.frame == without.frame);   // the comet is there
        for (int threads : {2, 7, 16})
            for (bool afresh : {true, false}) {
                SCOPED_TRACE(threads * 10 + afresh);
                const Drawn many = with_comet(threads, afresh);
                EXPECT_TRUE(many.frame == one.frame);
                EXPECT_TRUE(many.screen == one.screen);
            }
    }
}

// Each row draws a frame twice (its globe and ring are kept), changes one thing, and draws the next
// frame from what was kept: it must be the frame drawn with nothing kept.  Changes of what a
// pixel looks at (place, size, tilt, light direction, map size) must not take the kept cells;
// changes of the turn, the map's colours or the lighting must, or nothing would ever be kept.
TEST_F(RenderThreads, KeptGlobesAndRingsGiveTheFrameDrawnAfresh)
{
    struct Change {
        const char* what;
        std::function<void()> apply;
        bool globe_kept, ring_kept;   // whether the next frame may take the kept cells
    };
    const Change changes[] = {
        {"nothing", [] {}, true, true},
        {"THIS FRAME (the globe turns)", [] { I(I_THIS_FRAME) += 3; }, true, true},
        {"the map's colours", [] { write_fixture(40); }, true, true},
        {"BACKLIGHT", [] { R(R_PLANET_BACKLIGHT) = 0.3; }, true, true},
        {"SHADING", [] { R(R_PLANET_SHADING) = 0.8; }, true, true},
        {"ring LIGHTING LIMIT", [] { R(R_RING_LIGHTING_LIMIT) = 0.6; }, true, true},
        // the globe wholly inside the frame, the ring cut by its edges
        {"X CENTRE (the same globe, a pixel on)", [] { I(I_PLANET_X_CENTRE) += 1; }, true, false},
        {"Y CENTRE, partly off the frame", [] { I(I_PLANET_Y_CENTRE) = 440; }, false, false},
        {"DIAMETER", [] { R(R_PLANET_DIAMETER) += 0.25; }, false, false},
        {"OBLATE RATIO", [] { R(R_PLANET_OBLATE_RATIO) = 1.0; }, false, false},
        {"POLAR ANGLE, upright", [] { R(R_PLANET_POLAR_ANGLE) = 90; }, false, false},
        {"POLAR ANGLE, a hair", [] { R(R_PLANET_POLAR_ANGLE) += 1e-9; }, false, false},
        {"PHASE", [] { R(R_PLANET_PHASE) += 1; }, false, false},
        {"LATITUDE, below the ring", [] { R(R_PLANET_LATITUDE) = -24; }, false, false},
        {"ASPECT RATIO", [] { R(R_ASPECT_RATIO) = 1.2; }, false, false},
        {"planet NUMBER, a face map", [] { I(I_PLANET_NUMBER) = 1; }, false, false},
        {"planet NUMBER, a smaller map", [] { I(I_PLANET_NUMBER) = 2; }, false, true},
        {"ring NUMBER, a face-on image", [] { I(I_RING_NUMBER) = 1; }, true, false},
        {"RING WIDTH", [] { I(I_RING_WIDTH) = 200; }, true, false},
        {"ring ROTATION INIT", [] { R(R_RING_ROTATION_INIT) = 10; }, true, false},
        {"ring ROTATION INC (the ring turns)", [] { R(R_RING_ROTATION_INC) = 2; }, true, false},
        {"PLANET SHADOW off", [] { T(T_PLANET_SHADOW) = 0; }, true, false},
        {"SUBPIXELLATION off", [] { T(T_SUBPIXELLATION) = 0; }, true, false},
    };
    T(T_PREVIEW_RGB) = 1;
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        write_fixture();
        set_scene();
        draw(5);          // a frame drawn afresh, and again: its globe and ring are kept
        draw(5, false);
        change.apply();
        const unsigned long long globes = kept_globes_taken(), rings = kept_rings_taken();
        const Drawn kept = draw(5, false);
        EXPECT_EQ(kept_globes_taken() - globes, change.globe_kept ? 1u : 0u);
        EXPECT_EQ(kept_rings_taken() - rings, change.ring_kept ? 2u : 0u);   // both passes
        const Drawn afresh = draw(5);
        EXPECT_TRUE(kept.frame == afresh.frame);
        EXPECT_TRUE(kept.screen == afresh.screen);
    }
}

// The same globe and ring drawn again and again, on one thread or shared ones, from what was kept.
TEST_F(RenderThreads, KeptCellsReadOnAnyThreadsGiveTheFrameOfOneThread)
{
    T(T_PREVIEW_RGB) = 0;
    const Drawn one = draw(1);
    EXPECT_TRUE(draw(1, false).frame == one.frame);   // the second time, kept
    for (int threads : {1, 3, 16}) {
        SCOPED_TRACE(threads);
        const unsigned long long globes = kept_globes_taken();
        const Drawn many = draw(threads, false);
        EXPECT_EQ(kept_globes_taken() - globes, 1u);
        EXPECT_TRUE(many.frame == one.frame);
        EXPECT_TRUE(many.screen == one.screen);
    }
}

// In a run of several frames an object is kept the first time it is drawn; otherwise the second.
TEST_F(RenderThreads, ARunOfFramesKeepsObjectsFromTheirFirstFrame)
{
    for (bool run : {false, true}) {
        SCOPED_TRACE(run ? "a run of frames" : "single frames");
        keep_cells_at_first_sight = run;
        const Drawn first = draw(4);
        const unsigned long long globes = kept_globes_taken(), rings = kept_rings_taken();
        const Drawn second = draw(4, false);
        EXPECT_EQ(kept_globes_taken() - globes, run ? 1u : 0u);
        EXPECT_EQ(kept_rings_taken() - rings, run ? 2u : 0u);
        EXPECT_TRUE(second.frame == first.frame);
        EXPECT_TRUE(second.screen == first.screen);
    }
    keep_cells_at_first_sight = false;
}

}  // namespace
