// comet.cpp -- the comet renderer: places a comet in the view and blends its translucent shape
// (coma, tails, halo or torus) into the frame image, colour running from MID COLOUR at the centre
// to EDGE COLOUR at the rim.
#include "comet.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "model/angles.h"
#include "model/defaults.h"
#include "model/objects.h"
#include "model/params.h"
#include "model/pixel_fields.h"
#include "platform/frame_target.h"
#include "platform/row_threads.h"
#include "platform/sampled_pixels.h"
#include "render/box.h"
#include "render/pixel_cache.h"
#include "render/preview_rows.h"

// Sizes and box extents beyond this many pixels cannot be meant and would not fit an int once
// halved and offset; such a comet is not drawn.
static const double SIZE_LIMIT = 1e8;

// A travelling comet is never wider than this many pixels.
static const int TRAVEL_WIDTH_CAP = 320;

static int clamp_to_int(int64_t v)
{
    if (v > INT32_MAX)
        return INT32_MAX;
    if (v < INT32_MIN)
        return INT32_MIN;
    return static_cast<int>(v);
}

// A colour value truncated into 0..255 (a NaN gives 0).
static int channel(double v)
{
    if (!(v > 0.0))
        return 0;
    if (v >= 255.0)
        return 255;
    return static_cast<int>(v);
}

// A box extent truncated to an int; false when it is not a usable number of pixels.
static bool box_extent(double v, int* out)
{
    if (!(std::fabs(v) < SIZE_LIMIT))
        return false;
    *out = static_cast<int>(v);
    return true;
}

// The tail types keep their head where the reference point is; this is how far the box centre
// lies from the head for a box of w x h pixels (right of it for Tail RHS).
static int64_t head_offset(int type, int w, int h)
{
    const int64_t half_gap = static_cast<int64_t>(w / 2) - static_cast<int64_t>(h / 2);
    if (type == COMET_TAIL_RHS)
        return half_gap;
    if (type == COMET_TAIL_LHS)
        return -half_gap;
    return 0;
}

// Where the comet stands and how large it is: at rest its set centre and size, whatever the
// reference distance; travelling, projected with perspective.
static void place_comet(CometSetup& p)
{
    const double diameter = R(R_COMET_DIAMETER);
    const double aspect = R(R_COMET_ASPECT_RATIO);
    const int type = I(I_COMET_TYPE);
    p.cx = I(I_COMET_X_CENTRE);
    p.cy = I(I_COMET_Y_CENTRE);
    p.hc = diameter;
    p.wc = diameter * aspect;
    p.wi = truncate_to_int(p.wc);
    p.hi = truncate_to_int(p.hc);

    if (R(R_TRAVEL_DISTANCE) != 0.0) {
        double s = travel_offset(R(R_TRAVEL_DISTANCE), I(I_COMET_TRAVEL_TYPE), object_start_frame,
                                 object_end_frame);
        // A tail comet is projected from its head, so the head follows the travel path and the
        // tail grows or shrinks around it.
        const int head_x = clamp_to_int(static_cast<int64_t>(p.cx) - head_offset(type, p.wi, p.hi));
        ViewPlacement v = place_in_view(head_x, p.cy, R(R_REF_DISTANCE), s, R(R_TRAVEL_ANGLE),
                                        R(R_VERTICAL_ANGLE), -0.1);
        p.travelled = 1;
        p.placement = v;
        p.hc = v.scale * diameter;
        p.wc = p.hc * aspect;
        p.wi = truncate_to_int(p.wc);
        // The cap is in frame pixels: K samples each while supersampled.
        const int cap = TRAVEL_WIDTH_CAP * pixel_scale();
        if (p.wi > cap) {
            p.wi = cap;
            p.hc = cap / aspect;
            p.wc = cap;
        }
        p.hi = truncate_to_int(p.hc);
        p.cx = clamp_to_int(static_cast<int64_t>(v.centre_x) + head_offset(type, p.wi, p.hi));
        p.cy = v.centre_y;
    }

    // A comet of no positive size (DIAMETER or ASPECT RATIO 0 or negative, a distance behind the
    // viewer) or of no finite size has no shape to draw.
    p.valid = p.hc > 0.0 && p.wc > 0.0 && p.hc < SIZE_LIMIT && p.wc < SIZE_LIMIT;
}

