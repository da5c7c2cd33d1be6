// make_demo.cpp -- composes the demo project NOVANIM.CFG with the program's own code: the start-up
// of the batch renderer (defaults file, map directory), the parameter set edited as the menus edit
// it, Insert for each object, and SAVE PROJECT.
//
// The scene, 100 frames: the real sky (Orion) drifting slowly over a nebula backdrop, under a deep
// blue fade at the top; the Earth turning and showing its phase; Saturn with its locked ring and
// the planet's shadow on it; a comet with its tail travelling across; and the space station,
// turning (a numbered picture sequence), approaching with perspective as it fades in.
//
// Usage: make_demo [--width 640|800|1024 | --size WIDTHxHEIGHT] [--scene demo|earth|saturn]
//                  [--frames N] OUTPUT_FOLDER
// Positions and sizes are composed for 640x480: a position is scaled across by the frame's width
// and down by its height, a size by the smaller of the two scales (for the 4:3 frames they are
// one), so that a 16:9 frame (1280x720, 1920x1080, 3840x2160) holds the same scene, each object
// in its place, with more sky at the sides.
//
// The other scenes are the benchmark's (bench/compare_bench.sh), each matched to a peer's picture
// of the same subject: "earth" the whole sky's stars behind a fully lit Earth 0.8 of the frame
// height across, "saturn" Saturn with its locked ring seen from 15 degrees above the ring plane,
// the planet 0.17 of the frame height across.
// --frames N stretches the demo to N frames (its objects over all of them, the comet slowed to
// stay in view; the station's numbered pictures end at frame 99).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "app/batch.h"
#include "model/objects.h"
#include "model/params.h"
#include "model/project.h"
#include "ui/msgbox.h"

static double kx = 1.0;        // scale across from the 640x480 composition to the frame asked for
static double ky = 1.0;        // scale down
static double k = 1.0;         // scale of sizes: the smaller of the two
static int frame_count = 100;  // frames of the project; every object but the station spans them

static int px(double pixels_at_640)   // a position across
{
    return static_cast<int>(pixels_at_640 * kx);
}

static int py(double pixels_at_480)   // a position down
{
    return static_cast<int>(pixels_at_480 * ky);
}

static int size(double pixels_at_640)   // a size
{
    return static_cast<int>(pixels_at_640 * k);
}

static int answer_yes(int, int, const char* const*)
{
    return ANSWER_YES;   // SAVE PROJECT asks "Overwrite project NOVANIM.CFG?"
}

// The FILE and OPTIONS menus: frame size and range, the backdrop, output formats.
static void set_project(int width, int height)
{
    snprintf(S(S_PROJECT_NAME), STRING_BYTES, "NOVANIM");
    snprintf(S(S_BACKDROP), STRING_BYTES, "NEBULA.TGA");  // BACKDROP
    I(I_FRAME_SPAN) = frame_count;  // FRAME SPAN
    I(I_START_FRAME) = 0;       // START FRAME
    I(I_END_FRAME) = frame_count - 1;  // END FRAME
    I(I_THIS_FRAME) = 40;       // THIS FRAME: PREVIEW shows the scene in full swing
    I(I_WIDTH) = width;         // WIDTH
    I(I_HEIGHT) = height;       // HEIGHT
    R(R_ASPECT_RATIO) = 1.0;    // ASPECT RATIO
    R(R_PIXELS_PER_DEGREE) = 10.0 * k;  // PIXELS/DEGREE: 64 degrees of sky across the frame
    T(T_SAVE_AS_BMP) = 0;       // SAVE AS BMP
    T(T_SAVE_AS_TGA) = 1;       // SAVE AS TGA
    T(T_PREVIEW_RGB) = 1;       // PREVIEW RGB
    T(T_X_PERSPECTIVE) = 0;     // X PERSPECTIVE
    T(T_PATH_ENABLE) = 0;       // PATH ENABLE
    T(T_BACKDROP_FILE_SEARCH) = 0;  // backdrop FILE SEARCH
}

static void frames(int menu, int start, int end)
{
    params.frame_ranges[menu].start = start;
    params.frame_ranges[menu].end = end == 99 && menu != MENU_BITMAP ? frame_count - 1 : end;
}

