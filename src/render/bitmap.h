// bitmap.h -- bitmap placement and renderer: a picture scaled by an exact box filter and blended
// into the frame.
#pragma once

extern int bitmap_plot_width;   // plot size of the last placement (PREVIEW DEBUG)
extern int bitmap_plot_height;
extern double bitmap_x_scale;   // x scale of the last placement

void place_bitmap();
int render_bitmap(int skip_black, int flags);
