// bitmap.cpp -- the bitmap renderer: places the loaded picture in the view, resamples it by exact
// area weighting (a box filter in both directions) and blends it into the frame image.
#include "bitmap.h"

#include <cmath>
#include <cstdint>

#include "model/angles.h"
#include "model/objects.h"
#include "model/params.h"
#include "model/picture.h"
#include "platform/frame_target.h"
#include "render/box.h"

int bitmap_plot_width{};                          // (int) scaled width; place_bitmap
int bitmap_plot_height{};                         // (int) scaled height; place_bitmap
double bitmap_x_scale{};                          // effective x scale; place_bitmap
BitmapPlacement bitmap_place{};                   // the placement render_bitmap draws; place_bitmap
ColumnSums bitmap_columns[BITMAP_MAX_COLUMNS]{};  // the row being built; render_bitmap

// Edges and heights beyond this many pixels lie far outside any frame (or would take that many
// steps of the row cursor); such a placement is not drawn.
static const double POSITION_LIMIT = 16777216.0;

// A lit colour sum never needs more than this; keeps (int) of a huge LIGHTING defined.
static const double LIT_LIMIT = 16777216.0;

// What render_bitmap works with while it builds the rows; set at its start.
static struct {
    int width, height;     // destination size in pixels (at most BITMAP_MAX_COLUMNS wide)
    float fx, fy;          // signed fractional parts of the left and top edges
    int frame_w, frame_h;  // the frame, limited to the frame image
    double light;          // LIGHTING after the fade
    double fade_floor;     // transparency the fade sets (0 without a fade)
    int skip_black;        // not PLOT BLACK
    const FrameTarget* target;   // where the pixels go
    int depth;             // colour depth of the picture
    int trans_function;    // TRANS FUNCTION
    double transparency;   // TRANSPARENCY, for the Flat ramp
    int edge_adjust;       // EDGE ADJUST: the black share counts as transparency
} draw;

void place_bitmap()
{
    BitmapPlacement p{};
    const double cx = I(I_BITMAP_X_CENTRE), cy = I(I_BITMAP_Y_CENTRE);
    p.bw = picture ? picture->w : 0;
    p.bh = picture ? picture->h : 0;

    if (R(R_TRAVEL_DISTANCE) == 0.0) {
        // At rest: the set centre and scales, whatever the distance.
        p.pos_x = cx;
        p.pos_y = cy;
        p.centre_x = I(I_BITMAP_X_CENTRE);
        p.centre_y = I(I_BITMAP_Y_CENTRE);
        p.xs = R(R_BITMAP_X_SCALE);
        p.ys = R(R_BITMAP_Y_SCALE);
    } else {
        double s = travel_offset(R(R_TRAVEL_DISTANCE), I(I_BITMAP_TRAVEL_TYPE), object_start_frame,
                                 object_end_frame);
        ViewPlacement v = place_in_view(cx, cy, R(R_BITMAP_DISTANCE), s, R(R_TRAVEL_ANGLE),
                                        R(R_VERTICAL_ANGLE), -0.01);
        p.pos_x = v.pos_x;
        p.pos_y = v.pos_y;
        p.centre_x = v.centre_x;
        p.centre_y = v.centre_y;
        p.xs = R(R_BITMAP_X_SCALE) * v.scale;
        p.ys = R(R_BITMAP_Y_SCALE) * v.scale;
    }

    // One row of accumulators holds 1024 columns: a wider picture is squeezed into them (the
    // height keeps its scale).
    p.sh = p.ys * p.bh;
    p.sw = p.xs * p.bw;
    if (p.sw >= BITMAP_MAX_COLUMNS + 1.0 && p.bw > 0) {
        p.sw = BITMAP_MAX_COLUMNS;
        p.xs = (double)BITMAP_MAX_COLUMNS / p.bw;
    }
    p.sw_int = truncate_to_int(p.sw);
    p.sh_int = truncate_to_int(p.sh);

    // A zero, negative or non-finite scale would never move the source cursors on; a centre or
    // height past the limit is off any frame.
    p.valid = picture && p.bw > 0 && p.bh > 0 && p.xs > 0.0 && p.ys > 0.0 &&
              p.sh < POSITION_LIMIT && std::fabs(p.pos_x) < POSITION_LIMIT &&
              std::fabs(p.pos_y) < POSITION_LIMIT && std::isfinite(p.sw);
    bitmap_place = p;
    bitmap_plot_width = p.sw_int;
    bitmap_plot_height = p.sh_int;
    bitmap_x_scale = p.xs;
}

