// ring.cpp -- the ring renderer: the only code that draws a ring, free or locked to the planet
// just prepared, blending its image into the frame by the image's own brightness.
#include "ring.h"

#include <cmath>
#include <vector>

#include "model/angles.h"
#include "model/map_entries.h"
#include "model/objects.h"
#include "model/params.h"
#include "model/pixel_fields.h"
#include "model/surface_map.h"
#include "platform/frame_image.h"
#include "platform/row_threads.h"
#include "render/box.h"
#include "render/pixel_cache.h"
#include "render/distance.h"
#include "render/preview_rows.h"
#include "render/planet.h"

// How a ring image is read.
enum RingImage : int {
    RING_PROFILE = 14,   // radial profile: columns round the ring, rows from the outer edge in
    RING_FACE_ON = 15,   // the ring seen face on, spanning its full diameter both ways
};

constexpr int RING_WINDOW = 24;          // a sample window reaches at most this far past its start
constexpr int FACE_ON_MAX_CELLS = 100;   // cells averaged for one pixel of a face-on image
constexpr int PROFILE_MAX_CELLS = 120;   // and of a radial profile
constexpr int PLAIN_RING_CLEAR = 70;     // the index that makes a plain ring's inner half clear

// A face-on image's row: past the bottom it wraps, above the top it is the top row.
static int face_row(long long m, int MH)
{
    if (m < 0)
        return 0;
    return wrap_index(m, MH);
}

struct Sums {
    int r, g, b;   // colour sums of the cells counted so far
    int count;     // cells counted
};

static void add_cell(Sums& s, int col, int row)
{
    const uint8_t* c = surface_map.palette[map_cell(col, row)];
    s.r += c[0];
    s.g += c[1];
    s.b += c[2];
    ++s.count;
}

// Every cell of the window spanned by two samples, at most RING_WINDOW cells past the smaller
// of each pair, while fewer than max_cells have been counted.
static void add_window(Sums& s, long long c1, long long c2, long long m1, long long m2, int MW,
                       int MH, int max_cells)
{
    const long long c_lo = c1 < c2 ? c1 : c2;
    long long c_hi = c1 < c2 ? c2 : c1;
    if (c_hi > c_lo + RING_WINDOW)
        c_hi = c_lo + RING_WINDOW;
    const long long m_lo = m1 < m2 ? m1 : m2;
    long long m_hi = m1 < m2 ? m2 : m1;
    if (m_hi > m_lo + RING_WINDOW)
        m_hi = m_lo + RING_WINDOW;
    for (long long m = m_lo; m <= m_hi; ++m) {
        const int row = face_row(m, MH);
        for (long long c = c_lo; c <= c_hi; ++c) {
            if (s.count >= max_cells)
                return;
            add_cell(s, wrap_index(c, MW), row);
        }
    }
}

// Brings a rotation into the range the ring image is turned by: first up out of the negatives,
// then down to at most a full turn (a turn of exactly 360 stays 360).
static double turn_into_range(double rho)
{
    if (rho < 0.0) {
        rho = std::fmod(rho, 360.0);
        if (rho < 0.0)
            rho += 360.0;
    }
    if (rho > 360.0) {
        rho = std::fmod(rho, 360.0);
        if (rho == 0.0)
            rho = 360.0;
    }
    return rho;
}

