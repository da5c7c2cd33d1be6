// engine_carried_state_test.cpp -- what one frame leaves for the next: a snapshot taken after any
// frame and put back after other frames were drawn brings the next frame back to the very bytes of
// a sequential run, over the committed golden projects, with and without a map file.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/batch.h"
#include "engine/carried_state.h"
#include "engine/frame.h"
#include "engine/image_in.h"
#include "model/angles.h"
#include "model/mapfile.h"
#include "model/objects.h"
#include "model/params.h"
#include "model/surface_map.h"
#include "platform/file_cache.h"
#include "support/headless.h"

namespace {

namespace fs = std::filesystem;

using Frame = std::vector<uint8_t>;

// The frame's WIDTH x HEIGHT corner of the FrameImage, row by row.
Frame frame_bytes()
{
    Frame f;
    const int w = frame_width(), h = frame_height();
    for (int y = 0; y < h; ++y)
        f.insert(f.end(), frame_image->line[y], frame_image->line[y] + 3 * w);
    return f;
}

// One frame as DOALL draws it, without writing its files.
Frame draw(int frame)
{
    I(I_THIS_FRAME) = frame;
    EXPECT_EQ(generate_frame(RENDER_TO_IMAGE), 0) << "frame " << frame;
    return frame_bytes();
}

// Puts something else into every carried item: the start state's parameters and everything else
// as no frame leaves it.
void scramble(const FrameCarry& start)
{
    params = start.params;
    for (int s = 0; s < OBJECT_SLOTS; ++s)
        objects.object_slots[s].draw_distance = 1e6 - 3.0 * s;
    clear_to_color(surface_map.store, 201);
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c)
            surface_map.palette[i][c] = static_cast<uint8_t>(255 - i);
    surface_map.width = 64, surface_map.height = 32;
    surface_map.full_globe = !surface_map.full_globe;
    set_color_conversion(COLORCONV_TOTAL);
    if (picture)
        destroy_bitmap(picture);
    picture = nullptr;
    picture_width = picture_height = 0;
    last_planet.phase_rad = PI;   // a free ring's centre pixel in its shadow
    last_planet.lat_rad = 0.5;
    last_placement = ViewPlacement{};
}

struct Project {
    const char* name;      // a project of tests/golden/projects, or "" for the scene below
    bool without_maps;     // drawn as if no map file had been found at start-up
};

// Saturn with a ring locked to it that is nearer, so drawn after it: the planet's two passes take
// the ring values the parameter set holds at its turn, which the previous frame's last ring left
// (the first frame takes the menus' values).  A free ring travels and leaves its range at frame 2.
// Without a map file the planet is drawn from the store the previous frame's last ring filled.
void build_locked_ring_scene()
{
    clear_objects();
    std::snprintf(S(S_PROJECT_NAME), STRING_BYTES, "CARRY");
    S(S_BACKDROP)[0] = 0;
    I(I_START_FRAME) = 0, I(I_END_FRAME) = 6, I(I_THIS_FRAME) = 0;
    I(I_WIDTH) = 160, I(I_HEIGHT) = 120;
    R(R_ASPECT_RATIO) = 1.0, R(R_PIXELS_PER_DEGREE) = 2.5;
    T(T_PHASE_ADJUST) = T(T_X_PERSPECTIVE) = T(T_PATH_ENABLE) = 0;

    params.frame_ranges[MENU_PLANET] = {0, 6};
    I(I_PLANET_NUMBER) = 8, R(R_PLANET_DIAMETER) = 50, R(R_PLANET_OBLATE_RATIO) = 1.08;
    R(R_PLANET_POLAR_ANGLE) = 97, R(R_PLANET_PHASE) = 105, R(R_PLANET_LATITUDE) = 18;
    R(R_PLANET_ROTATION_INIT) = 30, R(R_PLANET_ROTATION_INC) = 7, I(I_PLANET_X_CENTRE) = 80;
    I(I_PLANET_Y_CENTRE) = 60, R(R_PLANET_SHADING) = 1.3, R(R_PLANET_LIGHTING_LIMIT) = 1.05;
    R(R_PLANET_BACKLIGHT) = 0.05;
    R(R_REF_DISTANCE) = 1500, R(R_TRAVEL_DISTANCE) = 0, R(R_TRAVEL_ANGLE) = 0;
    insert_object(MENU_PLANET);   // slot 0

    auto ring = [](int first, int last, int number, int width, int x, int y, int lock,
                   double distance, double travel) {
        params.frame_ranges[MENU_RING] = {first, last};
        I(I_RING_NUMBER) = number, I(I_RING_WIDTH) = width, I(I_RING_HEIGHT) = width / 4;
        I(I_RING_X_CENTRE) = x, I(I_RING_Y_CENTRE) = y, I(I_RING_LOCK) = lock;
        R(R_RING_ROTATION_INIT) = 10, R(R_RING_ROTATION_INC) = 4, R(R_RING_LIGHTING_LIMIT) = 1.1;
        R(R_REF_DISTANCE) = distance, R(R_TRAVEL_DISTANCE) = travel, R(R_TRAVEL_ANGLE) = 60;
        T(T_PLANET_SHADOW) = 1, T(T_SUBPIXELLATION) = 0;
        insert_object(MENU_RING);
    };
    ring(0, 6, 0, 160, 80, 60, 1, 1400.0, 0.0);   // slot 1: locked to slot 0, nearer
    ring(0, 2, 1, 120, 50, 90, 0, 1450.0, 30.0);  // slot 2: free, travels, leaves at 2
}

