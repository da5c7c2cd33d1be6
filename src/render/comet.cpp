// SEAM: not built yet. The owner of this subsystem replaces this file with the real code;
// until then every operation does nothing and returns 0.
#include "comet.h"

int comet_plot_width{};
int comet_plot_height{};
void place_comet() { }
int render_comet(int flags) { return {}; }
