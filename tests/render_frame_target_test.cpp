// render_frame_target_test.cpp -- the frame target and the set-up records: the target's blend,
// brighter-of and preview colour rules; every renderer writes its target and nothing else, a
// target of its own size (a buffer that is not the FrameImage, smaller than the frame) getting the
// very pixels the frame gets there; and a set-up makes its record without changing what it reads.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "engine/image_in.h"
#include "map_fixtures.h"
#include "model/map_entries.h"
#include "render/bitmap.h"
#include "render/comet.h"
#include "render/planet.h"
#include "render/ring.h"

namespace {

// ---- the target's operations

// A colour value the preview cannot mistake for its colour 0: every colour, black too, is above 0.
int fake_screen_colour(int r, int g, int b)
{
    return 1 + (r << 16 | g << 8 | b);
}

// A block of pixels that is not the FrameImage: w x h pixels, each row followed by guard bytes,
// and guard rows below, all of a value no renderer writes here.
struct Buffer {
    static constexpr uint8_t GUARD = 0xA5;
    static constexpr int PAD = 7;   // guard bytes after each row
    int w, h;
    ptrdiff_t stride;
    std::vector<uint8_t> bytes;
    Buffer(int width, int height, uint8_t fill = 0)
        : w(width), h(height), stride(3 * width + PAD),
          bytes(static_cast<size_t>(stride) * static_cast<size_t>(height + 2), GUARD)
    {
        for (int y = 0; y < h; ++y)
            std::memset(&bytes[static_cast<size_t>(y * stride)], fill, 3 * static_cast<size_t>(w));
    }
    FrameTarget target()
    {
        FrameTarget t;
        t.pixels = bytes.data();
        t.stride = stride;
        t.width = w;
        t.height = h;
        t.screen_colour = fake_screen_colour;
        return t;
    }
    // How many guard bytes were written.
    int guards_hit() const
    {
        int n = 0;
        for (size_t i = 0; i < bytes.size(); ++i) {
            const long long y = static_cast<long long>(i) / stride;
            const long long x = static_cast<long long>(i) % stride;
            if ((y >= h || x >= 3 * w) && bytes[i] != GUARD)
                ++n;
        }
        return n;
    }
    Rgb at(int x, int y) const
    {
        const uint8_t* p = &bytes[static_cast<size_t>(y * stride + 3 * x)];
        return {p[2], p[1], p[0]};
    }
};

TEST(FrameTarget, PutGetBlendAndBrighterOf)
{
    Buffer b(4, 3);
    const FrameTarget t = b.target();
    t.put(2, 1, {10, 20, 30});
    EXPECT_EQ(t.get(2, 1), (Rgb{10, 20, 30}));
    const uint8_t* p = &b.bytes[static_cast<size_t>(b.stride + 6)];
    EXPECT_EQ(p[0], 30);   // blue, green, red in memory
    EXPECT_EQ(p[2], 10);

    // over: the weighted colour plus the truncated kept share, at most 255.
    struct Case { Rgb frame, weighted; double t; Rgb want; };
    const Case cases[] = {
        {{100, 200, 50}, {0, 0, 0}, 1.0, {100, 200, 50}},
        {{100, 200, 50}, {40, 40, 40}, 0.5, {90, 140, 65}},
        {{101, 201, 51}, {0, 0, 0}, 0.5, {50, 100, 25}},      // truncated, not rounded
        {{255, 255, 255}, {200, 10, 0}, 0.9, {255, 239, 229}},   // held at 255
        {{7, 7, 7}, {3, 4, 5}, 0.0, {3, 4, 5}},
    };
    for (const Case& c : cases) {
        t.put(0, 0, c.frame);
        EXPECT_EQ(t.over(0, 0, c.weighted, c.t), c.want) << c.t;
        EXPECT_EQ(t.get(0, 0), c.frame);   // over stores nothing
    }

    t.put(1, 2, {50, 60, 70});
    EXPECT_EQ(t.keep_brighter(1, 2, {80, 10, 70}), (Rgb{80, 60, 70}));
    EXPECT_EQ(t.get(1, 2), (Rgb{80, 60, 70}));

    const uint8_t run[6] = {1, 2, 3, 4, 5, 6};
    t.put_bgr_run(2, 2, run, 2);
    EXPECT_EQ(t.get(2, 2), (Rgb{3, 2, 1}));
    EXPECT_EQ(t.get(3, 2), (Rgb{6, 5, 4}));
    EXPECT_EQ(b.guards_hit(), 0);
}

TEST(FrameTarget, PreviewRulesTellBlackApartByKind)
{
    Buffer b(1, 1);
    FrameTarget t = b.target();
    const int NOT_SHOWN = -1;
    const Rgb black{0, 0, 0}, dark{1, 1, 0}, lit{90, 60, 31};
    const int grey_lit = fake_screen_colour(60, 60, 60);
    struct Case { PreviewRule rule; bool colour; Rgb c; int want; };
    const Case cases[] = {
        {PreviewRule::AS_IS, true, black, fake_screen_colour(0, 0, 0)},
        {PreviewRule::AS_IS, true, dark, fake_screen_colour(1, 1, 0)},
        {PreviewRule::BLACK_AS_ZERO, true, black, 0},
        {PreviewRule::BLACK_AS_ZERO, true, dark, fake_screen_colour(1, 1, 0)},
        {PreviewRule::DARK_AS_ZERO, true, black, 0},
        {PreviewRule::DARK_AS_ZERO, true, dark, 0},
        {PreviewRule::BLACK_UNSHOWN, true, black, NOT_SHOWN},
        {PreviewRule::BLACK_UNSHOWN, true, dark, fake_screen_colour(1, 1, 0)},
        {PreviewRule::AS_IS, true, lit, fake_screen_colour(90, 60, 31)},
        {PreviewRule::DARK_AS_ZERO, true, lit, fake_screen_colour(90, 60, 31)},
        // In grey every rule shows the grey, black included.
        {PreviewRule::AS_IS, false, lit, grey_lit},
        {PreviewRule::BLACK_AS_ZERO, false, black, fake_screen_colour(0, 0, 0)},
        {PreviewRule::DARK_AS_ZERO, false, dark, fake_screen_colour(0, 0, 0)},
        {PreviewRule::BLACK_UNSHOWN, false, black, fake_screen_colour(0, 0, 0)},
        {PreviewRule::BLACK_UNSHOWN, false, lit, grey_lit},
    };
    for (const Case& c : cases) {
        t.preview_in_colour = c.colour;
        int got = NOT_SHOWN;
        if (!t.preview_colour(c.rule, c.c, &got))
            got = NOT_SHOWN;
        EXPECT_EQ(got, c.want) << static_cast<int>(c.rule) << (c.colour ? " colour " : " grey ")
                               << c.c;
    }
}

// ---- renderers and their targets

// A 64 x 32 full globe and a 32 x 16 radial ring profile, both of varied colours.
void write_scene_maps()
{
    FixtureEntry globe{"Globe", 2, 0, 40, 41, 1, 64, 32, {}, {}};
    for (int r = 0; r < 32; ++r)
        for (int c = 0; c < 64; ++c)
            globe.cells.push_back(static_cast<uint8_t>((c * 7 + r * 13) % 250));
    FixtureEntry ring{"Ring", 14, 0, 0, 0, 0, 32, 16, {}, {}};
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 32; ++c)
            ring.cells.push_back(static_cast<uint8_t>(10 + c + 5 * r));
    for (int i = 0; i < 256; ++i) {
        globe.palette[i][0] = static_cast<uint8_t>(i);
        globe.palette[i][1] = static_cast<uint8_t>(255 - i);
        globe.palette[i][2] = static_cast<uint8_t>(i * 3);
        ring.palette[i][0] = static_cast<uint8_t>(i * 9);
        ring.palette[i][1] = 200;
        ring.palette[i][2] = static_cast<uint8_t>(255 - i * 5);
    }
    write_map_file("scene.top", {globe, ring}, 1);
    ASSERT_TRUE(use_map_file("./scene.top"));
}