// A colour of the colour table; an index out of range is held at the table's ends.
static Rgb table_colour(int i)
{
    const uint8_t* c = ui_palette_rgb[i < 0 ? 0 : i > 255 ? 255 : i];
    return {c[0], c[1], c[2]};
}

CometSetup prepare_comet()
{
    CometSetup p{};
    place_comet(p);
    p.aspect = R(R_ASPECT_RATIO);
    p.tail_angle = R(R_COMET_TAIL_ANGLE);
    // A tail needs a head no wider than the comet; a narrow tail comet is drawn as a Halo.
    p.shape = I(I_COMET_TYPE);
    if ((p.shape == COMET_TAIL_RHS || p.shape == COMET_TAIL_LHS) && R(R_COMET_ASPECT_RATIO) < 1.0)
        p.shape = COMET_HALO;
    // Illumination, faded over the comet's frame range.
    p.light = faded_light(R(R_COMET_ILLUMINATION), I(I_COMET_FADE_FUNCTION), object_start_frame,
                          object_end_frame);
    p.mid = table_colour(I(I_COMET_MID_COLOUR));
    p.edge = table_colour(I(I_COMET_EDGE_COLOUR));
    p.shift = placement_shift();
    p.samples = pixel_scale();
    return p;
}

CometSetup set_up_comet()
{
    const CometSetup p = prepare_comet();
    if (p.travelled)
        last_placement = p.placement;
    return p;
}

// The box around the shape in frame pixels: the turned corners' extent when the shape is turned.
// False when it is not a usable number of pixels.
static bool comet_box(const CometSetup& p, int* wb, int* hb)
{
    if (p.tail_angle == 0.0)
        return box_extent(p.wc * p.aspect, wb) && box_extent(p.hc, hb);
    long long w = 0, h = 0;
    if (turned_box(p.wc / 2.0, p.hc / 2.0, p.tail_angle, p.aspect, SIZE_LIMIT, &w, &h))
        return false;
    *wb = static_cast<int>(w);   // each corner is inside SIZE_LIMIT: twice that fits an int
    *hb = static_cast<int>(h);
    return true;
}

// The comet's shape in its own coordinates (the pixel turned back by the tail angle).
struct CometShape {
    int type;             // CometType
    double hw;            // half the width
    double q;             // width over height
    double hh;            // head radius of the tail types
    double tail_len;      // tail half-axis along the comet
};

// The pixel's radius in the shape: 0 at the centre, 1 on the rim, more outside.
static double comet_radius(const CometShape& c, double u, double v)
{
    if (c.type == COMET_TAIL_RHS) {
        const double u1 = u + c.hw - c.hh;
        return u1 <= 0.0 ? std::hypot(u1, v) / c.hh
                         : std::hypot(u1, v * c.tail_len / c.hh) / c.tail_len;
    }
    if (c.type == COMET_TAIL_LHS) {
        const double u1 = u - (c.hw - c.hh);
        return u >= c.hw - c.hh ? std::hypot(u1, v) / c.hh
                                : std::hypot(u1, v * c.tail_len / c.hh) / c.tail_len;
    }
    return std::hypot(u, c.q * v) / c.hw;
}

// A comet whose size, shape, turn and clipping stay the same from frame to frame (a travelling
// one held at its widest, away from the frame's edges) has the same radius at every pixel of its
// box wherever it stands: the radii are kept under every value they are worked out from, and a
// later frame with the same values takes them from there.  Only the colour and the blend are
// worked out every frame.  A comet that changes size as it travels is never the same twice: its
// radii are kept only once it is seen a second time the same way.
struct CometGeometry {
    long long type;
    double hw, q, hh, tail_len;   // the shape (CometShape)
    double tail_angle, asp, shift;
    long long wb, hb;             // the box
    BoxSpan rows, cols;           // its rows and columns inside the frame
};
static PixelCache<double> comet_radii;   // a radius a pixel of the clipped box; > 1 outside