static void choose(int list, int value)
{
    params.choice_lists[list].current = value;
    I(params.choice_lists[list].target) = value;
}

// SKY, twice: the fade and the stars share one rectangle, so a deep blue glow at the top is one
// star-field object and the real sky (Orion, drifting slowly) over the whole nebula another,
// with no fade, so that the backdrop shows under its stars.
static void insert_sky_object(int fade, int end_y, double distance)
{
    frames(MENU_SKY, 0, 99);
    I(I_SKY_COLOUR_ONE) = 33;   // COLOUR ONE: deep blue
    I(I_SKY_COLOUR_TWO) = 0;    // COLOUR TWO: black
    choose(0, fade);            // FADE TYPE: None or Linear
    I(I_SKY_START_X) = 0;       // START X
    I(I_SKY_END_X) = px(640);   // END X
    I(I_SKY_START_Y) = 0;       // START Y
    I(I_SKY_END_Y) = end_y;     // END Y
    choose(1, 1);               // STARS ENABLE North
    T(T_STAR_CALC) = 1;         // STAR CALC
    R(R_STAR_BRIGHTNESS) = 1.6;  // BRIGHTNESS
    R(R_STAR_LONGITUDE) = 84.0;  // STAR LONGITUDE: Orion
    R(R_STAR_LATITUDE) = 0.0;   // STAR LATITUDE
    R(R_STAR_LONG_INC) = 0.08;  // STAR LONG INC: a slow drift
    R(R_STAR_LAT_INC) = 0.0;    // STAR LAT. INC
    R(R_STAR_TWINKLE) = 0.25;   // TWINKLE
    R(R_REF_DISTANCE) = distance;  // REF DISTANCE: behind everything
    insert_object(MENU_SKY);
}

static void insert_sky()
{
    insert_sky_object(1, py(32), 100001.0);   // the glow, Linear, over the top rows
    insert_sky_object(0, py(480), 100000.0);  // the stars over the whole frame, no fade
}

// PLANET: the Earth, turning, at a size, place, phase and latitude of the scene's.
static void insert_earth(double diameter, int x, int y, double phase, double latitude,
                         double rotation_init, double rotation_inc)
{
    frames(MENU_PLANET, 0, 99);
    I(I_PLANET_NUMBER) = 0;     // NUMBER: Earth
    R(R_PLANET_DIAMETER) = diameter;  // DIAMETER
    R(R_PLANET_OBLATE_RATIO) = 1.0;  // OBLATE RATIO
    R(R_PLANET_POLAR_ANGLE) = 90.0;  // POLAR ANGLE
    R(R_PLANET_PHASE) = phase;  // PHASE
    R(R_PLANET_LATITUDE) = latitude;  // LATITUDE
    R(R_PLANET_ROTATION_INIT) = rotation_init;  // ROTATION INIT
    R(R_PLANET_ROTATION_INC) = rotation_inc;  // ROTATION INC
    I(I_PLANET_X_CENTRE) = x;   // X CENTRE
    I(I_PLANET_Y_CENTRE) = y;   // Y CENTRE
    R(R_PLANET_SHADING) = 1.4;  // SHADING
    R(R_PLANET_LIGHTING_LIMIT) = 1.1;  // LIGHTING LIMIT
    R(R_PLANET_BACKLIGHT) = 0.04;  // BACKLIGHT
    R(R_REF_DISTANCE) = 400.0;  // REF DISTANCE
    R(R_TRAVEL_DISTANCE) = 0.0;  // TRAVEL DISTANCE
    R(R_TRAVEL_ANGLE) = 0.0;    // TRAVEL ANGLE
    T(T_PHASE_ADJUST) = 0;      // PHASE ADJUST
    insert_object(MENU_PLANET);
}