void accumulate_pixel(int column, int source_column, int source_row, double weight)
{
    // The cursors can step one past the picture through rounding: that adds nothing.
    if (source_column < 0 || source_column >= picture->w || source_row < 0 ||
        source_row >= picture->h)
        return;

    // The source colour: 8-bit pictures through their palette (6-bit components), others in
    // their own depth.
    int red, green, blue;
    const int depth = draw.depth;
    const uint8_t* line = picture->line[source_row];
    if (depth == 8) {
        const RGB& c = load_palette[line[source_column]];
        red = c.r * 4;
        green = c.g * 4;
        blue = c.b * 4;
    } else {
        int value;
        if (depth == 15 || depth == 16)
            value = ((const uint16_t*)line)[source_column];
        else if (depth == 24)
            value = line[3 * source_column] | line[3 * source_column + 1] << 8 |
                    line[3 * source_column + 2] << 16;
        else
            value = (int)((const uint32_t*)line)[source_column];
        red = getr_depth(depth, value);
        green = getg_depth(depth, value);
        blue = getb_depth(depth, value);
    }

    // Weighted share; a share that truncates to nothing counts as black background.
    ColumnSums& sums = bitmap_columns[column];
    int r = (int)(weight * red), g = (int)(weight * green), b = (int)(weight * blue);
    if (r + g + b != 0) {
        sums.red += r;
        sums.green += g;
        sums.blue += b;
        sums.covered = (float)(sums.covered + weight);
    } else {
        sums.black = (float)(sums.black + weight);
    }
}

void accumulate_row(int source_row, double weight)
{
    // Source columns are xs destination pixels wide: each destination column takes the source
    // columns under it, weighted by how much of them it covers.
    const double xs = bitmap_place.xs;
    const int bw = picture->w;
    int source_column = 0;
    double rh = xs;   // width of the current source column still to be taken
    for (int c = 0; c < draw.width; ++c) {
        double k = c == 0 ? 1.0 - draw.fx : 1.0;   // width of this column still to be filled
        while (k >= rh) {
            if (source_column >= bw)
                return;   // the picture has run out: the rest of the row gets nothing
            accumulate_pixel(c, source_column, source_row, weight * rh);
            ++source_column;
            k -= rh;
            rh = xs;
        }
        if (k > 0.0) {
            accumulate_pixel(c, source_column, source_row, weight * k);
            rh -= k;
        }
    }
}

static int lit_sum(double v)
{
    if (!(v > 0.0))
        return 0;
    return v >= LIT_LIMIT ? (int)LIT_LIMIT : (int)v;
}

void compose_bitmap_pixel(int left, int top, int column, int row)
{
    const int64_t x = (int64_t)left + column, y = (int64_t)top + row;
    if (x < 0 || x >= draw.frame_w || y < 0 || y >= draw.frame_h)
        return;
    const ColumnSums& sums = bitmap_columns[column];

    // Lighting (a lit sum is never negative: a negative light leaves the pixel black).
    int red = lit_sum(draw.light * sums.red);
    int green = lit_sum(draw.light * sums.green);
    int blue = lit_sum(draw.light * sums.blue);

    if (red + green + blue != 0) {
        // Transparency: the fade's floor, the black share with EDGE ADJUST, then the ramp.
        double t = draw.fade_floor;
        if (draw.edge_adjust && sums.black > t)
            t = sums.black;
        const BitmapPlacement& p = bitmap_place;
        double u = 0.0;
        switch (draw.trans_function) {
        case TRANS_FLAT:
            u = draw.transparency;
            break;
        case TRANS_LEFT:
            if (column < draw.width / 2)
                u = 1.0 - column / (p.sw / 2.0);
            break;
        case TRANS_RIGHT:
            if (column > draw.width / 2)
                u = (column - draw.width / 2) / (p.sw / 2.0);
            break;
        case TRANS_TOP:
            if (row < draw.height / 2)
                u = 1.0 - row / (p.sh / 2.0);
            break;
        case TRANS_BOTTOM:
            if (row > draw.height / 2)
                u = (row - draw.height / 2) / (p.sh / 2.0);
            break;
        case TRANS_PIXEL:
            u = 1.0 - (red + green + blue) / 768.0;
            break;
        }
        if (u > t)
            t = u;
        if (!(t > 0.0))
            t = 0.0;
        if (t > 1.0)
            t = 1.0;

        // Blend: each lit channel saturates first, then mixes with the frame pixel.
        red = red > 255 ? 255 : red;
        green = green > 255 ? 255 : green;
        blue = blue > 255 ? 255 : blue;
        red = (int)((1.0 - t) * red);
        green = (int)((1.0 - t) * green);
        blue = (int)((1.0 - t) * blue);
        const Rgb mixed = draw.target->over((int)x, (int)y, {red, green, blue}, t);
        red = mixed.r;
        green = mixed.g;
        blue = mixed.b;
    }

    // Output; black is the picture's background unless PLOT BLACK is on.
    red = red > 255 ? 255 : red;
    green = green > 255 ? 255 : green;
    blue = blue > 255 ? 255 : blue;
    const int grey = (red + green + blue) / 3;
    if (draw.skip_black && grey == 0)
        return;
    if (draw.target->to_image)
        draw.target->put((int)x, (int)y, {red, green, blue});
    draw.target->show((int)x, (int)y, {red, green, blue}, PreviewRule::AS_IS);
}