// The radius in the shape of box point (dx, dy) (upward, a pixel's width taken out): the point
// turned back by the tail angle first.
static double turned_back_radius(const CometShape& shape, double tail_angle, double dx, double dy)
{
    double u = dx, v = dy;
    if (tail_angle != 0.0) {
        const double r = std::hypot(dx, dy);
        double a = 0.0;
        angle_deg(dx, dy, &a);
        const double g = (a - tail_angle) * DEG_TO_RAD;
        u = std::cos(g) * r;
        v = std::sin(g) * r;
    }
    return comet_radius(shape, u, v);
}

void forget_kept_comets()
{
    comet_radii.clear();
}

unsigned long long kept_comets_taken()
{
    return comet_radii.hits();
}

// The comet's colour at radius b, weighted by its opacity, and the weight the frame keeps.
static Rgb comet_colour(const CometSetup& p, int type, double b, double* kept)
{
    const double light = p.light;
    const double mr = p.mid.r, mg = p.mid.g, mb = p.mid.b;
    const double er = p.edge.r - mr, eg = p.edge.g - mg, eb = p.edge.b - mb;
    const int red = channel((er * b + mr) * light);
    const int green = channel((eg * b + mg) * light);
    const int blue = channel((eb * b + mb) * light);
    const double f = 1.0 - light * (1.0 - b);
    double t;
    if (type == COMET_COMA)
        t = 1.0 - (1.0 - f) * (1.0 - f);
    else if (type == COMET_TORUS)
        t = 1.0 - std::sin(3.14 * f) * std::sin(3.14 * f);
    else
        t = f;
    if (!(t > 0.0))
        t = 0.0;
    if (t > 1.0)
        t = 1.0;
    *kept = t;
    return {channel((1.0 - t) * red), channel((1.0 - t) * green), channel((1.0 - t) * blue)};
}

// The most a shape's radius changes over a pixel of its own coordinates: the radius is a length
// scaled along each axis (by 1 / hw and q / hw, or, for a tail comet, by 1 / hh round the head
// and by 1 / tail_len and 1 / hh along the tail).
static double radius_slope(const CometShape& c)
{
    if (c.type == COMET_TAIL_RHS || c.type == COMET_TAIL_LHS)
        return std::max(1.0 / c.hh, 1.0 / c.tail_len);
    return std::max(1.0, std::fabs(c.q)) / c.hw;
}

// A comet drawn supersampled (K x K samples a frame pixel): its radius changes smoothly, so a frame
// pixel whose samples all lie inside its rim, by the radius at the pixel's middle and how far the
// radius can change from there, takes that one radius and colour for all of them, and one whose
// samples all lie outside is left alone; only the pixels its rim crosses take every sample.
template <class RadiusAt, class PlainRadiusAt, class ColourAt>
static void comet_by_pixels(const CometSetup& p, const CometShape& shape, const FrameTarget& target,
                            BoxSpan rows, BoxSpan cols, int64_t top, int64_t left,
                            const RadiusAt& radius_at, const PlainRadiusAt& plain_radius_at,
                            const ColourAt& colour_at)
{
    const long long K = p.samples;
    const double half = static_cast<double>(K - 1) / 2.0;   // samples from the middle to the last
    const double reach =
        radius_slope(shape) * std::hypot(half / p.aspect, half) * (1.0 + 1e-9) + 1e-9;
    const bool usable = std::isfinite(reach);
    const long long y_first = top + rows.first, y_end = top + rows.end;
    const long long x_first = left + cols.first, x_end = left + cols.end;
    // A frame kept as whole pixels (platform/sampled_pixels.h): the pixel owning sample (x, y)
    // has its samples made before one of them is blended.
    SampledPixels* const sampled = target.sampled;
    auto open = [sampled](long long x, long long y) {
        if (sampled)
            sampled->open(sampled->pixel_x(x), sampled->pixel_y(y));
    };
    auto draw = [&target](long long x, long long y, Rgb own, double t) {
        const int xi = static_cast<int>(x), yi = static_cast<int>(y);
        const Rgb out = target.over(xi, yi, own, t);
        target.put(xi, yi, out);
        target.show(xi, yi, out, PreviewRule::AS_IS);
    };
    for (long long py = y_first / K; py <= (y_end - 1) / K && y_first < y_end; ++py)
        for (long long px = x_first / K; px <= (x_end - 1) / K && x_first < x_end; ++px) {
            const long long sy = py * K, sx = px * K;
            const bool full = sy >= y_first && sy + K <= y_end && sx >= x_first && sx + K <= x_end;
            if (full && usable) {
                const double row = static_cast<double>(sy - top) + half;
                const double col = static_cast<double>(sx - left) + half;
                if (plain_radius_at(row, col) - reach > 1.0)
                    continue;   // surely wholly outside, by the rotation alone
                const double b = radius_at(row, col, false);
                if (b - reach > 1.0)
                    continue;   // wholly outside
                if (b + reach <= 1.0) {
                    // Wholly inside: the middle's colour over every sample, blended once where
                    // they all hold one colour, and kept once where the frame keeps them so.
                    double t;
                    const Rgb own = colour_at(b, &t);
                    Rgb under;
                    if (sampled && px < sampled->width && py < sampled->height &&
                        sampled->uniform(static_cast<int>(px), static_cast<int>(py), &under)) {
                        sampled->put_whole(static_cast<int>(px), static_cast<int>(py),
                                           blend_weighted(under, own, t));
                        continue;
                    }
                    open(sx, sy);
                    const int x0 = static_cast<int>(sx), y0 = static_cast<int>(sy);
                    const bool alike = target.alike(x0, y0, static_cast<int>(K), static_cast<int>(K));
                    const Rgb once = target.over(x0, y0, own, t);
                    for (long long y = sy; y < sy + K; ++y)
                        for (long long x = sx; x < sx + K; ++x) {
                            if (!alike) {
                                draw(x, y, own, t);
                                continue;
                            }
                            target.put(static_cast<int>(x), static_cast<int>(y), once);
                            target.show(static_cast<int>(x), static_cast<int>(y), once, PreviewRule::AS_IS);
                        }
                    continue;
                }
            }
            for (long long y = std::max(y_first, sy); y < std::min(y_end, sy + K); ++y)
                for (long long x = std::max(x_first, sx); x < std::min(x_end, sx + K); ++x) {
                    const double b =
                        radius_at(static_cast<double>(y - top), static_cast<double>(x - left), true);
                    if (!(b <= 1.0))
                        continue;
                    open(x, y);
                    double t;
                    const Rgb own = colour_at(b, &t);
                    draw(x, y, own, t);
                }
        }
}

