// bitmap.cpp -- the bitmap renderer: places the loaded picture in the view, resamples it by exact
// area weighting (a box filter in both directions) and blends it into the frame image.
#include "bitmap.h"

#include <cmath>
#include <cstdint>

#include "model/angles.h"
#include "model/objects.h"
#include "model/params.h"
#include "model/pixel_fields.h"
#include "platform/frame_target.h"
#include "render/box.h"

// Edges and heights beyond this many pixels lie far outside any frame (or would take that many
// steps of the row cursor); such a placement is not drawn.
static const double POSITION_LIMIT = 16777216.0;

// A lit colour sum never needs more than this; keeps (int) of a huge LIGHTING defined.
static const double LIT_LIMIT = 16777216.0;

// Where the picture stands and how large it is: at rest its set centre and scales, whatever the
// distance; travelling, projected with perspective.
static void place_bitmap(BitmapSetup& p)
{
    const double cx = I(I_BITMAP_X_CENTRE), cy = I(I_BITMAP_Y_CENTRE);
    if (R(R_TRAVEL_DISTANCE) == 0.0) {
        p.pos_x = cx;
        p.pos_y = cy;
        p.centre_x = I(I_BITMAP_X_CENTRE);
        p.centre_y = I(I_BITMAP_Y_CENTRE);
        p.xs = R(R_BITMAP_X_SCALE);
        p.ys = R(R_BITMAP_Y_SCALE);
    } else {
        const double s = travel_offset(R(R_TRAVEL_DISTANCE), I(I_BITMAP_TRAVEL_TYPE),
                                       object_start_frame, object_end_frame);
        ViewPlacement v = place_in_view(cx, cy, R(R_BITMAP_DISTANCE), s, R(R_TRAVEL_ANGLE),
                                        R(R_VERTICAL_ANGLE), -0.01);
        p.travelled = 1;
        p.placement = v;
        p.pos_x = v.pos_x;
        p.pos_y = v.pos_y;
        p.centre_x = v.centre_x;
        p.centre_y = v.centre_y;
        p.xs = R(R_BITMAP_X_SCALE) * v.scale;
        p.ys = R(R_BITMAP_Y_SCALE) * v.scale;
    }

    // One row of accumulators holds 1024 columns: a wider picture is squeezed into them (the
    // height keeps its scale).  Supersampled, the frame's 1024 columns are K times as many
    // samples, which the filtered renderer of high quality draws (render/bitmap_fine.h).
    p.sh = p.ys * p.bh;
    p.sw = p.xs * p.bw;
    const int widest = BITMAP_MAX_COLUMNS * pixel_scale();
    if (p.sw >= widest + 1.0 && p.bw > 0) {
        p.sw = widest;
        p.xs = static_cast<double>(widest) / p.bw;
    }
    p.sw_int = truncate_to_int(p.sw);
    p.sh_int = truncate_to_int(p.sh);
}

BitmapSetup prepare_bitmap(const PictureView& picture)
{
    BitmapSetup p{};
    p.picture = picture;
    const bool loaded = picture.rows != nullptr;
    p.bw = loaded ? picture.width : 0;
    p.bh = loaded ? picture.height : 0;
    place_bitmap(p);
    // A zero, negative or non-finite scale would never move the source cursors on; a centre or
    // height past the limit is off any frame.
    p.valid = loaded && p.bw > 0 && p.bh > 0 && p.xs > 0.0 && p.ys > 0.0 &&
              p.sh < POSITION_LIMIT && std::fabs(p.pos_x) < POSITION_LIMIT &&
              std::fabs(p.pos_y) < POSITION_LIMIT && std::isfinite(p.sw);
    p.skip_black = !T(T_PLOT_BLACK);
    p.trans_function = I(I_BITMAP_TRANS_FUNCTION);
    p.transparency = R(R_BITMAP_TRANSPARENCY);
    p.edge_adjust = T(T_EDGE_ADJUST);
    // Lighting and fade over the bitmap's frame range; a fade also sets a transparency floor.
    const int fade = I(I_BITMAP_FADE_FUNCTION);
    p.light = faded_light(R(R_BITMAP_LIGHTING), fade, object_start_frame, object_end_frame);
    p.fade_floor = fade == FADE_IN || fade == FADE_OUT ? 1.0 - p.light : 0.0;
    p.samples = pixel_scale();
    return p;
}

