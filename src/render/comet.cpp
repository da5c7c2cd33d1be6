// comet.cpp -- the comet renderer: places a comet in the view and blends its translucent shape
// (coma, tails, halo or torus) into the frame image, colour running from MID COLOUR at the centre
// to EDGE COLOUR at the rim.
#include "comet.h"

#include <cmath>
#include <cstdint>

#include "model/angles.h"
#include "model/defaults.h"
#include "model/objects.h"
#include "model/params.h"
#include "model/pixel_fields.h"
#include "platform/frame_image.h"
#include "render/box.h"

int comet_plot_width{};          // integer width of the last placement; place_comet
int comet_plot_height{};         // integer height of the last placement; place_comet
CometPlacement comet_place{};    // the placement render_comet draws; place_comet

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
    return (int)v;
}

// A colour value truncated into 0..255 (a NaN gives 0).
static int channel(double v)
{
    if (!(v > 0.0))
        return 0;
    if (v >= 255.0)
        return 255;
    return (int)v;
}

// A box extent truncated to an int; false when it is not a usable number of pixels.
static bool box_extent(double v, int* out)
{
    if (!(std::fabs(v) < SIZE_LIMIT))
        return false;
    *out = (int)v;
    return true;
}

// The tail types keep their head where the reference point is; this is how far the box centre
// lies from the head for a box of w x h pixels (right of it for Tail RHS).
static int64_t head_offset(int type, int w, int h)
{
    int64_t half_gap = (int64_t)(w / 2) - (int64_t)(h / 2);
    if (type == COMET_TAIL_RHS)
        return half_gap;
    if (type == COMET_TAIL_LHS)
        return -half_gap;
    return 0;
}

void place_comet()
{
    CometPlacement p{};
    const double diameter = R(R_COMET_DIAMETER);
    const double aspect = R(R_COMET_ASPECT_RATIO);
    const int type = I(I_COMET_TYPE);

    // At rest: the set centre and size, whatever the reference distance.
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
        int head_x = clamp_to_int((int64_t)p.cx - head_offset(type, p.wi, p.hi));
        ViewPlacement v = place_in_view(head_x, p.cy, R(R_REF_DISTANCE), s, R(R_TRAVEL_ANGLE),
                                        R(R_VERTICAL_ANGLE), -0.1);
        p.hc = v.scale * diameter;
        p.wc = p.hc * aspect;
        p.wi = truncate_to_int(p.wc);
        if (p.wi > TRAVEL_WIDTH_CAP) {
            p.wi = TRAVEL_WIDTH_CAP;
            p.hc = TRAVEL_WIDTH_CAP / aspect;
            p.wc = TRAVEL_WIDTH_CAP;
        }
        p.hi = truncate_to_int(p.hc);
        p.cx = clamp_to_int((int64_t)v.centre_x + head_offset(type, p.wi, p.hi));
        p.cy = v.centre_y;
    }

    // A comet of no positive size (DIAMETER or ASPECT RATIO 0 or negative, a distance behind the
    // viewer) or of no finite size has no shape to draw.
    p.valid = p.hc > 0.0 && p.wc > 0.0 && p.hc < SIZE_LIMIT && p.wc < SIZE_LIMIT;
    comet_place = p;
    comet_plot_width = p.wi;
    comet_plot_height = p.hi;
}

