// make_projects.cpp -- composes the small projects of the golden frames test with the program's
// own parameter set, object list and SAVE PROJECT, as make_demo composes the demo.
//
// The projects are made once and committed (tests/golden/projects/), so the test reads fixed bytes
// whatever later happens to this composer; run it again only to add a project, and then record the
// new project's hashes with `check.sh --update`.  Each project is small (320x240 unless said) and
// short, and together they reach every renderer and the paths between them: both passes of a
// locked ring and a free ring that reads the last planet's values, every fade and star option,
// every comet type and travel type, every picture format as a bitmap and as a backdrop, numbered
// picture sequences, perspective, and objects entering and leaving their frame ranges.
//
// Usage: make_projects OUTPUT_FOLDER   (the data files are found as the batch renderer finds them)
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "app/batch.h"
#include "model/objects.h"
#include "model/params.h"
#include "model/project.h"
#include "ui/msgbox.h"

static int answer_yes(int, int, const char* const*)
{
    return ANSWER_YES;   // SAVE PROJECT asks before overwriting
}

static void frames(int menu, int start, int end)
{
    params.frame_ranges[menu].start = start;
    params.frame_ranges[menu].end = end;
}

static void choose(int list, int value)
{
    params.choice_lists[list].current = value;
    I(params.choice_lists[list].target) = value;
}

// FILE and OPTIONS: a fresh object list, name, size, range and output formats.
static void begin(const char* name, int width, int last_frame, int bmp_too)
{
    clear_objects();
    snprintf(S(S_PROJECT_NAME), STRING_BYTES, "%s", name);  // PROJECT NAME
    S(S_BACKDROP)[0] = '\0';                    // BACKDROP: none
    I(I_FRAME_SPAN) = last_frame + 1;           // FRAME SPAN
    I(I_START_FRAME) = 0;                       // START FRAME
    I(I_END_FRAME) = last_frame;                // END FRAME
    I(I_THIS_FRAME) = 0;                        // THIS FRAME
    I(I_WIDTH) = width;                         // WIDTH
    I(I_HEIGHT) = width * 3 / 4;                // HEIGHT
    R(R_ASPECT_RATIO) = 1.0;                    // ASPECT RATIO
    R(R_PIXELS_PER_DEGREE) = width / 64.0;      // PIXELS/DEGREE
    T(T_SAVE_AS_BMP) = bmp_too;                 // SAVE AS BMP
    T(T_SAVE_AS_TGA) = 1;                       // SAVE AS TGA
    T(T_PHASE_ADJUST) = 0;                      // PHASE ADJUST
    T(T_EDGE_ADJUST) = 0;                       // EDGE ADJUST
    T(T_X_PERSPECTIVE) = 0;                     // X PERSPECTIVE
    T(T_PATH_ENABLE) = 0;                       // PATH ENABLE
    T(T_BACKDROP_FILE_SEARCH) = 0;              // backdrop FILE SEARCH
}

static void finish(const char* file)
{
    objects.current_object = 0;
    message_box_hook = answer_yes;
    save_project();
    if (access(file, R_OK) != 0) {
        fprintf(stderr, "make_projects: %s was not written\n", file);
        _exit(1);
    }
    printf("%s: %d objects, %dx%d, frames %d to %d\n", file, objects.object_count, I(I_WIDTH), I(I_HEIGHT), I(I_START_FRAME),
           I(I_END_FRAME));
}

static void sky(int start, int end, int fade, int stars, int x0, int x1, int y0, int y1,
                double distance)
{
    frames(MENU_SKY, start, end);
    I(I_SKY_COLOUR_ONE) = 40;   // COLOUR ONE
    I(I_SKY_COLOUR_TWO) = 3;    // COLOUR TWO
    choose(0, fade);            // FADE TYPE
    I(I_SKY_START_X) = x0; I(I_SKY_END_X) = x1;  // START X, END X
    I(I_SKY_START_Y) = y0; I(I_SKY_END_Y) = y1;  // START Y, END Y
    choose(1, stars);           // STARS ENABLE
    R(R_STAR_BRIGHTNESS) = 1.4;  // BRIGHTNESS
    R(R_STAR_LONGITUDE) = 84.0;  // STAR LONGITUDE
    R(R_STAR_LATITUDE) = 5.0;   // STAR LATITUDE
    R(R_STAR_LONG_INC) = 0.5;   // STAR LONG INC
    R(R_STAR_LAT_INC) = -0.3;   // STAR LAT. INC
    R(R_STAR_TWINKLE) = 0.3;    // TWINKLE
    R(R_REF_DISTANCE) = distance;  // REF DISTANCE
    insert_object(MENU_SKY);
}