int render_comet(const CometSetup& p, const FrameTarget& target)
{
    const double asp = p.aspect;   // screen pixel aspect
    const double k = DEG_TO_RAD;
    if (!p.valid || !target.pixels)
        return 1;
    if (!(asp > 0.0 && asp < SIZE_LIMIT) || !std::isfinite(p.tail_angle))
        return 1;
    if (!std::isfinite(p.light))
        return 1;
    // Without light every pixel is meant to be fully transparent, but the Torus curve (3.14, not
    // pi) would leave its whole box a step darker; draw nothing instead.
    if (p.light == 0.0)
        return 0;
    int wb = 0, hb = 0;
    if (!comet_box(p, &wb, &hb))
        return 1;
    const double hh = p.hc / 2.0;
    const CometShape shape{p.shape, p.wc / 2.0, p.wc / p.hc, hh, p.wc - hh};

    // Clip the box to the frame: rows 0..hb and columns 0..wb both include their ends.
    const int64_t top = static_cast<int64_t>(p.cy) - hb / 2;    // frame row of box row 0
    const int64_t left = static_cast<int64_t>(p.cx) - wb / 2;   // frame column of box column 0
    const BoxSpan rows = clip_span(top, static_cast<long long>(hb) + 1, target.height);
    const BoxSpan cols = clip_span(left, static_cast<long long>(wb) + 1, target.width);

    // A turned comet's pixels are turned back by their angle (an arc tangent, a sine and a cosine
    // each).  The same turn as a rotation differs from that by rounding alone, far below
    // `outside_margin` of the radius, so a pixel the rotation puts beyond the rim by more is
    // outside and needs no more; the others are worked out the one way, as always.  (Not for the
    // middle column, whose angle is nudged off the vertical, nor for a tail angle so large that
    // its rounding is no longer small.)
    const double smallest = std::min({shape.hh, shape.hw, shape.type == COMET_TAIL_RHS ||
                                       shape.type == COMET_TAIL_LHS ? shape.tail_len : shape.hw});
    const double farthest = std::hypot(static_cast<double>(wb) / asp, static_cast<double>(hb));
    const bool quick = p.tail_angle != 0.0 && std::fabs(p.tail_angle) <= 1e4 && smallest > 0.0 &&
                       std::isfinite(farthest / smallest);
    const double outside_margin = quick ? 1e-9 * (1.0 + farthest / smallest) : 0.0;
    const double turn_cos = std::cos(p.tail_angle * k), turn_sin = std::sin(p.tail_angle * k);

    constexpr double OUTSIDE = 2.0;   // the radius given a pixel dropped before its own
    // The radius of box point (dx, dy) (dx with a pixel's width taken out, dy upward) by the
    // tail angle's rotation alone: within outside_margin of the turned point's.
    auto rotated_radius = [&](double dx, double dy) {
        return comet_radius(shape, dx * turn_cos + dy * turn_sin, dy * turn_cos - dx * turn_sin);
    };
    // Its radius in the shape (surely_outside: a point the rotation puts past the rim is given
    // OUTSIDE).
    auto radius_of = [&](double dx, double dy, bool surely_outside) {
        if (surely_outside && quick && dx != 0.0 && rotated_radius(dx, dy) > 1.0 + outside_margin)
            return OUTSIDE;
        return turned_back_radius(shape, p.tail_angle, dx, dy);
    };
    auto dy_of = [&](double row) { return (static_cast<double>(hb / 2) - row) + p.shift; };
    auto dx_of = [&](double col) { return ((col - static_cast<double>(wb / 2)) - p.shift) / asp; };
    // The point at box column col, row `row` (of samples, or between them).
    auto radius_at = [&](double row, double col, bool surely_outside) {
        return radius_of(dx_of(col), dy_of(row), surely_outside);
    };
    auto colour_at = [&](double b, double* t) { return comet_colour(p, shape.type, b, t); };
    // The radius by the rotation alone less outside_margin, or a NaN where that is not used.
    auto plain_radius_at = [&](double row, double col) -> double {
        if (!quick)
            return std::numeric_limits<double>::quiet_NaN();
        return rotated_radius(dx_of(col), dy_of(row)) - outside_margin;
    };
    if (target.sampled && !(p.samples > 1 && p.samples <= 4))
        target.sampled->open_samples(left + cols.first, top + rows.first, left + cols.end,
                                     top + rows.end);
    if (p.samples > 1 && p.samples <= 4) {
        comet_by_pixels(p, shape, target, rows, cols, top, left, radius_at, plain_radius_at, colour_at);
        return 0;
    }

    const CometGeometry geometry{shape.type, shape.hw,     shape.q, shape.hh, shape.tail_len,
                                 p.tail_angle, asp,        p.shift, wb,       hb,
                                 rows,         cols};
    const long long col_count = cols.end - cols.first;
    bool cached = false;
    double* const radii =
        comet_radii.find(PixelKey::of(geometry),
                         static_cast<size_t>((rows.end - rows.first) * col_count), &cached, false);
    // The rows are shared out over the cores (a row writes only its own pixels and radii); the
    // preview's pixels are kept and shown by this thread once the rows are done.
    PreviewRows preview(target, left + cols.first, top + rows.first, col_count, rows.end - rows.first);
    for_row_blocks(rows.first, rows.end, [&](long long row_first, long long row_end) {
        for (long long row = row_first; row < row_end; ++row) {
            const int y = static_cast<int>(top + row);
            const double dy = dy_of(static_cast<double>(row));
            double* const row_radii = radii ? radii + (row - rows.first) * col_count : nullptr;
            for (long long col = cols.first; col < cols.end; ++col) {
                const int x = static_cast<int>(left + col);
                double b;
                if (cached) {
                    b = row_radii[col - cols.first];
                } else {
                    b = radius_of(dx_of(static_cast<double>(col)), dy, true);
                    if (row_radii)
                        row_radii[col - cols.first] = b;
                }
                if (!(b <= 1.0))
                    continue;
                double t;
                const Rgb own = comet_colour(p, shape.type, b, &t);
                const Rgb out = target.over(x, y, own, t);
                target.put(x, y, out);
                preview.put(x, y, out);
            }
        }
    });
    preview.show(PreviewRule::AS_IS);
    if (radii && !cached)
        comet_radii.mark_filled(radii);
    return 0;
}
