// planet.h -- planet set-up and renderer: a texture-mapped, lit, rotating globe from the map store.
#pragma once

extern char planet_label[32];   // "P%d %s" or "Colour %d"; set by prepare_planet and load_object
extern int planet_plot_width;   // plot size of the last set-up (PREVIEW DEBUG)
extern int planet_plot_height;
extern double eq_diam;          // equatorial diameter of the prepared planet, pixels
extern double pole_deg;         // polar angle of the prepared planet, degrees

void select_map_entry(int number);
void make_plain_map(int colour_index);
void make_planet_label(int number, char* out, int size);
void prepare_planet(int number);
int render_planet(int flags);
void plot_shaded(int x, int y, int index, double brightness);
