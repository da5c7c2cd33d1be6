// bitmap.h -- bitmap placement and renderer: a picture scaled by an exact box filter and blended
// into the frame.
#pragma once

#include "platform/frame_target.h"

extern int bitmap_plot_width;   // plot size of the last placement (PREVIEW DEBUG)
extern int bitmap_plot_height;  // (its height)
extern double bitmap_x_scale;   // x scale of the last placement

// The widest scaled picture: one row of column accumulators.
constexpr int BITMAP_MAX_COLUMNS = 1024;

// The transparency ramps of TRANS FUNCTION (I24).
enum TransFunction : int {
    TRANS_FLAT = 0,    // TRANSPARENCY everywhere
    TRANS_LEFT = 1,    // transparent at the left edge, opaque from the middle rightward
    TRANS_RIGHT = 2,   // the mirror of Left
    TRANS_TOP = 3,     // transparent at the top edge, opaque from the middle downward
    TRANS_BOTTOM = 4,  // the mirror of Top
    TRANS_PIXEL = 5,   // dark pixels transparent in proportion to their darkness
};

// Placement of the bitmap being drawn: set by place_bitmap from the loaded `picture`, read by
// render_bitmap; rebuilt for every bitmap object.
struct BitmapPlacement {
    double pos_x, pos_y;      // real centre in frame pixels (place_bitmap)
    int centre_x, centre_y;   // integer centre (place_bitmap)
    double xs, ys;            // destination pixels per source pixel (place_bitmap)
    double sw, sh;            // scaled width and height, xs * bw and ys * bh (place_bitmap)
    int sw_int, sh_int;       // their integer parts (place_bitmap)
    int bw, bh;               // size of the picture placed (place_bitmap)
    int valid;                // 1 when a picture is loaded and the scales and centre are usable
};
extern BitmapPlacement bitmap_place;

// The sums one destination column gathers from the source pixels under it, for the row being
// built; cleared by render_bitmap at each row, filled by accumulate_pixel.
struct ColumnSums {
    int red, green, blue;   // weighted colour of the non-black source pixels
    float covered;          // area of non-black source pixels, in destination pixels
    float black;            // area of black source pixels
};
extern ColumnSums bitmap_columns[BITMAP_MAX_COLUMNS];

// Computes bitmap_place for THIS FRAME from the bitmap values and the loaded picture.
void place_bitmap();

// Draws the placed picture: with RENDER_TO_IMAGE into the frame image, with RENDER_TO_DISPLAY
// on the preview.  skip_black (not PLOT BLACK) leaves pixels that come out black undrawn.
// Returns 0; 1 when nothing could be drawn (no picture, no usable placement).
int render_bitmap(int skip_black, const FrameTarget& target);

// The steps of render_bitmap, working on the destination row being built.
void accumulate_row(int source_row, double weight);
void accumulate_pixel(int column, int source_column, int source_row, double weight);
void compose_bitmap_pixel(int left, int top, int column, int row);