class CarriedState : public ::testing::TestWithParam<Project> {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(batch_start_up(), 0); }

    // Loads the project into a fresh folder with the pictures it names; DOALL's start state.
    void load(const Project& p)
    {
        std::snprintf(map_file_name, sizeof map_file_name, "novanim1.top");
        reset_map_directory();
        if (!p.without_maps) {
            ASSERT_TRUE(read_map_directory());
        }
        if (!*p.name) {
            enter_temp_dir();
            build_locked_ring_scene();
            T(T_SAVE_AS_BMP) = T(T_SAVE_AS_TGA) = 0;
            return;
        }
        const fs::path dir = enter_temp_dir();
        for (const char* picture : {"NEBULA.TGA", "SHIP.TGA", "HUBBLE.BMP", "SHUTTLE.PCX"})
            copy_data_file(picture);
        for (int n = 0; n < 100; ++n) {
            char name[16];
            std::snprintf(name, sizeof name, "SHIP0%02d.TGA", n);
            copy_data_file(name);
        }
        const std::string file = std::string(p.name) + ".CFG";
        fs::copy_file(fs::path(NOVANIM_SOURCE_DIR) / "tests/golden/projects" / file, dir / file);
        ASSERT_EQ(batch_load_project((dir / file).c_str()), 0);
        T(T_SAVE_AS_BMP) = T(T_SAVE_AS_TGA) = 0;   // no frame files: the FrameImage is compared
    }
};

