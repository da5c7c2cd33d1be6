// render_threads_test.cpp -- a planet and its locked ring drawn with their rows shared over
// several threads give the frame and the preview one thread gives, byte for byte and pixel for
// pixel, in colour and in grey.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "map_fixtures.h"
#include "platform/row_threads.h"
#include "render/planet.h"
#include "render/ring.h"
#include "support/headless.h"

namespace {

// Entry 0: a 64 x 32 full globe whose every cell differs from its neighbours; entry 1: a 32 x 16
// radial ring profile, bright and varied.
void write_fixture()
{
    FixtureEntry globe{"Globe", 2, 0, 0, 1, 1, 64, 32, {}, {}};
    for (int r = 0; r < 32; ++r)
        for (int c = 0; c < 64; ++c)
            globe.cells.push_back((uint8_t)(1 + (c * 7 + r * 13) % 250));
    for (int i = 0; i < 256; ++i) {
        globe.palette[i][0] = (uint8_t)i;
        globe.palette[i][1] = (uint8_t)(255 - i);
        globe.palette[i][2] = (uint8_t)(i * 3);
    }
    FixtureEntry profile{"Prof", 14, 0, 0, 0, 0, 32, 16, {}, {}};
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 32; ++c)
            profile.cells.push_back((uint8_t)(10 + c + 5 * r));
    for (int i = 0; i < 256; ++i) {
        profile.palette[i][0] = (uint8_t)(i * 9);
        profile.palette[i][1] = 200;
        profile.palette[i][2] = (uint8_t)(255 - i * 5);
    }
    write_map_file("threads.top", {globe, profile}, 1);
    ASSERT_TRUE(use_map_file("./threads.top"));
}

struct Drawn {
    std::vector<uint8_t> frame;   // the frame image's rows
    std::vector<int> screen;      // the preview's pixels
};

class RenderThreads : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame_setup();
        write_fixture();
        I(I_PLANET_X_CENTRE) = 300, I(I_PLANET_Y_CENTRE) = 250;
        R(R_PLANET_DIAMETER) = 260, R(R_PLANET_OBLATE_RATIO) = 1.1;
        R(R_PLANET_POLAR_ANGLE) = 103, R(R_PLANET_PHASE) = 110, R(R_PLANET_LATITUDE) = 24;
        R(R_PLANET_ROTATION_INIT) = 30, R(R_PLANET_ROTATION_INC) = 1.5;
        R(R_PLANET_SHADING) = 1.3, R(R_PLANET_LIGHTING_LIMIT) = 1.0, R(R_PLANET_BACKLIGHT) = 0.05;
        I(I_RING_NUMBER) = 0, I(I_RING_WIDTH) = 227, I(I_RING_HEIGHT) = 60;
        R(R_RING_LIGHTING_LIMIT) = 1.1;
        T(T_PLANET_SHADOW) = 1, T(T_SUBPIXELLATION) = 1;
    }
    void TearDown() override { set_row_threads(0); }

    // The far half of the ring, the planet, the near half, onto the frame and the preview.
    Drawn draw(int threads)
    {
        set_row_threads(threads);
        clear_to_color(frame_image, 0);
        clear_to_color(headless_screen(), 0);
        const int flags = RENDER_TO_IMAGE | RENDER_TO_DISPLAY;
        PlanetSetup planet = prepare_planet(0);
        render_ring(prepare_ring(RING_LOCKED_BEHIND, planet), flags);
        planet = prepare_planet(0);
        render_planet(planet, flags);
        render_ring(prepare_ring(RING_LOCKED_FRONT, planet), flags);
        Drawn d;
        for (int y = 0; y < frame_image->h; ++y)
            d.frame.insert(d.frame.end(), frame_image->line[y], frame_image->line[y] + 3 * frame_image->w);
        BITMAP* s = headless_screen();
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x)
                d.screen.push_back(getpixel(s, x, y));
        return d;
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

}  // namespace
