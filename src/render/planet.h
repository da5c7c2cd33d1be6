// planet.h -- planet set-up and renderer: a texture-mapped, lit, rotating globe from the map store.
#pragma once

#include "model/angles.h"

// What the planet set-up works out for one frame, handed to render_planet and, for a ring locked
// to the planet, to prepare_ring.  Every field is set by prepare_planet.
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
    int plot_width;       // width of the planet's box on the screen (PREVIEW DEBUG)
    int plot_height;      // (its height)
};

// Loads map entry n (clamped into the directory) by its type; returns the type, 0 when there is
// no entry to load, or -1 when the entry's data could not be loaded (reported once by the map
// file; the store then holds another map, which must not be drawn as this one).
int select_map_entry(int number);
void make_plain_map(int colour_index);
// Makes the object's planet values current for this frame: loads its map into the map store
// (whose palette it then edits), places it and works out its angles.
PlanetSetup prepare_planet(int number);
// Draws a planet just prepared (the map store must still hold its map).  Returns 0.
int render_planet(const PlanetSetup& planet, int flags);
// Drops what render_planet keeps of still globes between frames (a test draws afresh with it).
void forget_kept_globes();
// How many times a globe was drawn from what was kept, since the start.
unsigned long long kept_globes_taken();