TEST_P(CarriedState, ASnapshotPutBackAfterOtherFramesGivesTheSequentialFrame)
{
    const Project& p = GetParam();
    load(p);
    const int first = I(I_START_FRAME), last = I(I_END_FRAME);
    ASSERT_LT(first, last);

    // The sequential run, with the snapshot taken before each frame.
    std::vector<FrameCarry> before(static_cast<size_t>(last + 1));
    std::vector<Frame> sequential(static_cast<size_t>(last + 1));
    for (int f = first; f <= last; ++f) {
        capture_frame_carry(before[static_cast<size_t>(f)]);
        sequential[static_cast<size_t>(f)] = draw(f);
    }

    // Each frame again, after the state was taken elsewhere by other frames drawn in between.
    for (int f = first + 1; f <= last; ++f) {
        restore_frame_carry(before[static_cast<size_t>(last)]);
        draw(last);
        draw(first + (f * 5) % (last - first + 1));
        scramble(before[static_cast<size_t>(first)]);
        restore_frame_carry(before[static_cast<size_t>(f)]);
        EXPECT_EQ(draw(f), sequential[static_cast<size_t>(f)]) << p.name << " frame " << f;
    }

    // The same through the bytes one process hands another (pack_frame_carry): the snapshot that
    // comes back out of them draws the sequential frame as well.
    for (int f = first + 1; f <= last; ++f) {
        const FrameCarry& taken = before[static_cast<size_t>(f)];
        std::vector<unsigned char> bytes(packed_frame_carry_bytes(taken));
        ASSERT_EQ(pack_frame_carry(taken, bytes.data(), bytes.size()), bytes.size());
        FrameCarry back;
        ASSERT_TRUE(unpack_frame_carry(bytes.data(), bytes.size(), back));
        restore_frame_carry(before[static_cast<size_t>(last)]);
        draw(last);
        scramble(before[static_cast<size_t>(first)]);
        restore_frame_carry(back);
        EXPECT_EQ(draw(f), sequential[static_cast<size_t>(f)]) << p.name << " frame " << f
                                                               << " through its bytes";
    }

    // Without the snapshot, a frame drawn straight from the start state: the scene made to depend
    // on what earlier frames left comes out different, so the restores above have something to
    // bring back.
    if (!*p.name) {
        int differing = 0;
        for (int f = first + 1; f <= last; ++f) {
            restore_frame_carry(before[static_cast<size_t>(first)]);
            draw(last);
            scramble(before[static_cast<size_t>(first)]);
            differing += draw(f) != sequential[static_cast<size_t>(f)];
        }
        EXPECT_GT(differing, 0) << p.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    GoldenProjects, CarriedState,
    ::testing::Values(Project{"", false}, Project{"", true}, Project{"RINGS", false},
                      Project{"RINGS", true}, Project{"PLANS", false}, Project{"PLANS", true},
                      Project{"BITMS", false}, Project{"BKPCX", true}, Project{"BKSEQ", false},
                      Project{"COMTS", false}, Project{"SKIES", false}),
    [](const ::testing::TestParamInfo<Project>& case_info) {
        const Project& p = case_info.param;
        return std::string(*p.name ? p.name : "LockedRingAfterPlanet") +
               (p.without_maps ? "WithoutMaps" : "");
    });

// Every item of the snapshot comes back, each changed after it was taken.
TEST(CarriedStateItems, EveryItemIsPutBack)
{
    headless_start(640);
    ASSERT_TRUE(surface_map.store);
    R(R_REF_DISTANCE) = 123.5;
    objects.object_slots[5].draw_distance = 42.0;
    putpixel(surface_map.store, 600, 250, 77);
    surface_map.palette[9][1] = 99;
    surface_map.width = 300, surface_map.height = 150, surface_map.full_globe = 1;
    set_color_conversion(COLORCONV_NONE);
    if (picture)
        destroy_bitmap(picture);
    picture = create_bitmap_ex(24, 3, 2);
    clear_to_color(picture, makecol24(10, 20, 30));
    picture_width = 3, picture_height = 2;
    load_palette[4].g = 33;
    last_planet.phase_rad = 0.75;
    last_planet.lat_rad = -0.25;
    last_placement.pos_x = 17.5;

    FrameCarry carry;
    capture_frame_carry(carry);

    R(R_REF_DISTANCE) = 1.0;
    objects.object_slots[5].draw_distance = -1.0;
    clear_to_color(surface_map.store, 3);
    surface_map.palette[9][1] = 0;
    surface_map.width = 512, surface_map.height = 256, surface_map.full_globe = 0;
    set_color_conversion(COLORCONV_REDUCE_TO_256);
    clear_to_color(picture, 0);
    picture_width = picture_height = 0;
    load_palette[4].g = 0;
    last_planet = PlanetLight{};
    last_placement = ViewPlacement{};

    restore_frame_carry(carry);
    EXPECT_EQ(R(R_REF_DISTANCE), 123.5);
    EXPECT_EQ(objects.object_slots[5].draw_distance, 42.0);
    EXPECT_EQ(getpixel(surface_map.store, 600, 250), 77);
    EXPECT_EQ(getpixel(surface_map.store, 0, 0), 0);
    EXPECT_EQ(surface_map.palette[9][1], 99);
    EXPECT_EQ(surface_map.width, 300);
    EXPECT_EQ(surface_map.height, 150);
    EXPECT_EQ(surface_map.full_globe, 1);
    EXPECT_EQ(get_color_conversion(), COLORCONV_NONE);
    ASSERT_TRUE(picture);
    EXPECT_EQ(bitmap_color_depth(picture), 24);
    EXPECT_EQ(getpixel(picture, 2, 1), makecol24(10, 20, 30));
    EXPECT_EQ(picture_width, 3);
    EXPECT_EQ(load_palette[4].g, 33);
    EXPECT_EQ(last_planet.phase_rad, 0.75);
    EXPECT_EQ(last_planet.lat_rad, -0.25);
    EXPECT_EQ(last_placement.pos_x, 17.5);

    // A snapshot taken before the first picture puts back "no picture".
    destroy_bitmap(picture);
    picture = nullptr;
    FrameCarry none;
    capture_frame_carry(none);
    restore_frame_carry(carry);
    restore_frame_carry(none);
    EXPECT_EQ(picture, nullptr);
}

// A snapshot through its bytes: every item comes back, the picture pixel for pixel in each colour
// depth a picture is kept in, or none; the bytes are the size packed_frame_carry_bytes gives.
TEST(CarriedStateBytes, EveryItemComesBackThroughTheBytes)
{
    headless_start(640);
    for (int depth : {0, 8, 15, 16, 24, 32}) {
        SCOPED_TRACE("picture depth " + std::to_string(depth));
        R(R_REF_DISTANCE) = 250.25 + depth;
        I(I_THIS_FRAME) = 40 + depth;
        std::snprintf(S(S_BACKDROP), STRING_BYTES, "SKY%02d.TGA", depth);
        objects.object_slots[OBJECT_SLOTS - 1].draw_distance = 7.5 * depth;
        clear_to_color(surface_map.store, 0);
        putpixel(surface_map.store, MAP_STORE_WIDTH - 1, MAP_STORE_HEIGHT - 1, 200 - depth);
        surface_map.palette[255][2] = static_cast<uint8_t>(depth + 1);
        surface_map.width = 320 + depth, surface_map.height = 160, surface_map.full_globe = depth % 2;
        set_color_conversion(depth == 8 ? COLORCONV_NONE : COLORCONV_TOTAL);
        if (picture)
            destroy_bitmap(picture);
        picture = nullptr;
        if (depth) {
            // Odd sizes, so that a row's length or the rows' order cannot come out right by chance.
            picture = create_bitmap_ex(depth, 7, 5);
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 7; ++x)
                    putpixel(picture, x, y, depth == 8 ? 10 * y + x : makecol_depth(depth, 30 * x, 40 * y, 200));
        }
        picture_width = depth ? 7 : 0, picture_height = depth ? 5 : 0;
        load_palette[17].b = static_cast<uint8_t>(depth);
        last_planet.phase_rad = 0.125 * depth;
        last_placement.scale = 2.0 + depth;

        FrameCarry carry;
        capture_frame_carry(carry);
        const size_t size = packed_frame_carry_bytes(carry);
        std::vector<unsigned char> bytes(size + 16, 0xA5);
        ASSERT_EQ(pack_frame_carry(carry, bytes.data(), bytes.size()), size);
        for (size_t i = size; i < bytes.size(); ++i)
            ASSERT_EQ(bytes[i], 0xA5) << "written past its size at " << i;
        ASSERT_EQ(pack_frame_carry(carry, bytes.data(), size - 1), 0u) << "one byte short";
        FrameCarry back;
        ASSERT_TRUE(unpack_frame_carry(bytes.data(), size, back));

        R(R_REF_DISTANCE) = 1.0;
        I(I_THIS_FRAME) = 0;
        S(S_BACKDROP)[0] = 0;
        objects.object_slots[OBJECT_SLOTS - 1].draw_distance = -1.0;
        clear_to_color(surface_map.store, 9);
        surface_map.palette[255][2] = 0;
        surface_map.width = surface_map.height = 1, surface_map.full_globe = 2;
        set_color_conversion(COLORCONV_REDUCE_TO_256);
        if (picture)
            clear_to_color(picture, 0);
        picture_width = picture_height = 99;
        load_palette[17].b = 63;
        last_planet = PlanetLight{};
        last_placement = ViewPlacement{};

        restore_frame_carry(back);
        EXPECT_EQ(R(R_REF_DISTANCE), 250.25 + depth);
        EXPECT_EQ(I(I_THIS_FRAME), 40 + depth);
        EXPECT_STREQ(S(S_BACKDROP), ("SKY" + std::string(depth < 10 ? "0" : "") + std::to_string(depth) + ".TGA").c_str());
        EXPECT_EQ(objects.object_slots[OBJECT_SLOTS - 1].draw_distance, 7.5 * depth);
        EXPECT_EQ(getpixel(surface_map.store, MAP_STORE_WIDTH - 1, MAP_STORE_HEIGHT - 1), 200 - depth);
        EXPECT_EQ(getpixel(surface_map.store, 0, 0), 0);
        EXPECT_EQ(surface_map.palette[255][2], depth + 1);
        EXPECT_EQ(surface_map.width, 320 + depth);
        EXPECT_EQ(surface_map.height, 160);
        EXPECT_EQ(surface_map.full_globe, depth % 2);
        EXPECT_EQ(get_color_conversion(), depth == 8 ? COLORCONV_NONE : COLORCONV_TOTAL);
        EXPECT_EQ(load_palette[17].b, depth);
        EXPECT_EQ(last_planet.phase_rad, 0.125 * depth);
        EXPECT_EQ(last_placement.scale, 2.0 + depth);
        if (!depth) {
            EXPECT_EQ(picture, nullptr);
            continue;
        }
        ASSERT_TRUE(picture);
        EXPECT_EQ(bitmap_color_depth(picture), depth);
        EXPECT_EQ(picture_width, 7);
        EXPECT_EQ(picture_height, 5);
        ASSERT_EQ(picture->w, 7);
        ASSERT_EQ(picture->h, 5);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x)
                EXPECT_EQ(getpixel(picture, x, y),
                          depth == 8 ? 10 * y + x : makecol_depth(depth, 30 * x, 40 * y, 200))
                    << x << "," << y;
    }
}