class Targets : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame_setup();
        write_scene_maps();
        I(I_PLANET_NUMBER) = 0;
        I(I_PLANET_X_CENTRE) = 300, I(I_PLANET_Y_CENTRE) = 240;
        R(R_PLANET_DIAMETER) = 250, R(R_PLANET_OBLATE_RATIO) = 1.1;
        R(R_PLANET_POLAR_ANGLE) = 103, R(R_PLANET_PHASE) = 110, R(R_PLANET_LATITUDE) = 24;
        R(R_PLANET_ROTATION_INIT) = 30, R(R_PLANET_ROTATION_INC) = 1.5;
        R(R_PLANET_SHADING) = 1.3, R(R_PLANET_LIGHTING_LIMIT) = 1.0, R(R_PLANET_BACKLIGHT) = 0.05;
        I(I_RING_NUMBER) = 0, I(I_RING_WIDTH) = 227, I(I_RING_HEIGHT) = 60;
        R(R_RING_LIGHTING_LIMIT) = 1.1, R(R_RING_ROTATION_INIT) = 5, R(R_RING_ROTATION_INC) = 0;
        T(T_PLANET_SHADOW) = 1, T(T_SUBPIXELLATION) = 1;
        // A comet crossing the planet's upper left, and a picture over its lower right.
        ui_palette_rgb[200][0] = 250, ui_palette_rgb[200][1] = 230, ui_palette_rgb[200][2] = 180;
        ui_palette_rgb[201][0] = 30, ui_palette_rgb[201][1] = 60, ui_palette_rgb[201][2] = 250;
        I(I_COMET_X_CENTRE) = 200, I(I_COMET_Y_CENTRE) = 150, I(I_COMET_TYPE) = COMET_TAIL_RHS;
        I(I_COMET_MID_COLOUR) = 200, I(I_COMET_EDGE_COLOUR) = 201;
        R(R_COMET_DIAMETER) = 60, R(R_COMET_ASPECT_RATIO) = 3, R(R_COMET_ILLUMINATION) = 0.9;
        R(R_COMET_TAIL_ANGLE) = 20;
        BITMAP* picture_made = create_bitmap_ex(24, 40, 30);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                putpixel(picture_made, x, y,
                         makecol_depth(24, (x * 6) & 255, (y * 8) & 255, (x + y) * 3 & 255));
        put_picture(picture_made, 40, 30);
        I(I_BITMAP_X_CENTRE) = 380, I(I_BITMAP_Y_CENTRE) = 300;
        R(R_BITMAP_X_SCALE) = 1.7, R(R_BITMAP_Y_SCALE) = 1.3, R(R_BITMAP_LIGHTING) = 1.0;
        R(R_BITMAP_TRANSPARENCY) = 0.3, I(I_BITMAP_TRANS_FUNCTION) = TRANS_FLAT;
    }
    void TearDown() override { put_picture(nullptr, 0, 0); }

    // The scene's objects drawn into `target` far to near, each set up afresh.
    static void draw_scene(const FrameTarget& target)
    {
        forget_kept_globes();
        forget_kept_rings();
        PlanetSetup planet = set_up_planet(0, library_colour);
        render_ring(set_up_ring(RING_LOCKED_BEHIND, planet), target);
        planet = set_up_planet(0, library_colour);
        render_planet(planet, target);
        render_ring(set_up_ring(RING_LOCKED_FRONT, planet), target);
        render_comet(prepare_comet(), target);
        render_bitmap(prepare_bitmap(loaded_picture_view()), target);
    }
};