BitmapSetup set_up_bitmap(const PictureView& picture)
{
    const BitmapSetup p = prepare_bitmap(picture);
    if (p.travelled)
        last_placement = p.placement;
    return p;
}

void accumulate_pixel(const PictureView& picture, ColumnSums& sums, int source_column,
                      int source_row, double weight)
{
    // The cursors can step one past the picture through rounding: that adds nothing.
    if (source_column < 0 || source_column >= picture.width || source_row < 0 ||
        source_row >= picture.height)
        return;
    int red, green, blue;
    picture.colour(source_column, source_row, &red, &green, &blue);

    // Weighted share; a share that truncates to nothing counts as black background.
    const int r = static_cast<int>(weight * red), g = static_cast<int>(weight * green),
              b = static_cast<int>(weight * blue);
    if (r + g + b != 0) {
        sums.red += r;
        sums.green += g;
        sums.blue += b;
        sums.covered = static_cast<float>(sums.covered + weight);
    } else {
        sums.black = static_cast<float>(sums.black + weight);
    }
}

// The destination row being built: its size and edges, and a sum for each of its columns.
struct BitmapRow {
    int width, height;     // destination size in pixels (at most BITMAP_MAX_COLUMNS wide)
    int left, top;         // frame column and row of destination pixel (0, 0)
    float fx, fy;          // signed fractional parts of the left and top edges
    ColumnSums columns[BITMAP_MAX_COLUMNS];
};

// Source columns are xs destination pixels wide: each destination column takes the source
// columns under it, weighted by how much of them it covers.
static void accumulate_row(const BitmapSetup& p, BitmapRow& row, int source_row, double weight)
{
    const double xs = p.xs;
    const int bw = p.picture.width;
    int source_column = 0;
    double rh = xs;   // width of the current source column still to be taken
    for (int c = 0; c < row.width; ++c) {
        double k = c == 0 ? 1.0 - row.fx : 1.0;   // width of this column still to be filled
        while (k >= rh) {
            if (source_column >= bw)
                return;   // the picture has run out: the rest of the row gets nothing
            accumulate_pixel(p.picture, row.columns[c], source_column, source_row, weight * rh);
            ++source_column;
            k -= rh;
            rh = xs;
        }
        if (k > 0.0) {
            accumulate_pixel(p.picture, row.columns[c], source_column, source_row, weight * k);
            rh -= k;
        }
    }
}

static int lit_sum(double v)
{
    if (!(v > 0.0))
        return 0;
    return v >= LIT_LIMIT ? static_cast<int>(LIT_LIMIT) : static_cast<int>(v);
}

double transparency_ramp(const BitmapSetup& p, int width, int height, int column, int row, int lit)
{
    switch (p.trans_function) {
    case TRANS_FLAT:
        return p.transparency;
    case TRANS_LEFT:
        return column < width / 2 ? 1.0 - column / (p.sw / 2.0) : 0.0;
    case TRANS_RIGHT:
        return column > width / 2 ? (column - width / 2) / (p.sw / 2.0) : 0.0;
    case TRANS_TOP:
        return row < height / 2 ? 1.0 - row / (p.sh / 2.0) : 0.0;
    case TRANS_BOTTOM:
        return row > height / 2 ? (row - height / 2) / (p.sh / 2.0) : 0.0;
    case TRANS_PIXEL:
        return 1.0 - lit / 768.0;
    }
    return 0.0;
}

// The transparency of destination pixel (column, row) of a lit colour: the fade's floor, the
// black share with EDGE ADJUST, then the ramp.
static double bitmap_transparency(const BitmapSetup& p, const BitmapRow& dest, int column, int row,
                                  const ColumnSums& sums, int lit)
{
    double t = p.fade_floor;
    if (p.edge_adjust && sums.black > t)
        t = sums.black;
    const double u = transparency_ramp(p, dest.width, dest.height, column, row, lit);
    if (u > t)
        t = u;
    if (!(t > 0.0))
        t = 0.0;
    if (t > 1.0)
        t = 1.0;
    return t;
}

