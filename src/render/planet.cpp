// SEAM: not built yet. The owner of this subsystem replaces this file with the real code;
// until then every operation does nothing and returns 0.
#include "planet.h"

char planet_label[32]{};
int planet_plot_width{};
int planet_plot_height{};
double eq_diam{};
double pole_deg{};
void select_map_entry(int number) { }
void make_plain_map(int colour_index) { }
void make_planet_label(int number, char* out, int size) { }
void prepare_planet(int number) { }
int render_planet(int flags) { return {}; }
void plot_shaded(int x, int y, int index, double brightness) { }