// RING and PLANET: Saturn, far behind, with its ring locked to it and shaded by it.  The objects
// are inserted farthest first, so that their slots are their rows in the list, which is how a
// project load numbers them again: PLANET LOCK (the planet's slot plus one) stays right.
static void insert_saturn(double diameter, int x, int y, double latitude, double polar_angle)
{
    int ring_slot = first_free_slot();
    int saturn_slot = ring_slot + 1;

    frames(MENU_RING, 0, 99);
    I(I_RING_NUMBER) = 0;       // NUMBER: Saturn's rings
    I(I_RING_WIDTH) = 227;      // RING WIDTH: the A ring's edge, percent of the equator
    I(I_RING_HEIGHT) = 60;      // RING HEIGHT
    R(R_RING_ROTATION_INIT) = 0.0;  // ROTATION INIT
    R(R_RING_ROTATION_INC) = 0.0;  // ROTATION INC
    I(I_RING_X_CENTRE) = x;     // X CENTRE
    I(I_RING_Y_CENTRE) = y;     // Y CENTRE
    I(I_RING_LOCK) = saturn_slot + 1;  // PLANET LOCK
    R(R_RING_LIGHTING_LIMIT) = 1.1;  // LIGHTING LIMIT
    R(R_RING_BACKLIGHT) = 0.2;  // BACKLIGHT
    R(R_RING_TRANSPARENCY) = 0.0;  // TRANSPARENCY
    R(R_REF_DISTANCE) = 1501.0;  // REF DISTANCE: just behind Saturn, so its own values are drawn
    R(R_TRAVEL_DISTANCE) = 0.0;
    R(R_TRAVEL_ANGLE) = 0.0;
    T(T_PLANET_SHADOW) = 1;     // PLANET SHADOW
    T(T_SUBPIXELLATION) = 1;    // SUBPIXELLATION
    insert_object(MENU_RING);

    frames(MENU_PLANET, 0, 99);
    I(I_PLANET_NUMBER) = 8;     // NUMBER: Saturn
    R(R_PLANET_DIAMETER) = diameter;  // DIAMETER
    R(R_PLANET_OBLATE_RATIO) = 1.1;  // OBLATE RATIO
    R(R_PLANET_POLAR_ANGLE) = polar_angle;  // POLAR ANGLE
    R(R_PLANET_PHASE) = 105.0;  // PHASE: lit from the side, so the shadow falls on the ring
    R(R_PLANET_LATITUDE) = latitude;  // LATITUDE: how open the ring is seen
    R(R_PLANET_ROTATION_INIT) = 0.0;  // ROTATION INIT
    R(R_PLANET_ROTATION_INC) = 0.6;  // ROTATION INC
    I(I_PLANET_X_CENTRE) = x;   // X CENTRE
    I(I_PLANET_Y_CENTRE) = y;   // Y CENTRE
    R(R_PLANET_SHADING) = 1.3;  // SHADING
    R(R_PLANET_LIGHTING_LIMIT) = 1.0;  // LIGHTING LIMIT
    R(R_PLANET_BACKLIGHT) = 0.03;  // BACKLIGHT
    R(R_REF_DISTANCE) = 1500.0;  // REF DISTANCE
    R(R_TRAVEL_DISTANCE) = 0.0;
    R(R_TRAVEL_ANGLE) = 0.0;
    insert_object(MENU_PLANET);
    if (objects.list_order[objects.current_object] != saturn_slot) {
        fprintf(stderr, "make_demo: Saturn is not in slot %d\n", saturn_slot);
        exit(1);
    }
}

// COMET: a tailed comet crossing the upper sky.
static void insert_comet()
{
    frames(MENU_COMET, 0, 99);
    choose(2, 2);               // COMET TYPE Tail LHS: the tail trails to the right
    I(I_COMET_MID_COLOUR) = 15;  // MID COLOUR
    I(I_COMET_EDGE_COLOUR) = 101;  // EDGE COLOUR
    R(R_COMET_DIAMETER) = 26.0 * k;  // DIAMETER
    R(R_COMET_ASPECT_RATIO) = 6.0;  // ASPECT RATIO: a long tail
    R(R_COMET_TAIL_ANGLE) = -8.0;  // TAIL ANGLE
    I(I_COMET_X_CENTRE) = px(60);  // X CENTRE
    I(I_COMET_Y_CENTRE) = py(52);  // Y CENTRE: passing above Saturn
    R(R_COMET_SPECKLE) = 0.0;   // SPECKLE
    R(R_COMET_ILLUMINATION) = 1.3;  // ILLUMINATION
    choose(7, 0);               // FADE FUNCTION None
    R(R_REF_DISTANCE) = 600.0;  // REF DISTANCE
    R(R_TRAVEL_DISTANCE) = 5.0 * 100 / frame_count;  // TRAVEL DISTANCE: per frame, about 450 pixels in all
    R(R_TRAVEL_ANGLE) = -90.0;  // TRAVEL ANGLE: to the right, head first
    R(R_VERTICAL_ANGLE) = -3.0;  // VERTICAL ANGLE: sinking a little
    choose(8, 0);               // TRAVEL TYPE Linear
    insert_object(MENU_COMET);
}

