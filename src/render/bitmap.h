// bitmap.h -- bitmap set-up and renderer: a picture scaled by an exact box filter and blended into
// the frame.
#pragma once

#include "model/choice_values.h"

#include "model/angles.h"
#include "model/picture_view.h"
#include "platform/frame_target.h"

// The widest scaled picture: one row of column accumulators.
constexpr int BITMAP_MAX_COLUMNS = 1024;


// What the bitmap set-up works out for one frame from the bitmap values and the loaded picture:
// everything render_bitmap reads.  Set by prepare_bitmap.
struct BitmapSetup {
    double pos_x, pos_y;      // real centre in frame pixels
    int centre_x, centre_y;   // integer centre
    double xs, ys;            // destination pixels per source pixel
    double sw, sh;            // scaled width and height, xs * bw and ys * bh
    int sw_int, sh_int;       // their integer parts (the plot size PREVIEW DEBUG shows)
    int bw, bh;               // size of the picture placed
    int valid;                // 1 when a picture is loaded and the scales and centre are usable
    int skip_black;           // not PLOT BLACK: pixels that come out black are left undrawn
    int trans_function;       // TRANS FUNCTION (TransFunction)
    double transparency;      // TRANSPARENCY, for the Flat ramp
    int edge_adjust;          // EDGE ADJUST: the black share counts as transparency
    double light;             // LIGHTING, faded over the bitmap's frame range
    double fade_floor;        // the transparency a fade sets (0 without a fade)
    PictureView picture;      // the picture (rows owned by its reader: drawn before the next load)
    int samples;              // K: samples a frame pixel takes each way while supersampled, else 1
    int travelled;            // 1 when placed by its travel: `placement` is where it went
    ViewPlacement placement;
};

// The bitmap of the parameter set for THIS FRAME with `picture` (no rows for none): placed in the
// view and lit; changes nothing.  set_up_bitmap also leaves a travelling bitmap's placement in
// last_placement (model/angles.h).
BitmapSetup prepare_bitmap(const PictureView& picture);
BitmapSetup set_up_bitmap(const PictureView& picture);

// Draws the picture: into the target's image when its to_image says so, and on its preview.
// Returns 0; 1 when nothing could be drawn (no picture, no usable placement, no image).
int render_bitmap(const BitmapSetup& bitmap, const FrameTarget& target);

// TRANS FUNCTION's ramp at destination pixel (column, row) of a picture width x height pixels on
// the frame, for a lit colour summing to `lit` (0 where the ramp does not reach).
double transparency_ramp(const BitmapSetup& p, int width, int height, int column, int row, int lit);

// The sums one destination column gathers from the source pixels under it, for the row being
// built.
struct ColumnSums {
    int red, green, blue;   // weighted colour of the non-black source pixels
    float covered;          // area of non-black source pixels, in destination pixels
    float black;            // area of black source pixels
};

// Adds the source pixel (source_column, source_row) times weight to a column's sums: a share that
// truncates to nothing counts as black background; a pixel off the picture adds nothing.
void accumulate_pixel(const PictureView& picture, ColumnSums& sums, int source_column,
                      int source_row, double weight);