RingSetup prepare_ring(RingPass pass, const PlanetSetup& planet)
{
    const double k = DEG_TO_RAD;
    RingSetup r{};

    // 1. The image: an entry of the ring table, or a plain band of one colour.
    int type;
    const int number = I(I_RING_NUMBER);
    if (number >= 0 && number < map_ring_count()) {
        type = select_map_entry(map_ring_entry(number));
        if (type < 0)
            return r;   // its map could not be loaded: reported, never drawn with another's
        if (type == 4)
            type = RING_PROFILE;
    } else {
        long long colour = (long long)number - map_ring_count();
        make_plain_map(colour < 0 ? -1 : colour > 255 ? 256 : (int)colour);
        // The inner half (rows 128 on) is the clear index, painted black: fully transparent.
        if (surface_map.store)
            rectfill(surface_map.store, 0, 128, MAP_STORE_WIDTH - 1, MAP_STORE_HEIGHT - 1,
                     PLAIN_RING_CLEAR);
        surface_map.palette[PLAIN_RING_CLEAR][0] = 0;
        surface_map.palette[PLAIN_RING_CLEAR][1] = 0;
        surface_map.palette[PLAIN_RING_CLEAR][2] = 0;
        type = RING_PROFILE;
    }
    r.image_type = type;
    if (map_width_in_store() <= 0 || map_height_in_store() <= 0)
        return r;   // no image to sample
    r.drawable = 1;

    // The light direction and view latitude of the planet: its shadow falls by them.
    r.phase_rad = planet.phase_rad;
    r.lat_rad = planet.lat_rad;

    // 2. Size and place.
    if (pass == RING_FREE) {
        r.cx = I(I_RING_X_CENTRE);
        r.cy = I(I_RING_Y_CENTRE);
        if (R(R_TRAVEL_DISTANCE) == 0.0) {
            r.width = I(I_RING_WIDTH);
            r.height = I(I_RING_HEIGHT);
            r.box_height = I(I_RING_HEIGHT);
        } else {
            const double frames_run = (double)I(I_THIS_FRAME) - object_start_frame;
            ViewPlacement p = place_in_view(I(I_RING_X_CENTRE), I(I_RING_Y_CENTRE), R(R_REF_DISTANCE),
                                            R(R_TRAVEL_DISTANCE) * frames_run, R(R_TRAVEL_ANGLE),
                                            0.0, -0.1);
            r.cx = p.centre_x;
            r.cy = p.centre_y;
            r.width = p.scale * I(I_RING_WIDTH);
            r.height = p.scale * I(I_RING_HEIGHT);
            r.box_height = truncate_to_int(r.height);
        }
        if (r.box_height < 2)
            r.box_height = 2;
        // Not tilted, squeezed by its own width, and no planet to cast a shadow on it.
        r.eq_diam = r.width;
        r.pole_deg = 90.0;
        r.shadow_radius = 0.1;   // a shadow radius that nothing falls within
        r.half = RING_BOTH_HALVES;
        return r;
    }
    r.cx = planet.xc;
    r.cy = planet.yc;
    r.eq_diam = planet.eq_diam;
    r.pole_deg = planet.pole_deg;
    r.width = planet.eq_diam * I(I_RING_WIDTH) / 100.0;
    double RH = std::sin(planet.lat_rad) * r.width;
    const double pa = planet.pole_deg - 90.0;
    if (std::fabs(pa) < 0.1)
        r.shadow_radius = planet.diam * 100.0;
    else
        r.shadow_radius = std::fabs((planet.diam / 2.0) / std::sin(pa * k));
    if (!planet.full_globe)
        RH = planet.eq_diam * I(I_RING_HEIGHT) / 100.0;
    if (RH == 0.0)
        RH = 2.0;
    const bool neg = RH < 0.0;
    if (neg)
        RH = -RH;
    r.height = RH;
    r.box_height = truncate_to_int(RH);
    if (r.box_height < 2)
        r.box_height = 2;
    // The pass behind the planet draws the half the planet then covers: the upper half seen from
    // above the ring's plane, the lower from below it.
    const bool behind = pass == RING_LOCKED_BEHIND;
    r.half = behind != neg ? RING_UPPER_HALF : RING_LOWER_HALF;
    return r;
}

// Which image cells a ring pixel reads, kept while the ring stands still.
struct RingCell {
    enum Reading : uint8_t {
        NOT_DRAWN,        // outside the outline or in the other half: the pixel is left alone
        NO_READING,       // drawn clear (an image type with no reading)
        FACE_ON_WINDOW,   // the window (c1, m1)-(c2, m2) of a face-on image, averaged
        PROFILE_CELL,     // the one cell (c1, m1) of a radial profile
        PROFILE_WINDOW,   // that cell and the window to (c2, m2), averaged
        PROFILE_CLEAR,    // that cell, cleared: the far corner is off the ring
    };
    int32_t c1 = 0, m1 = 0;        // the first sample's column and row
    int32_t c2 = 0, m2 = 0;        // the second sample's (the far corner), where read
    uint8_t reading = NOT_DRAWN;   // a Reading
    uint8_t in_shadow = 0;         // 1 where the planet's shadow falls
};
static PixelCache<RingCell> ring_cells;   // the rings of the latest frames, by geometry

void forget_kept_rings()
{
    ring_cells.clear();
}

unsigned long long kept_rings_taken()
{
    return ring_cells.hits();
}

