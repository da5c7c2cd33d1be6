// comet.h -- comet placement and renderer: coma, tails, halo and torus.
#pragma once

extern int comet_plot_width;    // plot size of the last placement (PREVIEW DEBUG)
extern int comet_plot_height;

void place_comet();
int render_comet(int flags);