// Bytes that pack_frame_carry did not write as they are are refused, and the snapshot they were
// to go into is left as it was: cut short, run on, of another kind, or with a head whose sizes do
// not add up (the head begins with its kind, the map flag, the whole block's length, and the
// picture's depth, width and height, 4 + 4 + 8 + 4 + 4 + 4 bytes).
TEST(CarriedStateBytes, BytesThatDoNotAddUpAreRefused)
{
    headless_start(640);
    if (picture)
        destroy_bitmap(picture);
    picture = create_bitmap_ex(24, 4, 3);
    clear_to_color(picture, makecol24(1, 2, 3));
    picture_width = 4, picture_height = 3;
    R(R_REF_DISTANCE) = 77.0;
    FrameCarry carry;
    capture_frame_carry(carry);
    std::vector<unsigned char> good(packed_frame_carry_bytes(carry));
    ASSERT_EQ(pack_frame_carry(carry, good.data(), good.size()), good.size());

    auto set32 = [](std::vector<unsigned char>& b, size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); };
    auto set64 = [](std::vector<unsigned char>& b, size_t at, uint64_t v) { std::memcpy(&b[at], &v, 8); };
    struct Damage {
        const char* what;
        std::function<void(std::vector<unsigned char>&)> make;
    };
    const std::vector<Damage> damages = {
        {"no bytes", [](std::vector<unsigned char>& b) { b.clear(); }},
        {"shorter than the head", [](std::vector<unsigned char>& b) { b.resize(40); }},
        {"the last row cut off", [](std::vector<unsigned char>& b) { b.resize(b.size() - 12); }},
        {"one byte cut off", [](std::vector<unsigned char>& b) { b.pop_back(); }},
        {"one byte more", [](std::vector<unsigned char>& b) { b.push_back(0); }},
        {"another kind", [](std::vector<unsigned char>& b) { b[0] ^= 0x20; }},
        {"a map flag of 2", [&](std::vector<unsigned char>& b) { set32(b, 4, 2); }},
        {"no map cells said, yet there",
         [&](std::vector<unsigned char>& b) { set32(b, 4, 0); }},
        {"the length says one more", [&](std::vector<unsigned char>& b) { set64(b, 8, b.size() + 1); }},
        {"a depth of 12 bits", [&](std::vector<unsigned char>& b) { set32(b, 16, 12); }},
        {"no depth with a picture", [&](std::vector<unsigned char>& b) { set32(b, 16, 0); }},
        {"32 bits a pixel, as many bytes as 24",
         [&](std::vector<unsigned char>& b) { set32(b, 16, 32); }},
        {"a width of 0", [&](std::vector<unsigned char>& b) { set32(b, 20, 0); }},
        {"a negative width", [&](std::vector<unsigned char>& b) { set32(b, 20, 0xfffffffcu); }},
        {"a height that multiplies past the block",
         [&](std::vector<unsigned char>& b) { set32(b, 24, 0x40000000u); }},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        std::vector<unsigned char> bytes = good;
        d.make(bytes);
        FrameCarry out;
        out.map_width = -5;
        EXPECT_FALSE(unpack_frame_carry(bytes.data(), bytes.size(), out));
        EXPECT_EQ(out.map_width, -5);
        EXPECT_EQ(out.picture, nullptr);
    }
    FrameCarry out;
    EXPECT_FALSE(unpack_frame_carry(nullptr, good.size(), out));
    ASSERT_TRUE(unpack_frame_carry(good.data(), good.size(), out)) << "the undamaged bytes";
    EXPECT_EQ(out.params.real_params[R_REF_DISTANCE], 77.0);
    ASSERT_TRUE(out.picture);
    EXPECT_EQ(getpixel(out.picture.get(), 3, 2), makecol24(1, 2, 3));
}

