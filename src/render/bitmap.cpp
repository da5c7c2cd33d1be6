// SEAM: not built yet. The owner of this subsystem replaces this file with the real code;
// until then every operation does nothing and returns 0.
#include "bitmap.h"

int bitmap_plot_width{};
int bitmap_plot_height{};
double bitmap_x_scale{};
void place_bitmap() { }
int render_bitmap(int skip_black, int flags) { return {}; }