TEST_F(Targets, ATargetOfItsOwnSizeGetsTheFramesPixelsAndNothingElseIsWritten)
{
    clear_to_color(frame_image, 0);
    draw_scene(frame_target(RENDER_TO_IMAGE));
    std::vector<Rgb> frame(640 * 480);
    int lit = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            frame[static_cast<size_t>(y * 640 + x)] = frame_at(x, y);
            lit += !(frame_at(x, y) == Rgb{0, 0, 0});
        }
    ASSERT_GT(lit, 40000);   // the scene covers much of the frame

    // The same frame into a buffer, the whole frame and then its top-left part only: every pixel
    // as the FrameImage got it, no byte outside the buffer's pixels written, and the FrameImage
    // itself left as it was.
    fill_frame({9, 9, 9});
    const std::vector<uint8_t> image_before = frame_bytes();
    for (const auto& [w, h] : {std::pair{640, 480}, std::pair{400, 310}, std::pair{150, 130}}) {
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        Buffer buffer(w, h);
        draw_scene(buffer.target());
        int differing = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                differing += !(buffer.at(x, y) == frame[static_cast<size_t>(y * 640 + x)]);
        EXPECT_EQ(differing, 0);
        EXPECT_EQ(buffer.guards_hit(), 0);
        EXPECT_TRUE(frame_bytes() == image_before);
    }
}

TEST_F(Targets, AWalkedFrameHasNoPixelsToDraw)
{
    Buffer buffer(0, 0);
    FrameTarget none = buffer.target();
    none.pixels = nullptr;
    fill_frame({9, 9, 9});
    const std::vector<uint8_t> before = frame_bytes();
    draw_scene(none);
    EXPECT_TRUE(frame_bytes() == before);
}

// ---- set-ups

struct SharedState {
    std::vector<uint8_t> cells;   // the map store's
    uint8_t palette[256][3];
    int width, height, full_globe;
    std::vector<uint8_t> params_bytes;
    bool operator==(const SharedState& o) const
    {
        return cells == o.cells && std::memcmp(palette, o.palette, sizeof palette) == 0 &&
               width == o.width && height == o.height && full_globe == o.full_globe &&
               params_bytes == o.params_bytes;
    }
};

SharedState shared_state()
{
    SharedState s;
    for (int y = 0; y < MAP_STORE_HEIGHT; ++y)
        s.cells.insert(s.cells.end(), map_store_row(y), map_store_row(y) + MAP_STORE_WIDTH);
    std::memcpy(s.palette, surface_map.palette, sizeof s.palette);
    s.width = surface_map.width;
    s.height = surface_map.height;
    s.full_globe = surface_map.full_globe;
    const auto* p = reinterpret_cast<const uint8_t*>(&params);
    s.params_bytes.assign(p, p + sizeof params);
    return s;
}