// A picture put back is not taken for the file the live picture was read from: a bitmap that
// reads that file again gets that file's picture.
TEST(CarriedStateItems, APicturePutBackIsReadAgainFromItsFile)
{
    headless_start(640);
    enter_temp_dir();
    auto write_tga = [](const char* name, int grey) {
        std::vector<uint8_t> b = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 4, 0, 24, 0};
        b.resize(18 + 48, static_cast<uint8_t>(grey));
        std::FILE* f = std::fopen(name, "wb");
        ASSERT_TRUE(f);
        std::fwrite(b.data(), 1, b.size(), f);
        std::fclose(f);
    };
    write_tga("A.TGA", 50);
    write_tga("B.TGA", 200);
    // Old enough to be kept (file_cache.h: a freshly changed file is read again).
    std::this_thread::sleep_for(std::chrono::nanoseconds(FRESH_FILE_NS) +
                                std::chrono::milliseconds(20));
    T(T_PATH_ENABLE) = 0;
    T(T_BITMAP_FILE_SEARCH) = 0;
    ASSERT_EQ(load_bitmap_picture("A.TGA"), 0);
    FrameCarry with_a;
    capture_frame_carry(with_a);
    ASSERT_EQ(load_bitmap_picture("B.TGA"), 0);
    const int grey_b = getpixel(picture, 1, 1);
    restore_frame_carry(with_a);
    EXPECT_NE(getpixel(picture, 1, 1), grey_b);
    ASSERT_EQ(load_bitmap_picture("B.TGA"), 0);
    EXPECT_EQ(getpixel(picture, 1, 1), grey_b);
}

}  // namespace
