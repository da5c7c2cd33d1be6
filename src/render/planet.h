// planet.h -- planet set-up and renderer: a texture-mapped, lit, rotating globe from the map store.
#pragma once

extern int planet_plot_width;   // plot size of the last set-up (PREVIEW DEBUG)
extern int planet_plot_height;  // (its height)
extern double eq_diam;          // equatorial diameter of the prepared planet, pixels
extern double pole_deg;         // polar angle of the prepared planet, degrees

// The rest of the set-up's results, kept for the frame; render_planet reads them all, a locked
// ring reads the centre, the diameters, the angles and the full-globe flag.
extern int planet_xc;           // integer centre after placement; set by prepare_planet
extern int planet_yc;           // (its row)
extern double planet_diam;      // polar diameter after placement, at least 2; set by prepare_planet
extern int planet_diam_px;      // (int) planet_diam
extern double phase_rad;        // (PHASE - 90) in radians; set by prepare_planet
extern double planet_rot;       // rotation at this frame, degrees; set by prepare_planet
extern double lat_rad;          // central latitude, radians (0 on a face map); set by prepare_planet
extern int planet_full_globe;   // full-globe flag of the prepared planet's map; set by prepare_planet
extern int zero_sub;            // palette index drawn in place of map index 0; set by prepare_planet
extern int night_index;         // palette index of a face map's dark side; set by prepare_planet
extern int planet_map_missing;  // 1 when the planet's map entry could not be loaded: not drawn

// Loads map entry n (clamped into the directory) by its type; returns the type, 0 when there is
// no entry to load, or -1 when the entry's data could not be loaded (reported once by the map
// file; the store then holds another map, which must not be drawn as this one).
int select_map_entry(int number);
void make_plain_map(int colour_index);
void prepare_planet(int number);
int render_planet(int flags);