TEST_F(Targets, ASetUpMakesItsRecordWithoutChangingWhatItReads)
{
    // The planet: its map loaded, the record made twice over the same store gives the same
    // record and leaves the store as it was; the record's palette holds the night index and zero
    // substitute marks, which only leave_planet_palette puts in the store.
    ASSERT_EQ(load_planet_map(0), 0);
    const SharedState loaded = shared_state();
    const PlanetSetup planet = prepare_planet(0, 0, library_colour);
    EXPECT_TRUE(shared_state() == loaded);
    EXPECT_EQ(planet.night_index, 41);
    EXPECT_EQ(planet.zero_sub, 40);
    EXPECT_EQ(planet.palette[41][0], 8);
    EXPECT_EQ(std::memcmp(planet.palette[40], surface_map.palette[0], 3), 0);   // entry 0's, moved
    EXPECT_EQ(planet.palette[0][0] + planet.palette[0][1] + planet.palette[0][2], 0);
    EXPECT_NE(std::memcmp(planet.palette, surface_map.palette, sizeof planet.palette), 0);
    leave_planet_palette(planet);
    EXPECT_EQ(std::memcmp(planet.palette, surface_map.palette, sizeof planet.palette), 0);

    // The ring, for each pass.
    ASSERT_EQ(load_ring_image(), MAP_RING_PROFILE);
    const SharedState ring_loaded = shared_state();
    for (RingPass pass : {RING_LOCKED_BEHIND, RING_LOCKED_FRONT, RING_FREE}) {
        const RingSetup ring = prepare_ring(pass, planet, MAP_RING_PROFILE);
        EXPECT_EQ(ring.drawable, 1);
        EXPECT_EQ(ring.image.width, 32);
        EXPECT_EQ(std::memcmp(ring.palette, surface_map.palette, sizeof ring.palette), 0);
        EXPECT_TRUE(shared_state() == ring_loaded) << pass;
    }

    // The comet and the bitmap, at rest.
    const SharedState before = shared_state();
    const CometSetup comet = prepare_comet();
    const BitmapSetup bitmap = prepare_bitmap(loaded_picture_view());
    EXPECT_TRUE(shared_state() == before);
    EXPECT_EQ(comet.valid, 1);
    EXPECT_EQ(comet.mid, (Rgb{250, 230, 180}));
    EXPECT_EQ(bitmap.valid, 1);
    EXPECT_EQ(bitmap.picture.width, 40);

    // Travelling, each record says where it went; only its set-up step leaves that in the last
    // placement, which PREVIEW DEBUG shows.
    R(R_TRAVEL_DISTANCE) = 3.0;
    struct Placed { const char* kind; std::function<std::pair<int, ViewPlacement>(bool)> make; };
    const Placed kinds[] = {
        {"planet", [](bool step) {
             if (step) {
                 const PlanetSetup p = set_up_planet(0, library_colour);
                 return std::pair{p.travelled, p.placement};
             }
             const PlanetSetup p = prepare_planet(0, 0, library_colour);
             return std::pair{p.travelled, p.placement};
         }},
        {"free ring", [](bool step) {
             const RingSetup r = step ? set_up_ring(RING_FREE, PlanetSetup{})
                                      : prepare_ring(RING_FREE, PlanetSetup{}, MAP_RING_PROFILE);
             return std::pair{r.travelled, r.placement};
         }},
        {"comet", [](bool step) {
             const CometSetup c = step ? set_up_comet() : prepare_comet();
             return std::pair{c.travelled, c.placement};
         }},
        {"bitmap", [](bool step) {
             const BitmapSetup b = step ? set_up_bitmap(loaded_picture_view())
                                        : prepare_bitmap(loaded_picture_view());
             return std::pair{b.travelled, b.placement};
         }},
    };
    for (const Placed& k : kinds) {
        SCOPED_TRACE(k.kind);
        last_placement = ViewPlacement{};
        last_placement.pos_x = -12345.0;
        const auto [travelled, placement] = k.make(false);
        EXPECT_EQ(travelled, 1);
        EXPECT_EQ(last_placement.pos_x, -12345.0);   // a record made, nothing recorded
        const auto [travelled_again, placed] = k.make(true);
        EXPECT_EQ(travelled_again, 1);
        EXPECT_EQ(placed.pos_x, placement.pos_x);
        EXPECT_EQ(last_placement.pos_x, placed.pos_x);
        EXPECT_EQ(last_placement.scale, placed.scale);
    }
}

}  // namespace