static void planet(int start, int end, int number, double diameter, int x, int y, double distance,
                   double phase, double travel, double angle)
{
    frames(MENU_PLANET, start, end);
    I(I_PLANET_NUMBER) = number;  // NUMBER
    R(R_PLANET_DIAMETER) = diameter;  // DIAMETER
    R(R_PLANET_OBLATE_RATIO) = 1.08;  // OBLATE RATIO
    R(R_PLANET_POLAR_ANGLE) = 97.0;  // POLAR ANGLE
    R(R_PLANET_PHASE) = phase;  // PHASE
    R(R_PLANET_LATITUDE) = 18.0;  // LATITUDE
    R(R_PLANET_ROTATION_INIT) = 30.0;  // ROTATION INIT
    R(R_PLANET_ROTATION_INC) = 7.0;  // ROTATION INC
    I(I_PLANET_X_CENTRE) = x; I(I_PLANET_Y_CENTRE) = y;  // X CENTRE, Y CENTRE
    R(R_PLANET_SHADING) = 1.3;  // SHADING
    R(R_PLANET_LIGHTING_LIMIT) = 1.05;  // LIGHTING LIMIT
    R(R_PLANET_BACKLIGHT) = 0.05;  // BACKLIGHT
    R(R_REF_DISTANCE) = distance;  // REF DISTANCE
    R(R_TRAVEL_DISTANCE) = travel;  // TRAVEL DISTANCE
    R(R_TRAVEL_ANGLE) = angle;  // TRAVEL ANGLE
    insert_object(MENU_PLANET);
}

static void ring(int start, int end, int number, int width, int height, int x, int y, int lock,
                 double distance, int shadow, int subpixels, double travel, double angle)
{
    frames(MENU_RING, start, end);
    I(I_RING_NUMBER) = number;  // NUMBER
    I(I_RING_WIDTH) = width;    // RING WIDTH
    I(I_RING_HEIGHT) = height;  // RING HEIGHT
    R(R_RING_ROTATION_INIT) = 10.0;  // ROTATION INIT
    R(R_RING_ROTATION_INC) = 4.0;  // ROTATION INC
    I(I_RING_X_CENTRE) = x; I(I_RING_Y_CENTRE) = y;  // X CENTRE, Y CENTRE
    I(I_RING_LOCK) = lock;      // PLANET LOCK: the planet's slot + 1, 0 = free
    R(R_RING_LIGHTING_LIMIT) = 1.1;  // LIGHTING LIMIT
    R(R_RING_BACKLIGHT) = 0.2;  // BACKLIGHT
    R(R_RING_TRANSPARENCY) = 0.15;  // TRANSPARENCY
    R(R_REF_DISTANCE) = distance;  // REF DISTANCE
    R(R_TRAVEL_DISTANCE) = travel;  // TRAVEL DISTANCE
    R(R_TRAVEL_ANGLE) = angle;  // TRAVEL ANGLE
    T(T_PLANET_SHADOW) = shadow;  // PLANET SHADOW
    T(T_SUBPIXELLATION) = subpixels;  // SUBPIXELLATION
    insert_object(MENU_RING);
}