// BITMAP: the station turning (TURN/SHIP000.TGA onward), coming closer as it fades in.
static void insert_station()
{
    frames(MENU_BITMAP, 0, 99);
    snprintf(S(S_BITMAP_FILE), STRING_BYTES, "TURN/SHIP.TGA");  // BITMAP FILE, in its folder
    T(T_BITMAP_FILE_SEARCH) = 1;  // FILE SEARCH: TURN/SHIP000.TGA to TURN/SHIP099.TGA
    R(R_BITMAP_X_SCALE) = 1.6 * k;  // X SCALE at DISTANCE, its size at the last frame
    R(R_BITMAP_Y_SCALE) = 1.6 * k;  // Y SCALE
    R(R_BITMAP_DISTANCE) = 300.0;  // DISTANCE
    I(I_BITMAP_X_CENTRE) = px(420);  // X CENTRE
    I(I_BITMAP_Y_CENTRE) = py(340);  // Y CENTRE
    T(T_PLOT_BLACK) = 0;        // PLOT BLACK
    R(R_BITMAP_LIGHTING) = 1.1;  // LIGHTING
    choose(3, 1);               // FADE FUNCTION Fade IN
    R(R_BITMAP_TRANSPARENCY) = 0.0;  // TRANSPARENCY
    choose(5, 0);               // TRANS FUNCTION Flat
    R(R_TRAVEL_DISTANCE) = 500.0;  // TRAVEL DISTANCE: from 800 away at the start to DISTANCE
    R(R_TRAVEL_ANGLE) = 0.0;    // TRAVEL ANGLE: along the line of sight
    R(R_VERTICAL_ANGLE) = 0.0;  // TRAVEL VERTICAL
    choose(6, 2);               // TRAVEL TYPE Decel: slowing down as it arrives
    T(T_EDGE_ADJUST) = 1;       // EDGE ADJUST
    insert_object(MENU_BITMAP);
}

// The benchmark's Earth: the stars of the whole frame and the Earth fully lit in the middle,
// 0.8 of the frame height across.
static void insert_earth_scene()
{
    S(S_BACKDROP)[0] = '\0';                       // BACKDROP: none
    insert_sky_object(0, py(480), 100000.0);
    insert_earth(0.8 * size(480), px(320), py(240), 180.0, 0.0, 0.0, 1.0);   // full, face on
}

// The benchmark's Saturn: the demo's Saturn and ring in the middle, upright, seen from 15 degrees
// above the ring plane, the planet 0.17 of the frame height across, no stars.
static void insert_saturn_scene()
{
    S(S_BACKDROP)[0] = '\0';                       // BACKDROP: none
    insert_saturn(0.17 * size(480), px(320), py(240), 15.0, 90.0);
}

static const char USAGE[] =
    "Usage: make_demo [--width 640|800|1024 | --size WIDTHxHEIGHT] [--scene demo|earth|saturn]\n"
    "                 [--frames N] OUTPUT_FOLDER\n"
    "\n"
    "Composes a project NOVANIM.CFG for frames WIDTH pixels wide and three quarters as high\n"
    "(640 when not given), or of a --size 640x480, 800x600, 1024x768, 1280x720, 1920x1080,\n"
    "3840x2160 or 7680x4320 (16:9 frames hold the same scene with more sky at the sides), and\n"
    "saves it into OUTPUT_FOLDER, which must exist: the demo (the default scene), or one of the\n"
    "benchmark's scenes earth and saturn.  --frames N (100 to 1000, 100 when not given)\n"
    "stretches the demo to N frames.  The defaults file and the map file are read from the\n"
    "data folder, as the program reads them at start-up.\n";