int render_bitmap(int skip_black, const FrameTarget& target)
{
    const BitmapPlacement& p = bitmap_place;
    if (!p.valid || !picture || !target.pixels || picture->w != p.bw || picture->h != p.bh)
        return 1;

    // Edges of the scaled picture; the fractions keep the sign of the edge (-2.3 gives -0.3).
    const double x0 = p.pos_x - p.sw / 2.0;
    const double y0 = p.pos_y - p.sh / 2.0;
    const int left = (int)x0;
    const int top = (int)y0;
    int width = (int)((x0 + p.sw) - x0);
    const int height = (int)((y0 + p.sh) - y0);
    if (width > BITMAP_MAX_COLUMNS)
        width = BITMAP_MAX_COLUMNS;   // rounding of the edges can add a column to a full row
    draw.width = width;
    draw.height = height;
    draw.fx = (float)(x0 - left);
    draw.fy = (float)(y0 - top);
    draw.frame_w = target.width;
    draw.frame_h = target.height;
    draw.skip_black = skip_black;
    draw.target = &target;
    draw.depth = bitmap_color_depth(picture);
    draw.trans_function = I(I_BITMAP_TRANS_FUNCTION);
    draw.transparency = R(R_BITMAP_TRANSPARENCY);
    draw.edge_adjust = T(T_EDGE_ADJUST);

    // Lighting and fade over the bitmap's frame range; a fade also sets a transparency floor.
    const int fade = I(I_BITMAP_FADE_FUNCTION);
    draw.light = faded_light(R(R_BITMAP_LIGHTING), fade, object_start_frame, object_end_frame);
    draw.fade_floor = fade == 1 || fade == 2 ? 1.0 - draw.light : 0.0;

    // Only the columns inside the frame are composed; every column is still accumulated, as the
    // source cursor runs across the whole row.
    const BoxSpan cols = clip_span(left, width, draw.frame_w);

    // Source rows are ys destination pixels high; rows above the frame still move the cursor.
    const double ys = p.ys;
    int source_row = 0;
    double rv = ys;   // height of the current source row still to be taken
    for (int j = 0; j < height; ++j) {
        const int64_t frame_row = (int64_t)top + j;
        if (frame_row >= draw.frame_h)
            break;   // nothing below the frame is drawn, and nothing there moves anything else
        const bool drawn = frame_row >= 0;

        // Clear this row's accumulators.
        if (drawn)
            for (int c = 0; c < width; ++c)
                bitmap_columns[c] = ColumnSums{};

        // Vertical coverage: take the source rows under this destination row.
        double m = j == 0 ? 1.0 - draw.fy : 1.0;   // height of this row still to be filled
        while (m >= rv && source_row < p.bh) {
            if (drawn)
                accumulate_row(source_row, rv);
            ++source_row;
            m -= rv;
            rv = ys;
        }
        if (m > 0.0 && source_row < p.bh) {
            if (drawn)
                accumulate_row(source_row, m);
            rv -= m;
        }

        // Compose the row.
        if (drawn)
            for (long long l = cols.first; l < cols.end; ++l)
                compose_bitmap_pixel(left, top, (int)l, j);
    }
    return 0;
}