int render_comet(int flags)
{
    const CometPlacement& p = comet_place;
    const double asp = R(R_ASPECT_RATIO);       // screen pixel aspect
    const double tail_angle = R(R_COMET_TAIL_ANGLE);
    const double k = DEG_TO_RAD;
    if (!p.valid || !frame_image)
        return 1;
    if (!(asp > 0.0 && asp < SIZE_LIMIT) || !std::isfinite(tail_angle))
        return 1;

    const double hc = p.hc, wc = p.wc;
    const double hw = wc / 2.0;
    const double q = wc / hc;

    // A tail needs a head no wider than the comet; a narrow tail comet is drawn as a Halo.
    int type = I(I_COMET_TYPE);
    if ((type == COMET_TAIL_RHS || type == COMET_TAIL_LHS) && R(R_COMET_ASPECT_RATIO) < 1.0)
        type = COMET_HALO;

    // Illumination, faded over the comet's frame range.
    const double light =
        faded_light(R(R_COMET_ILLUMINATION), I(I_COMET_FADE_FUNCTION), object_start_frame,
                    object_end_frame);
    if (!std::isfinite(light))
        return 1;
    // Without light every pixel is meant to be fully transparent, but the Torus curve (3.14, not
    // pi) would leave its whole box a step darker; draw nothing instead.
    if (light == 0.0)
        return 0;

    // Colours: the mid colour and the change from it to the edge colour.
    auto colour_index = [](int i) { return i < 0 ? 0 : i > 255 ? 255 : i; };
    const uint8_t* mid = ui_palette_rgb[colour_index(I(I_COMET_MID_COLOUR))];
    const uint8_t* edge = ui_palette_rgb[colour_index(I(I_COMET_EDGE_COLOUR))];
    const double mr = mid[0], mg = mid[1], mb = mid[2];
    const double er = edge[0] - mr, eg = edge[1] - mg, eb = edge[2] - mb;

    // Box around the shape, in frame pixels: the turned corners' extent when the shape is turned.
    int wb = 0, hb = 0;
    if (tail_angle == 0.0) {
        if (!box_extent(wc * asp, &wb) || !box_extent(hc, &hb))
            return 1;
    } else {
        long long w = 0, h = 0;
        if (turned_box(wc / 2.0, hc / 2.0, tail_angle, asp, SIZE_LIMIT, &w, &h))
            return 1;
        wb = (int)w;   // each corner is inside SIZE_LIMIT: twice that fits an int
        hb = (int)h;
    }

    // Clip the box to the frame: rows 0..hb and columns 0..wb both include their ends.
    const int64_t top = (int64_t)p.cy - hb / 2;    // frame row of box row 0
    const int64_t left = (int64_t)p.cx - wb / 2;   // frame column of box column 0
    const BoxSpan rows = clip_span(top, (long long)hb + 1, frame_height());
    const BoxSpan cols = clip_span(left, (long long)wb + 1, frame_width());

    const double hh = hc / 2.0;          // head radius of the tail types
    const double tail_len = wc - hh;     // tail half-axis along the comet
    const bool preview = (flags & RENDER_TO_DISPLAY) != 0;
    const bool preview_rgb = T(T_PREVIEW_RGB) != 0;

    // Between samples when the frame is supersampled with an even K (0 otherwise).
    const double shift = placement_shift();
    for (long long row = rows.first; row < rows.end; ++row) {
        const int y = (int)(top + row);
        const double dy = (double)(hb / 2 - row) + shift;   // positive upward
        uint8_t* line = frame_image->line[y];
        for (long long col = cols.first; col < cols.end; ++col) {
            const int x = (int)(left + col);
            const double dx = ((double)(col - wb / 2) - shift) / asp;

            // Shape coordinates: the pixel turned back by the tail angle.
            double u = dx, v = dy;
            if (tail_angle != 0.0) {
                double r = std::hypot(dx, dy);
                double a = 0.0;
                angle_deg(dx, dy, &a);
                double g = (a - tail_angle) * k;
                u = std::cos(g) * r;
                v = std::sin(g) * r;
            }

            // Radius: 0 at the centre, 1 on the rim.
            double b = std::hypot(u, q * v) / hw;
            if (type == COMET_TAIL_RHS) {
                double u1 = u + hw - hh;
                b = u1 <= 0.0 ? std::hypot(u1, v) / hh
                              : std::hypot(u1, v * tail_len / hh) / tail_len;
            } else if (type == COMET_TAIL_LHS) {
                double u1 = u - (hw - hh);
                b = u >= hw - hh ? std::hypot(u1, v) / hh
                                 : std::hypot(u1, v * tail_len / hh) / tail_len;
            }
            if (!(b <= 1.0))
                continue;

            // Comet colour and its transparency.
            const int red = channel((er * b + mr) * light);
            const int green = channel((eg * b + mg) * light);
            const int blue = channel((eb * b + mb) * light);
            double f = 1.0 - light * (1.0 - b);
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

            // Blend over the frame pixel (blue, green, red in memory).
            uint8_t* px = line + 3 * x;
            int out_r = channel((1.0 - t) * red) + channel(t * px[2]);
            int out_g = channel((1.0 - t) * green) + channel(t * px[1]);
            int out_b = channel((1.0 - t) * blue) + channel(t * px[0]);
            out_r = out_r > 255 ? 255 : out_r;
            out_g = out_g > 255 ? 255 : out_g;
            out_b = out_b > 255 ? 255 : out_b;
            plot_frame_pixel(x, y, out_r, out_g, out_b);

            if (preview)
                preview_pixel(x, y, out_r, out_g, out_b, preview_rgb);
        }
    }
    return 0;
}