// Lights, blends and writes destination pixel (column, row).
static void compose_bitmap_pixel(const BitmapSetup& p, const BitmapRow& dest,
                                 const FrameTarget& target, int column, int row)
{
    const int64_t x = static_cast<int64_t>(dest.left) + column;
    const int64_t y = static_cast<int64_t>(dest.top) + row;
    if (x < 0 || x >= target.width || y < 0 || y >= target.height)
        return;
    const ColumnSums& sums = dest.columns[column];

    // Lighting (a lit sum is never negative: a negative light leaves the pixel black).
    int red = lit_sum(p.light * sums.red);
    int green = lit_sum(p.light * sums.green);
    int blue = lit_sum(p.light * sums.blue);

    if (red + green + blue != 0) {
        const double t = bitmap_transparency(p, dest, column, row, sums, red + green + blue);
        // Blend: each lit channel saturates first, then mixes with the frame pixel.
        red = red > 255 ? 255 : red;
        green = green > 255 ? 255 : green;
        blue = blue > 255 ? 255 : blue;
        const Rgb own{static_cast<int>((1.0 - t) * red), static_cast<int>((1.0 - t) * green),
                      static_cast<int>((1.0 - t) * blue)};
        const Rgb mixed = target.over(static_cast<int>(x), static_cast<int>(y), own, t);
        red = mixed.r;
        green = mixed.g;
        blue = mixed.b;
    }

    // Output; black is the picture's background unless PLOT BLACK is on.
    red = red > 255 ? 255 : red;
    green = green > 255 ? 255 : green;
    blue = blue > 255 ? 255 : blue;
    const int grey = (red + green + blue) / 3;
    if (p.skip_black && grey == 0)
        return;
    if (target.to_image)
        target.put(static_cast<int>(x), static_cast<int>(y), {red, green, blue});
    target.show(static_cast<int>(x), static_cast<int>(y), {red, green, blue}, PreviewRule::AS_IS);
}

int render_bitmap(const BitmapSetup& p, const FrameTarget& target)
{
    if (!p.valid || !p.picture.rows || !target.pixels || p.picture.width != p.bw ||
        p.picture.height != p.bh)
        return 1;

    // Edges of the scaled picture; the fractions keep the sign of the edge (-2.3 gives -0.3).
    BitmapRow dest;
    const double x0 = p.pos_x - p.sw / 2.0;
    const double y0 = p.pos_y - p.sh / 2.0;
    dest.left = static_cast<int>(x0);
    dest.top = static_cast<int>(y0);
    dest.width = static_cast<int>((x0 + p.sw) - x0);
    dest.height = static_cast<int>((y0 + p.sh) - y0);
    if (dest.width > BITMAP_MAX_COLUMNS)
        dest.width = BITMAP_MAX_COLUMNS;   // rounding of the edges can add a column to a full row
    dest.fx = static_cast<float>(x0 - dest.left);
    dest.fy = static_cast<float>(y0 - dest.top);

    // Only the columns inside the frame are composed; every column is still accumulated, as the
    // source cursor runs across the whole row.
    const BoxSpan cols = clip_span(dest.left, dest.width, target.width);

    // Source rows are ys destination pixels high; rows above the frame still move the cursor.
    const double ys = p.ys;
    int source_row = 0;
    double rv = ys;   // height of the current source row still to be taken
    for (int j = 0; j < dest.height; ++j) {
        const int64_t frame_row = static_cast<int64_t>(dest.top) + j;
        if (frame_row >= target.height)
            break;   // nothing below the frame is drawn, and nothing there moves anything else
        const bool drawn = frame_row >= 0;
        if (drawn)
            for (int c = 0; c < dest.width; ++c)
                dest.columns[c] = ColumnSums{};

        // Vertical coverage: take the source rows under this destination row.
        double m = j == 0 ? 1.0 - dest.fy : 1.0;   // height of this row still to be filled
        while (m >= rv && source_row < p.bh) {
            if (drawn)
                accumulate_row(p, dest, source_row, rv);
            ++source_row;
            m -= rv;
            rv = ys;
        }
        if (m > 0.0 && source_row < p.bh) {
            if (drawn)
                accumulate_row(p, dest, source_row, m);
            rv -= m;
        }

        if (drawn)
            for (long long l = cols.first; l < cols.end; ++l)
                compose_bitmap_pixel(p, dest, target, static_cast<int>(l), j);
    }
    return 0;
}
