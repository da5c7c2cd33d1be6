// planet.h -- planet set-up and renderer: a texture-mapped, lit, rotating globe from a map.
#pragma once

#include <cmath>
#include <cstdint>

#include "model/angles.h"
#include "model/map_view.h"
#include "platform/frame_target.h"

// asin of a value that rounding or a flattened outline may push past +-1 (both globes use it).
inline double clamped_asin(double v)
{
    if (v > 1.0)
        return PI / 2.0;
    if (v < -1.0)
        return -PI / 2.0;
    if (v != v)
        return 0.0;
    return std::asin(v);
}

// What the planet set-up works out for one frame: everything render_planet reads, and, for a ring
// locked to the planet, what prepare_ring takes from it.  Every field is set by prepare_planet.
struct PlanetSetup {
    int xc, yc;           // integer centre after placement
    double diam;          // polar diameter after placement, at least 2
    int diam_px;          // (int) diam
    double eq_diam;       // equatorial diameter, diam * OBLATE RATIO
    double phase_rad;     // (PHASE - 90) in radians, PHASE moved by PHASE ADJUST
    double rot;           // rotation at this frame, degrees
    double lat_rad;       // central latitude, radians (0 on a face map)
    double pole_deg;      // POLAR ANGLE, or 90 on a face map
    SphereView view;      // cosine and sine of -lat_rad, for sphere_rotate
    int full_globe;       // full-globe flag of the planet's map
    int zero_sub;         // palette index drawn in place of map index 0
    int night_index;      // palette index of a face map's dark side
    int map_missing;      // 1 when its map entry could not be loaded: not drawn
    int map_entry;        // the map entry in the store, or -1 (a plain colour, no map file)
    double shift;         // how far the exact centre lies from (xc, yc): -0.5 while the frame is
                          // supersampled with an even K, else 0 (model/pixel_fields.h)
    int samples;          // K: samples a frame pixel takes each way while supersampled, else 1
    int plot_width;       // width of the planet's box on the screen (PREVIEW DEBUG)
    int plot_height;      // (its height)
    double aspect;        // ASPECT RATIO: a frame pixel's width over its height
    double backlight;     // BACKLIGHT: the least brightness of the lit side, all of the unlit
    double shading;       // SHADING: the lit side's brightness at full light
    double lighting_limit;   // LIGHTING LIMIT: the most brightness of the lit side
    MapView map;          // the planet's map (the map store's cells: drawn before the next load)
    MapPalette palette;   // the map's colours as this planet draws them: the night index in the
                          // night grey, the zero substitute in entry 0's colour, entry 0 black
    int travelled;        // 1 when placed by its travel: `placement` is where it went
    ViewPlacement placement;
};

// Loads map entry n (clamped into the directory) by its type; returns the type, 0 when there is
// no entry to load, or -1 when the entry's data could not be loaded (reported once by the map
// file; the store then holds another map, which must not be drawn as this one).
int select_map_entry(int number);
void make_plain_map(int colour_index);

// The three steps of a planet's set-up, which set_up_planet takes in turn:
// - load_planet_map puts the planet's map into the map store (an entry, a plain colour or, with
//   no map file, what the store holds) and its name into planet_label; 1 when its entry could
//   not be loaded;
// - prepare_planet makes the record from the parameter set and the map store, changing nothing;
//   `colour` gives the screen colour values that stand in for a night index and zero substitute
//   of a NUMBER outside the map table;
// - leave_planet_palette leaves the record's palette in the map store, as drawing a planet
//   leaves it for a later map that brings no palette of its own, and a travelling planet's
//   placement in last_placement.
int load_planet_map(int number);
PlanetSetup prepare_planet(int number, int map_missing, ScreenColour colour);
void leave_planet_palette(const PlanetSetup& planet);
PlanetSetup set_up_planet(int number, ScreenColour colour);

// Draws a planet set up just before (its map must still be in the store) into the target.
// Returns 0.
int render_planet(const PlanetSetup& planet, const FrameTarget& target);
// Drops what render_planet keeps of still globes between frames (a test draws afresh with it).
void forget_kept_globes();
// How many times a globe was drawn from what was kept, since the start.
unsigned long long kept_globes_taken();