static void comet(int start, int end, int type, int x, int y, double distance, int fade,
                  int travel_type, double speckle)
{
    frames(MENU_COMET, start, end);
    choose(2, type);            // COMET TYPE
    I(I_COMET_MID_COLOUR) = 15;  // MID COLOUR
    I(I_COMET_EDGE_COLOUR) = 101;  // EDGE COLOUR
    R(R_COMET_DIAMETER) = 22.0;  // DIAMETER
    R(R_COMET_ASPECT_RATIO) = 4.0;  // ASPECT RATIO
    R(R_COMET_TAIL_ANGLE) = 12.0;  // TAIL ANGLE
    I(I_COMET_X_CENTRE) = x; I(I_COMET_Y_CENTRE) = y;  // X CENTRE, Y CENTRE
    R(R_COMET_SPECKLE) = speckle;  // SPECKLE
    R(R_COMET_ILLUMINATION) = 1.2;  // ILLUMINATION
    choose(7, fade);            // FADE FUNCTION
    R(R_REF_DISTANCE) = distance;  // REF DISTANCE
    R(R_TRAVEL_DISTANCE) = 3.0;  // TRAVEL DISTANCE
    R(R_TRAVEL_ANGLE) = -70.0;  // TRAVEL ANGLE
    R(R_VERTICAL_ANGLE) = 4.0;  // VERTICAL ANGLE
    choose(8, travel_type);     // TRAVEL TYPE
    insert_object(MENU_COMET);
}

static void bitmap(int start, int end, const char* file, int search, int x, int y, double scale,
                   double distance, int plot_black, int fade, double transparency, int trans_fn,
                   int travel_type)
{
    frames(MENU_BITMAP, start, end);
    snprintf(S(S_BITMAP_FILE), STRING_BYTES, "%s", file);  // BITMAP FILE
    T(T_BITMAP_FILE_SEARCH) = search;  // FILE SEARCH
    R(R_BITMAP_X_SCALE) = scale;  // X SCALE
    R(R_BITMAP_Y_SCALE) = scale * 0.9;  // Y SCALE
    R(R_BITMAP_DISTANCE) = distance;  // DISTANCE
    I(I_BITMAP_X_CENTRE) = x; I(I_BITMAP_Y_CENTRE) = y;  // X CENTRE, Y CENTRE
    T(T_PLOT_BLACK) = plot_black;  // PLOT BLACK
    R(R_BITMAP_LIGHTING) = 1.15;  // LIGHTING
    choose(3, fade);            // FADE FUNCTION
    R(R_BITMAP_TRANSPARENCY) = transparency;  // TRANSPARENCY
    choose(5, trans_fn);        // TRANS FUNCTION
    R(R_TRAVEL_DISTANCE) = 60.0;  // TRAVEL DISTANCE
    R(R_TRAVEL_ANGLE) = 20.0;   // TRAVEL ANGLE
    R(R_VERTICAL_ANGLE) = 2.0;  // TRAVEL VERTICAL
    choose(6, travel_type);     // TRAVEL TYPE
    insert_object(MENU_BITMAP);
}

// Saturn with a locked ring drawn in both passes, the Earth with a second locked ring, and a free
// ring that travels and leaves its range at frame 2 while the locked ones go on.  Objects are
// inserted farthest first so their slots are their rows in the list (PLANET LOCK = slot + 1).
static void rings_project()
{
    begin("RINGS", 320, 7, 1);
    sky(0, 7, 1, 1, 0, 320, 0, 240, 90000.0);                         // slot 0
    ring(0, 7, 0, 227, 60, 200, 90, 3, 1501.0, 1, 1, 0.0, 0.0);        // slot 1, locked to slot 2
    planet(0, 7, 8, 70.0, 200, 90, 1500.0, 105.0, 0.0, 0.0);           // slot 2: Saturn
    ring(0, 2, 1, 200, 40, 90, 170, 0, 900.0, 0, 0, 40.0, 60.0);       // slot 3: free, leaves at 2
    ring(1, 6, 2, 180, 30, 90, 160, 6, 801.0, 1, 0, 0.0, 0.0);         // slot 4, locked to slot 5
    planet(1, 6, 0, 60.0, 90, 160, 800.0, 140.0, 30.0, -60.0);         // slot 5: Earth, travelling
    finish("RINGS.CFG");
}

// Planets alone: phase lit from behind and in front, PHASE ADJUST and X PERSPECTIVE, a map number
// past the last map (a plain globe), and planets entering and leaving.
static void planets_project()
{
    begin("PLANS", 320, 5, 0);
    T(T_PHASE_ADJUST) = 1;      // PHASE ADJUST
    T(T_X_PERSPECTIVE) = 1;     // X PERSPECTIVE
    planet(0, 5, 3, 90.0, 80, 120, 700.0, 60.0, 50.0, 45.0);
    planet(2, 5, 47, 50.0, 250, 60, 600.0, 180.0, 20.0, 150.0);
    planet(0, 3, 5, 120.0, 230, 170, 500.0, 200.0, 0.0, 0.0);
    finish("PLANS.CFG");
}