// The value after option argv[*i], or null (with a message) when there is none or it is not one
// of `allowed` (a list of words; null allows any).
static const char* option_word(int argc, char** argv, int* i, const char* const* allowed)
{
    const char* option = argv[*i];
    if (*i + 1 >= argc) {
        fprintf(stderr, "make_demo: %s needs a value (see --help)\n", option);
        return nullptr;
    }
    const char* value = argv[++*i];
    for (const char* const* a = allowed; a && *a; ++a)
        if (strcmp(value, *a) == 0)
            return value;
    if (!allowed)
        return value;
    fprintf(stderr, "make_demo: %s %s is not one of the choices (see --help)\n", option, value);
    return nullptr;
}

int main(int argc, char** argv)
{
    static const char* const widths[] = {"640", "800", "1024", nullptr};
    static const char* const sizes[] = {"640x480",  "800x600",   "1024x768",
                                        "1280x720", "1920x1080", "3840x2160", "7680x4320",
                                        nullptr};
    static const char* const scenes[] = {"demo", "earth", "saturn", nullptr};
    int width = 640;
    int height = 480;
    const char* scene = "demo";
    const char* folder = nullptr;
    for (int i = 1; i < argc; ++i) {
        const char* value = nullptr;
        if (strcmp(argv[i], "--help") == 0 || strcmp(argv[i], "-h") == 0) {
            fputs(USAGE, stdout);
            return 0;
        }
        if (strcmp(argv[i], "--width") == 0) {
            if (!(value = option_word(argc, argv, &i, widths)))
                return 2;
            width = atoi(value);
            height = width * 3 / 4;
        } else if (strcmp(argv[i], "--size") == 0) {
            if (!(value = option_word(argc, argv, &i, sizes)))
                return 2;
            if (sscanf(value, "%dx%d", &width, &height) != 2)
                return 2;
        } else if (strcmp(argv[i], "--scene") == 0) {
            if (!(value = option_word(argc, argv, &i, scenes)))
                return 2;
            scene = value;
        } else if (strcmp(argv[i], "--frames") == 0) {
            if (!(value = option_word(argc, argv, &i, nullptr)))
                return 2;
            char* end = nullptr;
            const long n = strtol(value, &end, 10);
            if (end == value || *end != '\0' || n < 100 || n > 1000) {
                fprintf(stderr, "make_demo: --frames takes a number from 100 to 1000\n");
                return 2;
            }
            frame_count = static_cast<int>(n);
        } else if (argv[i][0] == '-') {
            fprintf(stderr, "make_demo: unknown option %s (see --help)\n", argv[i]);
            return 2;
        } else if (folder) {
            fprintf(stderr, "make_demo: one output folder only (%s and %s)\n", folder, argv[i]);
            return 2;
        } else {
            folder = argv[i];
        }
    }
    if (!folder) {
        fputs(USAGE, stderr);
        return 2;
    }
    kx = width / 640.0;
    ky = height / 480.0;
    k = kx < ky ? kx : ky;

    // The program's start-up: defaults file and map directory from the data folder.
    if (batch_start_up() != 0)
        return 1;
    if (chdir(folder) != 0) {
        perror(folder);
        return 1;
    }
    clear_objects();
    set_project(width, height);
    if (!strcmp(scene, "earth")) {
        insert_earth_scene();
    } else if (!strcmp(scene, "saturn")) {
        insert_saturn_scene();
    } else {
        insert_sky();        // the objects farthest first: slots in list order
        insert_saturn(110.0 * k, px(440), py(150), 22.0, 100.0);   // tipped, ring open   // far behind, top right
        insert_comet();
        insert_earth(190.0 * k, px(160), py(340), 125.0, 20.0, 40.0, 1.8);   // gibbous
        insert_station();
    }
    objects.current_object = 0;

    message_box_hook = answer_yes;
    save_project();
    if (access("NOVANIM.CFG", R_OK) != 0) {
        fprintf(stderr, "make_demo: NOVANIM.CFG was not written in %s\n", folder);
        return 1;
    }
    printf("NOVANIM.CFG: %d objects, %dx%d, frames %d to %d\n", objects.object_count, I(I_WIDTH),
           I(I_HEIGHT), I(I_START_FRAME), I(I_END_FRAME));
    return 0;
}