int render_ring(const RingSetup& ring, int flags)
{
    const double k = DEG_TO_RAD;
    const double asp = R(R_ASPECT_RATIO);
    const int W = frame_width();
    const int H = frame_height();
    const bool to_display = (flags & RENDER_TO_DISPLAY) != 0 && preview_sink;
    const bool preview_rgb = T(T_PREVIEW_RGB) != 0;
    const bool shadow_on = T(T_PLANET_SHADOW) != 0;
    const bool subpixel = T(T_SUBPIXELLATION) != 0;
    if (!ring.drawable)
        return 0;
    const int type = ring.image_type;
    const int MW = map_width_in_store();
    const int MH = map_height_in_store();
    const double RW = ring.width;
    const double RH = ring.height;
    const long long hb = ring.box_height;
    const long long cx = ring.cx;
    const long long cy = ring.cy;
    const double sr = ring.shadow_radius;
    const double pole_deg = ring.pole_deg;
    const double lat_rad = ring.lat_rad;
    const int draw_half = ring.half;

    // 3. Bounding box, turned by the planet's polar angle.
    const double pr = 90.0 - pole_deg;
    long long wb, box_h;
    if (pr == 0.0) {
        wb = truncate_to_int(RW * asp);
        box_h = hb;
    } else {
        turned_box(RW / 2.0, RH / 2.0, pr, asp, 0.0, &wb, &box_h);
    }
    if (wb < 0)
        wb = 0;
    if (box_h < 0)
        box_h = 0;

    // 4. Rotation by the absolute frame number, so a frame always shows the same turn.
    const double rho =
        turn_into_range(R(R_RING_ROTATION_INIT) - R(R_RING_ROTATION_INC) * I(I_THIS_FRAME));

    // 5. Scales.
    const double a = RW / 2.0;
    const double q = RW / RH;
    const double ppd = MW / 360.0;
    const double kr = MH / a;
    const long long hw = wb / 2;
    const long long hh = box_h / 2;
    const long long left = cx - hw;
    const long long top = cy - hh;
    BoxSpan rows = clip_span(top, box_h, H);
    if (pr == 0.0 && draw_half != 0) {
        // Untilted, a pixel's half is the sign of its row's dy alone: visit only this half's
        // rows (dy >= 0 is row <= hh).
        if (draw_half == 1 && rows.end > hh + 1)
            rows.end = rows.first > hh + 1 ? rows.first : hh + 1;
        if (draw_half == 2 && rows.first < hh + 1)
            rows.first = rows.end < hh + 1 ? rows.end : hh + 1;
    }
    const BoxSpan cols = clip_span(left, wb, W);
    if (rows.end == rows.first || cols.end == cols.first)
        return 0;   // nothing of this pass on the frame (or a frame of no pixels, walked past)
    const double light = R(R_RING_LIGHTING_LIMIT);
    const double half_eq = ring.eq_diam / 2.0;
    const double phase_deg = ring.phase_rad * RAD_TO_DEG;

    // A tilted pixel's place in the ring's plane costs an arctangent, a sine and a cosine.  The
    // plain turn (render/box.h) picks out, before any trigonometry, the pixels that are surely
    // beyond the outer edge or surely in the other half: a pixel off the half line by more than
    // 1e-3 of its distance cannot change sides under its error, and one past the edge by more
    // than the error scaled by the ring's squash cannot come back inside.  Every pixel near
    // either line takes the full path, whose own tests decide it exactly as before.  The columns'
    // offsets and their turns come once a frame.
    const bool tilted = pr != 0.0;
    const bool quick_reject = tilted && plain_turn_applies(pr, q, a);
    const double q_abs = std::fabs(q);
    constexpr double HALF_LINE_MARGIN = 1e-3;   // of a pixel's distance from the centre
    const long long col_count = cols.end - cols.first;
    // Between samples when the frame is supersampled with an even K (0 otherwise).
    const double shift = placement_shift();
    const PlainTurn turn = plain_turn(cols, hw, asp, pr, shift);
    const double sin_pr = turn.sin_t;
    const double cos_pr = turn.cos_t;
    const double* const col_dx = turn.dx.data();
    const double* const col_dx_cos = turn.dx_cos.data();
    const double* const col_dx_sin = turn.dx_sin.data();

    // A ring that stands still (and does not turn) samples the same cells of its image through
    // every pixel from frame to frame: which cells, and whether the planet's shadow falls there,
    // are kept under every value they are worked out from, and a later frame with the same values
    // takes them from there (render/pixel_cache.h).  The cells' colours and the blend are worked
    // out every frame.
    PixelKey geometry;
    geometry.add(asp).add(pr).add(RW).add(RH).add(a).add(q).add(ppd).add(kr).add(rho).add(phase_deg)
        .add(lat_rad).add(sr).add(half_eq).add((long long)MW).add((long long)MH)
        .add((long long)type).add((long long)draw_half).add((long long)shadow_on)
        .add((long long)subpixel).add(hw).add(hh).add(shift)
        .add(rows.first).add(rows.end).add(cols.first).add(cols.end);
    // The weight the frame keeps under a ring pixel whose brightest channel is mx.
    double kept_weight[256];
    for (int mx = 0; mx < 256; ++mx) {
        double t = 1.0 - light * mx / 256.0;
        if (t != t)
            t = 1.0;
        kept_weight[mx] = t < 0.0 ? 0.0 : t > 1.0 ? 1.0 : t;
    }

    bool cached = false;
    RingCell* const cells =
        ring_cells.find(geometry, (size_t)((rows.end - rows.first) * col_count), &cached);

    // 6. Rows top to bottom, columns left to right, clipped to the frame first.  The rows are
    // shared out over the cores: a row blends into only its own pixels (and writes its own cells)
    // and reads nothing a row writes, so the picture is the same whatever thread draws it; the
    // preview's pixels are kept and shown by this thread once the rows are done.
    PreviewRows preview(to_display, left + cols.first, top + rows.first, cols.end - cols.first,
                        rows.end - rows.first);
    auto rows_of = [=, &preview, &kept_weight](long long row_first, long long row_end) {
    for (long long row = row_first; row < row_end; ++row) {
        const int y = (int)(top + row);
        const double dy = (double)(hh - row) + shift;   // positive upward
        const double dys = dy - 0.95;           // the second sample, towards the pixel's far corner
        uint8_t* frame_row = frame_image->line[y];
        // The row's share of the plain rotation.
        const double dy_cos = dy * cos_pr;
        const double dy_sin = dy * sin_pr;
        const double dy_abs = std::fabs(dy);
        RingCell* const row_cells = cells ? cells + (row - rows.first) * col_count : nullptr;

        for (long long column = cols.first; column < cols.end; ++column) {
            const int x = (int)(left + column);
            const long long i = column - cols.first;
            RingCell cell;
            if (cached) {
                cell = row_cells[i];
                if (cell.reading == RingCell::NOT_DRAWN)
                    continue;
            } else {
                const double dx = col_dx[i];
                const double dxs = dx + 0.95;

                // 6.1 Surely outside or surely the other half: no trigonometry at all.
                if (quick_reject) {
                    const double u0 = col_dx_cos[i] + dy_sin;
                    const double v0 = dy_cos - col_dx_sin[i];
                    const double dist = std::fabs(dx) + dy_abs;   // at least the distance
                    if (draw_half != 0 && std::fabs(v0) > HALF_LINE_MARGIN * dist &&
                        (v0 < 0.0 ? 2 : 1) != draw_half)
                        continue;
                    if (hypot_exceeds(u0, q * v0, a + plain_turn_margin(q_abs, dist, a)))
                        continue;
                }

                // 6.2 Position in the ring's plane.
                double u, v;
                if (tilted) {
                    const double r = std::hypot(dx, dy);
                    double g;
                    angle_deg(dx, dy, &g);
                    g -= pr;
                    u = std::cos(g * k) * r;
                    v = std::sin(g * k) * r;
                } else {
                    u = dx;
                    v = dy;
                }

                // 6.3 Inside the outer edge only (the squares answer first for a pixel surely
                // past it).
                if (compare_by_squares(u, v * q, a) > 0)
                    continue;
                const double R_ = std::hypot(u, v * q);
                if (!(R_ < a))
                    continue;

                // 6.4 Only the half this pass draws.
                const int half = v < 0.0 ? 2 : 1;
                if (draw_half != 0 && half != draw_half)
                    continue;

                // 6.5 The second sample, towards the far corner: only needed to average.
                double us = 0.0, vs = 0.0;
                if (!tilted) {
                    us = dxs;
                    vs = dys * q;
                } else if (subpixel) {
                    const double ps = std::hypot(dxs, dys);
                    double gs;
                    angle_deg(dxs, dys, &gs);
                    gs -= pr;
                    us = std::cos(gs * k) * ps;
                    vs = std::sin(gs * k) * ps * q;
                }

                // 6.6 Azimuth in the ring's plane.
                double az;
                angle_deg(u, v * q, &az);

                // 6.7 The planet's shadow, cast away from the light.
                cell.in_shadow = 0;
                if (shadow_on) {
                    double G = 225.0 - (phase_deg + az);
                    if (lat_rad < 0.0)
                        G = 360.0 - G;
                    if (G < 0.0)
                        G += 360.0;
                    if (G > 360.0)
                        G -= 360.0;
                    if (std::fabs(G - 45.0) < 45.0 && R_ < sr) {
                        const double gamma = (G - 40.0) * k;
                        cell.in_shadow = hypot_below(std::cos(gamma) * R_,
                                                     std::sin(gamma) * R_ * sr / half_eq, sr);
                    }
                }

                // 6.8 Turn the image.
                az += rho;

                // 6.9 The image cells under the pixel.
                cell.reading = RingCell::NO_READING;
                if (type == RING_FACE_ON) {
                    cell.m1 = truncate_to_int((a - std::sin(az * k) * R_) * MH / RW);
                    cell.c1 = truncate_to_int((a + std::cos(az * k) * R_) * MW / RW);
                    cell.m2 = cell.m1, cell.c2 = cell.c1;
                    if (subpixel) {
                        const double Rs = std::hypot(us, vs);
                        double azs;
                        angle_deg(us, vs, &azs);
                        azs += rho;
                        cell.m2 = truncate_to_int((a - std::sin(azs * k) * Rs) * MH / RW);
                        cell.c2 = truncate_to_int((a + std::cos(azs * k) * Rs) * MW / RW);
                    }
                    cell.reading = RingCell::FACE_ON_WINDOW;
                } else if (type == RING_PROFILE) {
                    cell.c1 = wrap_index(truncate_to_int(ppd * az), MW);
                    long long m = truncate_to_int(MH - R_ * kr);
                    // The very centre (R = 0) would wrap round to the outer edge's row: it is the
                    // innermost row.
                    if (m >= MH)
                        m = MH - 1;
                    cell.m1 = wrap_index(m < 0 ? 0 : m, MH);
                    cell.reading = RingCell::PROFILE_CELL;
                    if (subpixel) {
                        const double Rs = std::hypot(us, vs);
                        if (Rs < a) {
                            double azs;
                            angle_deg(us, vs, &azs);
                            azs += rho;
                            cell.c2 = wrap_index(truncate_to_int(azs * ppd), MW);
                            cell.m2 = truncate_to_int(MH - Rs * kr);
                            cell.reading = RingCell::PROFILE_WINDOW;
                        } else {
                            // the far corner is off the ring
                            cell.reading = RingCell::PROFILE_CLEAR;
                        }
                    }
                }
                if (row_cells)
                    row_cells[i] = cell;
            }

            // The colour of the cells read (any other image type has no reading: the pixel stays
            // clear).
            Sums s{0, 0, 0, 0};
            switch (cell.reading) {
            case RingCell::FACE_ON_WINDOW:
                add_window(s, cell.c1, cell.c2, cell.m1, cell.m2, MW, MH, FACE_ON_MAX_CELLS);
                if (s.count > 0) {
                    s.r /= s.count;
                    s.g /= s.count;
                    s.b /= s.count;
                }
                break;
            case RingCell::PROFILE_CELL:
                add_cell(s, cell.c1, cell.m1);
                break;
            case RingCell::PROFILE_WINDOW:
                add_cell(s, cell.c1, cell.m1);
                add_window(s, cell.c1, cell.c2, cell.m1, cell.m2, MW, MH, PROFILE_MAX_CELLS);
                s.r /= s.count;
                s.g /= s.count;
                s.b /= s.count;
                break;
            case RingCell::PROFILE_CLEAR:
                s = Sums{0, 0, 0, 1};
                break;
            default:
                break;
            }
            const bool in_shadow = cell.in_shadow != 0;

            // 6.10 Blend: the brightest channel is the opacity.  The sums are averages of
            // palette bytes and t lies in 0..1, so every product below is 0..255: a plain
            // truncation.
            int mx = s.r > s.g ? s.r : s.g;
            mx = s.b > mx ? s.b : mx;
            if (mx > 255)
                mx = 255;
            const double t = kept_weight[mx];   // the weight the frame keeps
            int out[3] = {(int)((1.0 - t) * s.r), (int)((1.0 - t) * s.g), (int)((1.0 - t) * s.b)};
            if (in_shadow) {
                for (int& c : out)
                    c = c > 10 ? 10 : c;
            }
            const uint8_t* fp = frame_row + 3 * x;   // blue, green, red
            out[0] += (int)(t * fp[2]);
            out[1] += (int)(t * fp[1]);
            out[2] += (int)(t * fp[0]);
            for (int& c : out)
                c = c > 255 ? 255 : c;

            // 6.11 The frame image, whatever the flags.
            plot_frame_pixel(x, y, out[0], out[1], out[2]);

            // 6.12 The preview.
            if (to_display)
                preview.put(x, y, out[0], out[1], out[2]);
        }
    }
    };
    for_row_blocks(rows.first, rows.end, rows_of);
    if (cells && !cached)
        ring_cells.mark_filled(cells);
    preview.show([&](int r, int g, int b) {
        const int grey = (r + g + b) / 3;
        if (preview_rgb)
            return grey == 0 ? 0 : makecol(r, g, b);
        return makecol(grey, grey, grey);
    });
    return 0;
}