// Star fields: every fade type, both hemispheres, STAR CALC off, in rectangles that overlap, two of
// them entering and leaving.
static void skies_project()
{
    begin("SKIES", 320, 4, 1);
    sky(0, 4, 0, 1, 0, 320, 0, 240, 100005.0);
    sky(0, 2, 1, 2, 0, 200, 0, 120, 100004.0);
    T(T_STAR_CALC) = 0;         // STAR CALC off for the next
    sky(1, 4, 2, 1, 100, 320, 80, 240, 100003.0);
    T(T_STAR_CALC) = 1;
    sky(3, 4, 2, 0, 40, 280, 40, 200, 100002.0);
    finish("SKIES.CFG");
}

// Comets: every type, fade in and out, every travel type, with and without speckle.
static void comets_project()
{
    begin("COMTS", 320, 5, 0);
    sky(0, 5, 1, 1, 0, 320, 0, 240, 100000.0);
    comet(0, 5, 0, 40, 40, 900.0, 0, 0, 0.0);
    comet(0, 5, 1, 150, 60, 800.0, 1, 1, 0.4);
    comet(1, 4, 2, 260, 80, 700.0, 2, 2, 0.0);
    comet(0, 5, 3, 80, 170, 600.0, 0, 3, 0.2);
    comet(2, 5, 4, 220, 190, 500.0, 1, 4, 0.0);
    finish("COMTS.CFG");
}

// Bitmaps: a TGA, a BMP and a PCX picture, a numbered TGA sequence, every transparency function,
// fading, PLOT BLACK, EDGE ADJUST and perspective, entering and leaving.
static void bitmaps_project()
{
    begin("BITMS", 320, 5, 1);
    T(T_EDGE_ADJUST) = 1;       // EDGE ADJUST
    T(T_X_PERSPECTIVE) = 1;     // X PERSPECTIVE
    sky(0, 5, 1, 1, 0, 320, 0, 240, 100000.0);
    bitmap(0, 5, "SHIP.TGA", 1, 80, 80, 0.6, 400.0, 0, 1, 0.0, 0, 0);
    bitmap(0, 3, "HUBBLE.BMP", 0, 230, 70, 0.5, 350.0, 1, 0, 0.3, 1, 1);
    bitmap(1, 5, "SHUTTLE.PCX", 0, 160, 170, 0.7, 300.0, 0, 2, 0.2, 3, 2);
    bitmap(0, 5, "SHIP.TGA", 0, 250, 180, 0.3, 250.0, 1, 0, 0.5, 5, 3);
    bitmap(2, 4, "HUBBLE.BMP", 0, 60, 190, 0.4, 200.0, 0, 1, 0.4, 2, 4);
    bitmap(0, 5, "SHUTTLE.PCX", 0, 280, 30, 0.3, 150.0, 0, 0, 0.6, 4, 0);
    finish("BITMS.CFG");
}

// A backdrop picture of each format under a planet, and a numbered backdrop sequence.
static void backdrop_project(const char* name, const char* picture, int search)
{
    begin(name, 320, 2, 0);
    snprintf(S(S_BACKDROP), STRING_BYTES, "%s", picture);  // BACKDROP
    T(T_BACKDROP_FILE_SEARCH) = search;            // backdrop FILE SEARCH
    planet(0, 2, 2, 80.0, 160, 120, 500.0, 120.0, 0.0, 0.0);
    char file[32];
    snprintf(file, sizeof file, "%s.CFG", name);
    finish(file);
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: make_projects OUTPUT_FOLDER\n");
        return 2;
    }
    if (batch_start_up() != 0)
        return 1;
    if (chdir(argv[1]) != 0) {
        perror(argv[1]);
        return 1;
    }
    rings_project();
    planets_project();
    skies_project();
    comets_project();
    bitmaps_project();
    backdrop_project("BKPCX", "SHUTTLE.PCX", 0);
    backdrop_project("BKBMP", "HUBBLE.BMP", 0);
    backdrop_project("BKTGA", "NEBULA.TGA", 0);
    backdrop_project("BKSEQ", "SHIP.TGA", 1);
    return 0;
}
