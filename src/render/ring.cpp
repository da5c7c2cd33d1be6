// ring.cpp -- the ring renderer: the only code that draws a ring, free or locked to the planet
// just prepared, blending its image into the frame by the image's own brightness.
#include "ring.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "model/angles.h"
#include "model/map_entries.h"
#include "model/objects.h"
#include "model/params.h"
#include "model/colour_maps.h"
#include "model/quality.h"
#include "model/pixel_fields.h"
#include "model/surface_map.h"
#include "platform/row_threads.h"
#include "platform/sampled_pixels.h"
#include "render/box.h"
#include "render/pixel_cache.h"
#include "render/distance.h"
#include "render/preview_rows.h"
#include "render/planet.h"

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

// What the cells of a ring's image are read from.
struct RingImage {
    const MapView* map;
    const MapPalette* palette;
    const uint8_t* const* rows;   // the map's rows, for the bilinear reading of high quality
};

static void add_cell(Sums& s, const RingImage& image, int col, int row)
{
    const uint8_t* c = (*image.palette)[image.map->at(col, row)];
    s.r += c[0];
    s.g += c[1];
    s.b += c[2];
    ++s.count;
}

// Every cell of the window spanned by two samples, at most RING_WINDOW cells past the smaller
// of each pair, while fewer than max_cells have been counted.
static void add_window(Sums& s, const RingImage& image, long long c1, long long c2, long long m1,
                       long long m2, int max_cells)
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
        const int row = face_row(m, image.map->height);
        for (long long c = c_lo; c <= c_hi; ++c) {
            if (s.count >= max_cells)
                return;
            add_cell(s, image, wrap_index(c, image.map->width), row);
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

int load_ring_image()
{
    const int number = I(I_RING_NUMBER);
    if (number >= 0 && number < map_ring_count()) {
        const int type = select_map_entry(map_ring_entry(number));
        if (type < 0)
            return -1;   // its map could not be loaded: reported, never drawn with another's
        return type == MAP_RING_PROFILE_ALT ? MAP_RING_PROFILE : type;
    }
    const long long colour = static_cast<long long>(number) - map_ring_count();
    make_plain_map(colour < 0 ? -1 : colour > 255 ? 256 : static_cast<int>(colour));
    // The inner half (rows 128 on) is the clear index, painted black: fully transparent.
    fill_map_store(128, PLAIN_RING_CLEAR);
    surface_map.palette[PLAIN_RING_CLEAR][0] = 0;
    surface_map.palette[PLAIN_RING_CLEAR][1] = 0;
    surface_map.palette[PLAIN_RING_CLEAR][2] = 0;
    return MAP_RING_PROFILE;
}

// A free ring: at its own centre and size, or travelling with perspective; not tilted, squeezed
// by its own width, and no planet to cast a shadow on it.
static void place_free_ring(RingSetup& r)
{
    r.cx = I(I_RING_X_CENTRE);
    r.cy = I(I_RING_Y_CENTRE);
    if (R(R_TRAVEL_DISTANCE) == 0.0) {
        r.width = I(I_RING_WIDTH);
        r.height = I(I_RING_HEIGHT);
        r.box_height = I(I_RING_HEIGHT);
    } else {
        const double frames_run = static_cast<double>(I(I_THIS_FRAME)) - object_start_frame;
        ViewPlacement p = place_in_view(I(I_RING_X_CENTRE), I(I_RING_Y_CENTRE), R(R_REF_DISTANCE),
                                        R(R_TRAVEL_DISTANCE) * frames_run, R(R_TRAVEL_ANGLE), 0.0,
                                        -0.1);
        r.cx = p.centre_x;
        r.cy = p.centre_y;
        r.travelled = 1;
        r.placement = p;
        r.width = p.scale * I(I_RING_WIDTH);
        r.height = p.scale * I(I_RING_HEIGHT);
        r.box_height = truncate_to_int(r.height);
    }
    if (r.box_height < 2)
        r.box_height = 2;
    r.eq_diam = r.width;
    r.pole_deg = 90.0;
    r.shadow_radius = 0.1;   // a shadow radius that nothing falls within
    r.half = RING_BOTH_HALVES;
}

// A ring locked to the planet: round its centre, tilted with it, and in its shadow.
static void place_locked_ring(RingSetup& r, RingPass pass, const PlanetSetup& planet)
{
    const double k = DEG_TO_RAD;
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
}

RingSetup prepare_ring(RingPass pass, const PlanetSetup& planet, int image_type)
{
    RingSetup r{};
    if (image_type < 0)
        return r;
    r.image_type = image_type;
    if (map_width_in_store() <= 0 || map_height_in_store() <= 0)
        return r;   // no image to sample
    r.drawable = 1;
    r.image = map_in_store();
    std::memcpy(r.palette, surface_map.palette, sizeof r.palette);
    r.aspect = R(R_ASPECT_RATIO);
    // Turned by the absolute frame number, so a frame always shows the same turn.
    r.turn_deg =
        turn_into_range(R(R_RING_ROTATION_INIT) - R(R_RING_ROTATION_INC) * I(I_THIS_FRAME));
    r.lighting_limit = R(R_RING_LIGHTING_LIMIT);
    r.shadow_on = T(T_PLANET_SHADOW) != 0;
    r.subpixel = T(T_SUBPIXELLATION) != 0;
    r.shift = placement_shift();
    r.fine = picture_quality().high ? 1 : 0;
    r.samples = pixel_scale();

    // The light direction and view latitude of the planet: its shadow falls by them.
    r.phase_rad = planet.phase_rad;
    r.lat_rad = planet.lat_rad;
    if (pass == RING_FREE)
        place_free_ring(r);
    else
        place_locked_ring(r, pass, planet);
    return r;
}

RingSetup set_up_ring(RingPass pass, const PlanetSetup& planet)
{
    const RingSetup r = prepare_ring(pass, planet, load_ring_image());
    if (r.travelled)
        last_placement = r.placement;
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
        FACE_ON_SMOOTH,   // high quality: a face-on image read bilinearly at (c1, m1) / 256
        PROFILE_SMOOTH,   // high quality: a radial profile read bilinearly at (c1, m1) / 256
        PROFILE_SPREAD,   // high quality, the middle of a whole pixel: a radial profile read K
                          // times, from (c1, m1) / 256 in steps of (c2, m2) / 65536
    };
    static constexpr int FIXED = 256;   // the smooth readings' positions, in 1/256 of a cell
    static constexpr int STEP_FIXED = 65536;   // the spread's steps, in 1/65536 of a cell
    int32_t c1 = 0, m1 = 0;        // the first sample's column and row
    int32_t c2 = 0, m2 = 0;        // the second sample's (the far corner), where read
    uint8_t reading = NOT_DRAWN;   // a Reading
    uint8_t in_shadow = 0;         // 1 where the planet's shadow falls; high quality: its share,
                                   // 0 to 255 (the shadow's edge soft)
    uint8_t whole = 0;             // high quality, supersampled: 1 where this sample's reading
                                   // stands for all the samples of its frame pixel
};
static PixelCache<RingCell> ring_cells;   // the rings of the latest frames, by geometry
static PixelCache<DrawnSpan> ring_spans;  // and the drawn columns of their rows
// Drawn by frame pixels (supersampled in high quality): each pixel's middle, and each pixel row's
// cells of the samples of its pixels that take their samples one by one, in the order drawn.
static PixelCache<RingCell> ring_pixel_cells;
static PixelCache<std::vector<RingCell>> ring_edge_cells;
bool ring_rows_visit_whole_box = false;

void forget_kept_rings()
{
    ring_cells.clear();
    ring_spans.clear();
    ring_pixel_cells.clear();
    ring_edge_cells.clear();
}

unsigned long long kept_rings_taken()
{
    return ring_cells.hits() + ring_pixel_cells.hits();
}

// Every value a ring cell is worked out from, and nothing else: ring_cell reads only this, and
// the kept cells' key is all of it.  64-bit fields only (PixelKey::of).
struct RingGeometry {
    double asp;            // pixel aspect
    double pr;             // the ring plane's turn from upright, degrees
    double RW, RH;         // ring width and height on the screen
    double a;              // outer radius, pixels
    double q;              // squash: RW / RH
    double ppd;            // image columns a degree (radial profile)
    double kr;             // image rows a pixel of radius (radial profile)
    double rho;            // the image's turn
    double phase_deg;      // light direction of the planet
    double lat_rad;        // view latitude of the planet
    double sr;             // shadow radius
    double half_eq;        // half the diameter the shadow is squeezed by
    long long MW, MH;      // image columns and rows
    long long type;        // how the image is read (MapEntryType)
    long long draw_half;   // RingHalf
    long long shadow_on, subpixel;
    long long fine;        // HIGH QUALITY
    long long samples;     // K, samples a frame pixel each way (1 unless supersampled)
    long long hw, hh;      // the box's centre column and row
    double shift;          // the exact centre's offset from the box's centre (supersampling)
    BoxSpan rows, cols;    // the box's rows and columns inside the frame (of the half drawn)
    double hole;           // supersampled in high quality: the radius within which a radial
                           // profile's every reading is clear, so its pixels are left alone
                           // (0: none); in the key, as the pixels it leaves have no cells
};

// Per row of the box: its offset from the centre.
struct RingRow {
    double dy;                 // positive upward
    double dys;                // the second sample, towards the pixel's far corner
    double dy_cos, dy_sin;     // the row's share of the plain rotation
    double dy_abs;
};

// Where a pixel at azimuth az lies round the ring from the planet's shadow, in degrees: the
// shadow spans 0 to 90, cast away from the light.
static double shadow_angle(const RingGeometry& g, double az)
{
    double G = 225.0 - (g.phase_deg + az);
    if (g.lat_rad < 0.0)
        G = 360.0 - G;
    if (G < 0.0)
        G += 360.0;
    if (G > 360.0)
        G -= 360.0;
    return G;
}

// The planet's shadow on a pixel at azimuth az and radius R_ in the ring's plane, cast away from
// the light.
static uint8_t ring_shadow(const RingGeometry& g, double az, double R_)
{
    const double k = DEG_TO_RAD;
    const double G = shadow_angle(g, az);
    if (std::fabs(G - 45.0) < 45.0 && R_ < g.sr) {
        const double gamma = (G - 40.0) * k;
        return hypot_below(std::cos(gamma) * R_, std::sin(gamma) * R_ * g.sr / g.half_eq, g.sr);
    }
    return 0;
}

// How far a pixel at azimuth az and radius R_ in the ring's plane lies inside the edges of the
// planet's shadow (round the ring and across it), in pixels of the plane; negative outside.  A
// pixel more than `far` outside round the ring gets that distance alone (it is at least that far
// outside): most of the ring lies well away from the shadow's sector.
static double ring_shadow_depth(const RingGeometry& g, double az, double R_, double far)
{
    const double k = DEG_TO_RAD;
    const double G = shadow_angle(g, az);
    const double round = (45.0 - std::fabs(G - 45.0)) * k * R_;   // pixels inside, round the ring
    if (round < -far)
        return round;
    const double gamma = (G - 40.0) * k;
    const double across =
        g.sr - std::hypot(std::cos(gamma) * R_, std::sin(gamma) * R_ * g.sr / g.half_eq);
    return std::min(round, across);
}

// The shadow's soft edge: it fades over a penumbra that grows with the planet (the shadow radius
// of an untilted ring is no size).
static double ring_penumbra(const RingGeometry& g)
{
    return std::max(1.0, 0.03 * g.half_eq);
}

// The planet's shadow of ring_shadow with a soft edge: the share of it, 0 to 255, at a pixel
// `depth` inside the shadow (ring_shadow_depth), over the penumbra.
static uint8_t ring_shadow_soft(const RingGeometry& g, double depth)
{
    const double share = std::clamp(0.5 + depth / ring_penumbra(g), 0.0, 1.0);
    return static_cast<uint8_t>(share * 255.0 + 0.5);
}

// The image position under a pixel at azimuth az (turned) and radius R_, for the bilinear
// reading of high quality, in 1/256 of a cell.
static void ring_smooth_reading(const RingGeometry& g, RingCell& cell, double az, double R_)
{
    const double k = DEG_TO_RAD;
    const double MW = static_cast<double>(g.MW), MH = static_cast<double>(g.MH);
    double u, v;
    if (g.type == MAP_RING_FACE_ON) {
        u = (g.a + std::cos(az * k) * R_) * MW / g.RW;
        v = (g.a - std::sin(az * k) * R_) * MH / g.RW;
        cell.reading = RingCell::FACE_ON_SMOOTH;
    } else if (g.type == MAP_RING_PROFILE) {
        u = wrap_position(g.ppd * az, MW);
        if (u < 0.0)
            u += MW;
        v = MH - R_ * g.kr;
        cell.reading = RingCell::PROFILE_SMOOTH;
    } else {
        cell.reading = RingCell::NO_READING;
        return;
    }
    // Inside the image (and so inside the fixed-point range): the reading holds the edge cells.
    u = std::isfinite(u) ? std::clamp(u, 0.0, MW) : 0.0;
    v = std::isfinite(v) ? std::clamp(v, 0.0, MH) : 0.0;
    cell.c1 = static_cast<int32_t>(u * RingCell::FIXED);
    cell.m1 = static_cast<int32_t>(v * RingCell::FIXED);
}

// The image cells under a pixel at azimuth az (turned) and radius R_, and, with SUBPIXELLATION,
// those under its far corner (us, vs).
static void ring_reading(const RingGeometry& g, RingCell& cell, double az, double R_, double us,
                         double vs)
{
    const double k = DEG_TO_RAD;
    const int MW = static_cast<int>(g.MW), MH = static_cast<int>(g.MH);
    cell.reading = RingCell::NO_READING;
    if (g.type == MAP_RING_FACE_ON) {
        cell.m1 = truncate_to_int((g.a - std::sin(az * k) * R_) * MH / g.RW);
        cell.c1 = truncate_to_int((g.a + std::cos(az * k) * R_) * MW / g.RW);
        cell.m2 = cell.m1, cell.c2 = cell.c1;
        if (g.subpixel) {
            const double Rs = std::hypot(us, vs);
            double azs;
            angle_deg(us, vs, &azs);
            azs += g.rho;
            cell.m2 = truncate_to_int((g.a - std::sin(azs * k) * Rs) * MH / g.RW);
            cell.c2 = truncate_to_int((g.a + std::cos(azs * k) * Rs) * MW / g.RW);
        }
        cell.reading = RingCell::FACE_ON_WINDOW;
    } else if (g.type == MAP_RING_PROFILE) {
        cell.c1 = wrap_index(truncate_to_int(g.ppd * az), MW);
        long long m = truncate_to_int(MH - R_ * g.kr);
        // The very centre (R = 0) would wrap round to the outer edge's row: it is the innermost
        // row.
        if (m >= MH)
            m = MH - 1;
        cell.m1 = wrap_index(m < 0 ? 0 : m, MH);
        cell.reading = RingCell::PROFILE_CELL;
        if (g.subpixel) {
            const double Rs = std::hypot(us, vs);
            if (Rs < g.a) {
                double azs;
                angle_deg(us, vs, &azs);
                azs += g.rho;
                cell.c2 = wrap_index(truncate_to_int(azs * g.ppd), MW);
                cell.m2 = truncate_to_int(MH - Rs * g.kr);
                cell.reading = RingCell::PROFILE_WINDOW;
            } else {
                // the far corner is off the ring
                cell.reading = RingCell::PROFILE_CLEAR;
            }
        }
    }
}

// Which cells the pixel at column i of the clipped columns reads, or NOT_DRAWN.  A tilted pixel's
// place in the ring's plane costs an arctangent, a sine and a cosine.  The plain turn
// (render/box.h) picks out, before any trigonometry, the pixels that are surely beyond the outer
// edge or surely in the other half: a pixel off the half line by more than 1e-3 of its distance
// cannot change sides under its error, and one past the edge by more than the error scaled by the
// ring's squash cannot come back inside.  Every pixel near either line takes the full path, whose
// own tests decide it.
static RingCell ring_cell(const RingGeometry& g, const PlainTurn& turn, bool quick_reject,
                          const RingRow& r, long long i)
{
    constexpr double HALF_LINE_MARGIN = 1e-3;   // of a pixel's distance from the centre
    const double k = DEG_TO_RAD;
    const bool tilted = g.pr != 0.0;
    RingCell cell;
    const double dx = turn.dx[static_cast<size_t>(i)];
    const double dxs = dx + 0.95;

    // Surely outside or surely the other half: no trigonometry at all.
    if (quick_reject) {
        const double u0 = turn.dx_cos[static_cast<size_t>(i)] + r.dy_sin;
        const double v0 = r.dy_cos - turn.dx_sin[static_cast<size_t>(i)];
        const double dist = std::fabs(dx) + r.dy_abs;   // at least the distance
        if (g.draw_half != 0 && std::fabs(v0) > HALF_LINE_MARGIN * dist &&
            (v0 < 0.0 ? 2 : 1) != g.draw_half)
            return cell;
        if (hypot_exceeds(u0, g.q * v0, g.a + plain_turn_margin(std::fabs(g.q), dist, g.a)))
            return cell;
    }

    // Position in the ring's plane.
    double u, v;
    if (tilted) {
        const double rad = std::hypot(dx, r.dy);
        double ang;
        angle_deg(dx, r.dy, &ang);
        ang -= g.pr;
        u = std::cos(ang * k) * rad;
        v = std::sin(ang * k) * rad;
    } else {
        u = dx;
        v = r.dy;
    }

    // Inside the outer edge only (the squares answer first for a pixel surely past it), and only
    // the half this pass draws.
    if (compare_by_squares(u, v * g.q, g.a) > 0)
        return cell;
    const double R_ = std::hypot(u, v * g.q);
    if (!(R_ < g.a))
        return cell;
    const int half = v < 0.0 ? 2 : 1;
    if (g.draw_half != 0 && half != g.draw_half)
        return cell;

    // The second sample, towards the far corner: only needed to average.
    double us = 0.0, vs = 0.0;
    if (!tilted) {
        us = dxs;
        vs = r.dys * g.q;
    } else if (g.subpixel) {
        const double ps = std::hypot(dxs, r.dys);
        double gs;
        angle_deg(dxs, r.dys, &gs);
        gs -= g.pr;
        us = std::cos(gs * k) * ps;
        vs = std::sin(gs * k) * ps * g.q;
    }

    // Azimuth in the ring's plane, the planet's shadow, then the image turned.
    double az;
    angle_deg(u, v * g.q, &az);
    if (g.fine) {
        // (Past half the penumbra outside, the share is none.)
        if (g.shadow_on)
            cell.in_shadow = ring_shadow_soft(g, ring_shadow_depth(g, az, R_, ring_penumbra(g) / 2.0));
        ring_smooth_reading(g, cell, az + g.rho, R_);
        return cell;
    }
    cell.in_shadow = g.shadow_on ? ring_shadow(g, az, R_) : 0;
    az += g.rho;
    ring_reading(g, cell, az, R_, us, vs);
    return cell;
}

// Reciprocals for averaging the sums: n / d is (n * ceil(2^32 / d)) >> 32 for every
// 0 <= n < 2^17 and 1 <= d <= 2^8, as the error of the rounded-up reciprocal, n / 2^32, stays
// below 1 / d, less than any quotient's distance from the next integer.  A pixel's sums are at
// most 255 times its cells, which never pass PROFILE_MAX_CELLS + 1.
struct CellReciprocals {
    static constexpr int MAX_COUNT = PROFILE_MAX_CELLS + 1;
    static constexpr int MAX_SUM = 1 << 17;
    uint64_t of[MAX_COUNT + 1];
    constexpr CellReciprocals() : of{}
    {
        for (int d = 1; d <= MAX_COUNT; ++d)
            of[d] = ((uint64_t{1} << 32) + static_cast<uint64_t>(d) - 1) / static_cast<uint64_t>(d);
    }
};
static_assert(CellReciprocals::MAX_COUNT <= 256 && FACE_ON_MAX_CELLS < CellReciprocals::MAX_COUNT);
static_assert(255 * CellReciprocals::MAX_COUNT < CellReciprocals::MAX_SUM);
static constexpr CellReciprocals cell_reciprocals;

// The sums divided by their count (at least 1), each quotient truncated as an int division.
static void average(Sums& s)
{
    if (s.count < 1 || s.count > CellReciprocals::MAX_COUNT || s.r < 0 || s.g < 0 || s.b < 0 ||
        s.r >= CellReciprocals::MAX_SUM || s.g >= CellReciprocals::MAX_SUM ||
        s.b >= CellReciprocals::MAX_SUM) {
        s.r /= s.count;
        s.g /= s.count;
        s.b /= s.count;
        return;
    }
    const uint64_t m = cell_reciprocals.of[s.count];
    s.r = static_cast<int>((static_cast<uint64_t>(s.r) * m) >> 32);
    s.g = static_cast<int>((static_cast<uint64_t>(s.g) * m) >> 32);
    s.b = static_cast<int>((static_cast<uint64_t>(s.b) * m) >> 32);
}

// The colour of the cells a ring pixel reads (an image type with no reading leaves it clear).
[[gnu::always_inline]] static inline Sums ring_sample(const RingImage& image, const RingCell& cell)
{
    Sums s{0, 0, 0, 0};
    switch (cell.reading) {
    case RingCell::FACE_ON_WINDOW:
        add_window(s, image, cell.c1, cell.c2, cell.m1, cell.m2, FACE_ON_MAX_CELLS);
        if (s.count > 0)
            average(s);
        break;
    case RingCell::PROFILE_CELL:
        add_cell(s, image, cell.c1, cell.m1);
        break;
    case RingCell::PROFILE_WINDOW:
        add_cell(s, image, cell.c1, cell.m1);
        add_window(s, image, cell.c1, cell.c2, cell.m1, cell.m2, PROFILE_MAX_CELLS);
        average(s);
        break;
    case RingCell::PROFILE_CLEAR:
        s = Sums{0, 0, 0, 1};
        break;
    case RingCell::FACE_ON_SMOOTH:
    case RingCell::PROFILE_SMOOTH: {
        double c[3];
        sample_indexed_map(image.rows, image.map->width, image.map->height, *image.palette,
                           static_cast<double>(cell.c1) / RingCell::FIXED,
                           static_cast<double>(cell.m1) / RingCell::FIXED,
                           cell.reading == RingCell::PROFILE_SMOOTH, c);
        s = Sums{static_cast<int>(c[0]), static_cast<int>(c[1]), static_cast<int>(c[2]), 1};
        break;
    }
    default:
        break;
    }
    return s;
}

// The ring's own colour, weighted, and in *t_out the weight the frame keeps under it: the
// brightest channel is the opacity, and the frame keeps kept_weight of it.  The sums are averages
// of palette bytes and the weight lies in 0..1, so every product is 0..255: a plain truncation.
// Inlined, as ring_blend and ring_sample: they run once a ring pixel, from more than one loop.
[[gnu::always_inline]] static inline Rgb ring_own(const Sums& s, double in_shadow,
                                                  const double (&kept_weight)[256], double* t_out)
{
    int mx = s.r > s.g ? s.r : s.g;
    mx = s.b > mx ? s.b : mx;
    if (mx > 255)
        mx = 255;
    const double t = kept_weight[mx];
    *t_out = t;
    Rgb own = {static_cast<int>((1.0 - t) * s.r), static_cast<int>((1.0 - t) * s.g),
               static_cast<int>((1.0 - t) * s.b)};
    if (in_shadow >= 1.0) {
        own.r = own.r > 10 ? 10 : own.r;
        own.g = own.g > 10 ? 10 : own.g;
        own.b = own.b > 10 ? 10 : own.b;
    } else if (in_shadow > 0.0) {
        // A soft edge (high quality): towards the shadow's colour by its share.
        auto toward = [in_shadow](int c) {
            const int dark = c > 10 ? 10 : c;
            return static_cast<int>(c + (dark - c) * in_shadow);
        };
        own = {toward(own.r), toward(own.g), toward(own.b)};
    }
    return own;
}

// The ring's colour over the frame pixel (x, y).
[[gnu::always_inline]] static inline Rgb ring_blend(const FrameTarget& target, int x, int y,
                                                    const Sums& s, double in_shadow,
                                                    const double (&kept_weight)[256])
{
    double t;
    const Rgb own = ring_own(s, in_shadow, kept_weight, &t);
    return target.over(x, y, own, t);
}

// The geometry of the pass's box in the target; false when none of it is on the frame.
static bool ring_geometry(const RingSetup& ring, const FrameTarget& target, RingGeometry& g)
{
    const double asp = ring.aspect;
    const double RW = ring.width;
    const double RH = ring.height;
    // The box, turned by the planet's polar angle.
    const double pr = 90.0 - ring.pole_deg;
    long long wb, box_h;
    if (pr == 0.0) {
        wb = truncate_to_int(RW * asp);
        box_h = ring.box_height;
    } else {
        turned_box(RW / 2.0, RH / 2.0, pr, asp, 0.0, &wb, &box_h);
    }
    if (wb < 0)
        wb = 0;
    if (box_h < 0)
        box_h = 0;
    g = RingGeometry{};
    g.asp = asp;
    g.pr = pr;
    g.RW = RW;
    g.RH = RH;
    g.a = RW / 2.0;
    g.q = RW / RH;
    g.MW = ring.image.width;
    g.MH = ring.image.height;
    g.ppd = static_cast<double>(ring.image.width) / 360.0;
    g.kr = ring.image.height / g.a;
    g.rho = ring.turn_deg;
    g.phase_deg = ring.phase_rad * RAD_TO_DEG;
    g.lat_rad = ring.lat_rad;
    g.sr = ring.shadow_radius;
    g.half_eq = ring.eq_diam / 2.0;
    g.type = ring.image_type;
    g.draw_half = ring.half;
    g.shadow_on = ring.shadow_on != 0;
    g.subpixel = ring.subpixel != 0;
    g.fine = ring.fine != 0;
    g.samples = std::clamp(ring.samples, 1, ANTIALIAS_MAX);
    g.hw = wb / 2;
    g.hh = box_h / 2;
    g.shift = ring.shift;
    BoxSpan rows = clip_span(ring.cy - g.hh, box_h, target.height);
    if (pr == 0.0 && g.draw_half != RING_BOTH_HALVES) {
        // Untilted, a pixel's half is the sign of its row's dy alone: visit only this half's
        // rows (dy >= 0 is row <= hh, or row < hh for an object placed half a sample back).
        const long long split = g.hh + (g.shift < 0.0 ? 0 : 1);   // the lower half's first row
        if (g.draw_half == RING_UPPER_HALF && rows.end > split)
            rows.end = rows.first > split ? rows.first : split;
        if (g.draw_half == RING_LOWER_HALF && rows.first < split)
            rows.first = rows.end < split ? rows.end : split;
    }
    g.rows = rows;
    g.cols = clip_span(ring.cx - g.hw, wb, target.width);
    // Nothing of this pass on the frame (or a frame of no pixels, walked past).
    return g.rows.end != g.rows.first && g.cols.end != g.cols.first;
}

// The weight the frame keeps under a ring pixel whose brightest channel is mx, for every mx.
static void ring_kept_weights(double lighting_limit, double (&kept_weight)[256])
{
    for (int mx = 0; mx < 256; ++mx) {
        double t = 1.0 - lighting_limit * mx / 256.0;
        if (t != t)
            t = 1.0;
        kept_weight[mx] = t < 0.0 ? 0.0 : t > 1.0 ? 1.0 : t;
    }
}

// What a pass of a ring is drawn with, worked out once a frame and shared by its rows: the
// geometry and the columns' turns, the image, the blend's weights, the kept cells and spans, and
// where the pixels go.  The box's rows and columns are counted from its top left corner
// (left, top) on the frame, clipped to the frame.
struct RingFrame {
    const RingGeometry& g;
    const PlainTurn& turn;
    const FrameTarget& target;
    const RingImage& image;
    const double (&kept_weight)[256];
    PreviewRows& preview;
    long long left, top;
    BoxSpan rows, cols;
    long long col_count;       // cols.end - cols.first
    bool quick_reject;         // plain_turn_applies: a pixel far outside the ring is cut early
    bool cached;               // the cells come from an earlier frame
    RingCell* cells;           // the kept cells, a box row after another (null: none kept)
    DrawnSpan* spans;          // the drawn columns of each row (null: none kept)
    bool use_spans;            // visit only each row's drawn columns (from the kept cells)
    bool fill_spans;           // note them
    // Supersampled by pixels: K x K samples a frame pixel, a pixel's half diagonal and its
    // middle's offset in samples (near), how much the plane's squeeze stretches that (stretch),
    // the image's size and the turn of its face-on reading.
    long long K;
    double near, stretch;
    double MWd, MHd, cos_rho, sin_rho;
    bool row_outlines;         // each row visits only its pixels that cross the ring's outlines
    // Drawn by pixels: the kept middles (a row of the box's frame pixels after another, from
    // pixel (pixel_left, pixel_top)) and each pixel row's kept sample cells; null: none kept.
    RingCell* middles;
    std::vector<RingCell>* edges;
    long long pixel_left, pixel_top, pixel_count;   // pixel_count: frame pixels a row
    bool pixels_kept;          // the middles and sample cells come from an earlier frame
};

// The values of box row `row` every pixel of it shares.
[[gnu::always_inline]] static inline RingRow ring_row(const RingGeometry& g, const PlainTurn& turn,
                                                      long long row)
{
    RingRow r;
    r.dy = static_cast<double>(g.hh - row) + g.shift;   // a shift of 0 keeps the double
    r.dys = r.dy - 0.95;
    r.dy_cos = r.dy * turn.cos_t;
    r.dy_sin = r.dy * turn.sin_t;
    r.dy_abs = std::fabs(r.dy);
    return r;
}

// Box rows row_first to row_end, one sample a pixel.  The rows are shared out over the cores: a
// row blends into only its own pixels (and writes its own cells and span) and reads nothing a
// row writes, so the picture is the same whatever thread draws it.
static void ring_rows(const RingFrame& f, long long row_first, long long row_end)
{
    // This thread's own copies, kept out of the bytes' way: a byte the loop stores could be
    // any of the captured values, which would then be read again at every pixel.
    const FrameTarget out = f.target;
    const MapView map = *f.image.map;
    const RingImage own_image{&map, f.image.palette, f.image.rows};
    const RingGeometry& g = f.g;
    const PlainTurn& turn = f.turn;
    const bool quick_reject = f.quick_reject;
    const bool from_kept = f.cached, fine = g.fine != 0;
    const bool note_spans = f.fill_spans, visit_spans = f.use_spans;
    RingCell* const kept = f.cells;
    DrawnSpan* const kept_spans = f.spans;
    const long long count = f.col_count, first_x = f.left + f.cols.first, first_row = f.rows.first;
    const long long top = f.top;
    for (long long row = row_first; row < row_end; ++row) {
        const int y = static_cast<int>(top + row);
        const RingRow r = ring_row(g, turn, row);
        RingCell* const row_cells = kept ? kept + (row - first_row) * count : nullptr;
        DrawnSpan drawn;
        const DrawnSpan visit = visit_spans ? kept_spans[row - first_row] : DrawnSpan{0, count};
        for (long long i = visit.first; i < visit.end; ++i) {
            const RingCell cell = from_kept ? row_cells[i] : ring_cell(g, turn, quick_reject, r, i);
            if (row_cells && !from_kept)
                row_cells[i] = cell;
            if (cell.reading == RingCell::NOT_DRAWN)
                continue;
            if (note_spans)
                drawn.take(i);
            const int x = static_cast<int>(first_x + i);
            const double shadow = fine ? cell.in_shadow / 255.0 : cell.in_shadow != 0 ? 1.0 : 0.0;
            const Rgb c = ring_blend(out, x, y, ring_sample(own_image, cell), shadow, f.kept_weight);
            out.put(x, y, c);
            f.preview.put(x, y, c);
        }
        if (note_spans)
            kept_spans[row - first_row] = drawn;
    }
}

// One sample of a supersampled ring: column i of the clipped columns of box row `row`, blended on
// its own by its cell.
static void ring_draw_sample(const RingFrame& f, long long row, long long i, const RingCell& cell)
{
    if (cell.reading == RingCell::NOT_DRAWN)
        return;
    const int x = static_cast<int>(f.left + f.cols.first + i);
    const int y = static_cast<int>(f.top + row);
    const double shadow = f.g.fine ? cell.in_shadow / 255.0 : cell.in_shadow != 0 ? 1.0 : 0.0;
    const Rgb out = ring_blend(f.target, x, y, ring_sample(f.image, cell), shadow, f.kept_weight);
    f.target.put(x, y, out);
    f.preview.put(x, y, out);
}

// How the smooth reading's place in the image (columns, rows) moves a sample across and a
// sample down from the sample at clipped column i of row r: the place is the ring plane's
// (u, q v) turned (face-on) or taken as azimuth and radius (profile).
static void ring_reading_slopes(const RingFrame& f, long long i, const RingRow& r, double slope[4])
{
    const RingGeometry& g = f.g;
    const double dx = f.turn.dx[static_cast<size_t>(i)];
    const double ct = g.pr != 0.0 ? f.turn.cos_t : 1.0, st = g.pr != 0.0 ? f.turn.sin_t : 0.0;
    const double u = dx * ct + r.dy * st, w = (r.dy * ct - dx * st) * g.q;
    // (u, w) a sample across (dx grows by 1 / ASPECT RATIO) and down (dy falls by 1).
    const double du[2] = {ct / g.asp, -st}, dw[2] = {-g.q * st / g.asp, -g.q * ct};
    const double R2 = u * u + w * w, R_ = std::sqrt(R2);
    for (int d = 0; d < 2; ++d) {
        double dc = 0.0, dm = 0.0;
        if (g.type == MAP_RING_FACE_ON) {
            dc = (du[d] * f.cos_rho - dw[d] * f.sin_rho) * f.MWd / g.RW;
            dm = -(du[d] * f.sin_rho + dw[d] * f.cos_rho) * f.MHd / g.RW;
        } else if (R_ > 0.0) {
            dc = g.ppd * RAD_TO_DEG * (u * dw[d] - w * du[d]) / R2;
            dm = -g.kr * (u * du[d] + w * dw[d]) / R_;
        }
        slope[2 * d] = std::isfinite(dc) ? dc : 0.0;
        slope[2 * d + 1] = std::isfinite(dm) ? dm : 0.0;
    }
}

// The image read bilinearly at (c, m), held inside it as ring_smooth_reading holds it (a
// profile wraps round the ring).
static void ring_smooth_rgb(const RingFrame& f, uint8_t reading, double c, double m, double rgb[3])
{
    const bool profile = reading == RingCell::PROFILE_SMOOTH;
    if (profile) {
        c = wrap_position(c, f.MWd);
        if (c < 0.0)
            c += f.MWd;
    }
    c = std::isfinite(c) ? std::clamp(c, 0.0, f.MWd) : 0.0;
    m = std::isfinite(m) ? std::clamp(m, 0.0, f.MHd) : 0.0;
    sample_indexed_map(f.image.rows, f.image.map->width, f.image.map->height, *f.image.palette, c,
                       m, profile, rgb);
}

// A frame pixel of a supersampled ring: box rows r0 to r1 and box columns c0 to c1 (clipped), the
// samples' rows' values in rs.
struct RingPixel {
    long long r0, r1, c0, c1;
    const RingRow* rs;
    long long px, py;   // the frame pixel
};

// Where the K readings of a whole pixel of a profile lie (ring_profile_pixel): across the pixel
// along the way the profile's rows change, from the middle's reading (c1, m1) moved by the steps
// from the middle sample to the pixel's centre.  Written into the middle's cell, which a still
// ring keeps, so that a later frame reads the profile at once.
static void ring_profile_spread(const RingFrame& f, const RingPixel& p, RingCell& middle)
{
    const long long K = f.K;
    double slope[4];   // image columns and rows a sample across, then down
    ring_reading_slopes(f, p.c0 + K / 2 - f.cols.first, p.rs[K / 2], slope);
    const double c_mid = static_cast<double>(middle.c1) / RingCell::FIXED;
    const double m_mid = static_cast<double>(middle.m1) / RingCell::FIXED;
    const double centre = static_cast<double>(K - 1) / 2.0 - static_cast<double>(K / 2);
    const double c_centre = c_mid + (slope[0] + slope[2]) * centre;
    const double m_centre = m_mid + (slope[1] + slope[3]) * centre;
    const double along = std::sqrt(slope[1] * slope[1] + slope[3] * slope[3]);
    double ux = 1.0, uy = 0.0;
    if (along > 0.0 && std::isfinite(along))
        ux = slope[1] / along, uy = slope[3] / along;
    const double k = static_cast<double>(K);
    const double width = k * (std::fabs(ux) + std::fabs(uy));
    // The readings at ((t + 1/2) / K - 1/2) width along (dc, dm), t = 0 to K - 1.
    const double dc = slope[0] * ux + slope[2] * uy, dm = slope[1] * ux + slope[3] * uy;
    const double first = (0.5 / k - 0.5) * width, step = width / k;
    auto fixed = [](double v, double unit) {
        constexpr double LIMIT = 2147483000.0;
        return static_cast<int32_t>(std::isfinite(v) ? std::clamp(v * unit, -LIMIT, LIMIT) : 0.0);
    };
    middle.c1 = fixed(c_centre + dc * first, RingCell::FIXED);
    middle.m1 = fixed(m_centre + dm * first, RingCell::FIXED);
    middle.c2 = fixed(dc * step, RingCell::STEP_FIXED);
    middle.m2 = fixed(dm * step, RingCell::STEP_FIXED);
    middle.reading = RingCell::PROFILE_SPREAD;
}

// Supersampled in high quality, a frame pixel well inside the outer edge, off the line between
// the halves and away from the edges of the planet's shadow finds its place on the ring (the
// trigonometry and the shadow) once, at one sample near its middle; each of its samples reads the
// image from there and blends over its own sample: the ring's outlines are where the samples need
// places of their own.  This is that middle sample of a whole pixel (K x K samples on the frame),
// marked as standing for the pixel (whole) or left as nothing (not whole: every sample takes its
// own place).
static RingCell ring_pixel_middle(const RingFrame& f, const RingPixel& p)
{
    const RingGeometry& g = f.g;
    const long long K = f.K;
    // The sample K / 2 down and across: the middle, or half a sample past it.
    const RingRow& r = p.rs[K / 2];
    const long long i = p.c0 + K / 2 - f.cols.first;
    const double dx = f.turn.dx[static_cast<size_t>(i)];
    double u = dx, v = r.dy;
    if (g.pr != 0.0) {
        u = dx * f.turn.cos_t + r.dy_sin;
        v = r.dy_cos - dx * f.turn.sin_t;
    }
    const double R_ = std::sqrt(u * u + (v * g.q) * (v * g.q));
    const double off_half = f.near * std::max(1.0, 1.0 / g.asp);
    const bool other_half = g.draw_half != RING_BOTH_HALVES && std::fabs(v) > off_half &&
                            (v < 0.0 ? 2 : 1) != g.draw_half;
    RingCell middle;
    if (R_ - g.a > f.near * f.stretch || other_half) {
        // Wholly past the outer edge or in the other half: nothing to draw.
        middle.whole = 1;
        return middle;
    }
    if (!(g.a - R_ > f.near * f.stretch &&
          (g.draw_half == RING_BOTH_HALVES || std::fabs(v) > off_half)))
        return middle;
    // Well inside the ring and its half, the middle's place by the plain turn (within 1e-4 of a
    // pixel of the exact one, far inside the margins): its azimuth, its shadow, its reading.
    double az;
    angle_deg(u, v * g.q, &az);
    if (g.shadow_on) {
        // Wholly in the shadow or wholly out of it, penumbra and all (the depth changes by at
        // most a pixel of the plane a pixel of it).
        const double shadow_margin = ring_penumbra(g) / 2.0 + 2.0 * f.near * f.stretch;
        const double depth = ring_shadow_depth(g, az, R_, shadow_margin + 1.0);
        if (!(std::fabs(depth) > shadow_margin))
            return middle;
        middle.in_shadow = ring_shadow_soft(g, depth);
    }
    ring_smooth_reading(g, middle, az + g.rho, R_);
    if (middle.reading == RingCell::PROFILE_SMOOTH)
        ring_profile_spread(f, p, middle);
    middle.whole = 1;
    return middle;
}

// Before the samples of a frame pixel are blended one by one: the pixel that owns them has them
// made (a frame kept as whole pixels, platform/sampled_pixels.h).
static void open_pixel(const RingFrame& f, const RingPixel& p)
{
    if (SampledPixels* const sampled = f.target.sampled)
        sampled->open(sampled->pixel_x(f.left + p.c0), sampled->pixel_y(f.top + p.r0));
}

// A whole pixel read from a profile: a profile changes along the ring's radius and hardly round
// it, so K readings spread over the pixel the way its rows change, averaged, are its colour,
// blended over each of its samples.  The middle's cell holds where they lie (ring_profile_spread).
static void ring_profile_pixel(const RingFrame& f, const RingPixel& p, const RingCell& middle)
{
    const long long K = f.K;
    const double c_first = static_cast<double>(middle.c1) / RingCell::FIXED;
    const double m_first = static_cast<double>(middle.m1) / RingCell::FIXED;
    const double c_step = static_cast<double>(middle.c2) / RingCell::STEP_FIXED;
    const double m_step = static_cast<double>(middle.m2) / RingCell::STEP_FIXED;
    const double shadow = middle.in_shadow / 255.0;
    double sum[3] = {0.0, 0.0, 0.0};
    for (long long t = 0; t < K; ++t) {
        double rgb[3];
        const double n = static_cast<double>(t);
        ring_smooth_rgb(f, RingCell::PROFILE_SMOOTH, c_first + c_step * n, m_first + m_step * n, rgb);
        for (int c = 0; c < 3; ++c)
            sum[c] += rgb[c];
    }
    const double n = static_cast<double>(K);
    const Sums colour{static_cast<int>(sum[0] / n), static_cast<int>(sum[1] / n),
                      static_cast<int>(sum[2] / n), 1};
    double t;
    const Rgb own = ring_own(colour, shadow, f.kept_weight, &t);
    SampledPixels* const sampled = f.target.sampled;
    if (sampled && p.px < sampled->width && p.py < sampled->height) {
        const int px = static_cast<int>(p.px), py = static_cast<int>(p.py);
        Rgb under;
        if (sampled->uniform(px, py, &under)) {
            // All its samples hold one colour: blended once, kept once.
            sampled->put_whole(px, py, blend_weighted(under, own, t));
            return;
        }
    }
    open_pixel(f, p);
    const int x0 = static_cast<int>(f.left + p.c0), y0 = static_cast<int>(f.top + p.r0);
    const int w = static_cast<int>(p.c1 - p.c0), h = static_cast<int>(p.r1 - p.r0);
    if (f.target.alike(x0, y0, w, h)) {
        // One blend for them all.
        const Rgb out = f.target.over(x0, y0, own, t);
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) {
                f.target.put(x, y, out);
                f.preview.put(x, y, out);
            }
        return;
    }
    for (long long row = p.r0; row < p.r1; ++row)
        for (long long column = p.c0; column < p.c1; ++column) {
            const int x = static_cast<int>(f.left + column);
            const int y = static_cast<int>(f.top + row);
            const Rgb out = f.target.over(x, y, own, t);
            f.target.put(x, y, out);
            f.preview.put(x, y, out);
        }
}

// A whole pixel whose middle is drawn: each sample read from the middle's place (a face-on image
// smoothly, where the reading moves to over the steps to it) and blended on its own.
static void ring_whole_pixel(const RingFrame& f, const RingPixel& p, const RingCell& middle)
{
    // The image is read where the middle's reading moves to over the steps to it (the place in
    // the image is smooth over a pixel), so that the ring's fine gaps stay as smooth as the
    // samples make them.
    if (middle.reading == RingCell::PROFILE_SPREAD) {
        ring_profile_pixel(f, p, middle);
        return;
    }
    const long long K = f.K;
    const long long mid_row = p.r0 + K / 2, mid_col = p.c0 + K / 2;
    double slope[4];   // image columns and rows a sample across, then down
    ring_reading_slopes(f, mid_col - f.cols.first, p.rs[K / 2], slope);
    const double c_mid = static_cast<double>(middle.c1) / RingCell::FIXED;
    const double m_mid = static_cast<double>(middle.m1) / RingCell::FIXED;
    const double shadow = middle.in_shadow / 255.0;
    open_pixel(f, p);
    const Sums plain = ring_sample(f.image, middle);
    for (long long row = p.r0; row < p.r1; ++row)
        for (long long column = p.c0; column < p.c1; ++column) {
            Sums colour = plain;
            if (middle.reading == RingCell::FACE_ON_SMOOTH) {
                const double across = static_cast<double>(column - mid_col);
                const double down = static_cast<double>(row - mid_row);
                double rgb[3];
                ring_smooth_rgb(f, middle.reading, c_mid + slope[0] * across + slope[2] * down,
                                m_mid + slope[1] * across + slope[3] * down, rgb);
                colour = Sums{static_cast<int>(rgb[0]), static_cast<int>(rgb[1]),
                              static_cast<int>(rgb[2]), 1};
            }
            const int x = static_cast<int>(f.left + column);
            const int y = static_cast<int>(f.top + row);
            const Rgb out = ring_blend(f.target, x, y, colour, shadow, f.kept_weight);
            f.target.put(x, y, out);
            f.preview.put(x, y, out);
        }
}

// The clear middle of a radial profile: the radius, in pixels of the ring's plane, within which
// every smooth reading falls on rows of black cells alone, which a ring blends as wholly clear
// (the frame keeps all of itself under a black cell, shadow or none); 0 for none.
static double clear_hole_radius(const RingGeometry& g, const RingImage& image)
{
    if (g.type != MAP_RING_PROFILE || !(g.kr > 0.0) || !std::isfinite(g.kr))
        return 0.0;
    const int width = image.map->width, height = image.map->height;
    int first_clear = height;   // rows first_clear to the last hold black cells only
    for (bool black = true; black && first_clear > 0;) {
        const uint8_t* row = image.rows[first_clear - 1];
        for (int c = 0; c < width && black; ++c) {
            const uint8_t* colour = (*image.palette)[row[c]];
            black = colour[0] == 0 && colour[1] == 0 && colour[2] == 0;
        }
        if (black)
            --first_clear;
    }
    // A reading at row v blends the rows either side of v - 1/2: from first_clear + 1 on it reads
    // black rows only, whatever the rounding of its position to 1/256 of a row.
    const double clear_from = first_clear + 1.0;
    if (clear_from >= height)
        return 0.0;
    return (height - clear_from) / g.kr;
}

// Where sample row dy of the box crosses the circle of radius rad in the ring's plane, by the
// plain turn: the first and last box columns inside it, fractional; false when the row misses it.
static bool circle_columns(const RingGeometry& g, const PlainTurn& turn, double dy, double rad,
                           double* lo, double* hi)
{
    // (dx c + dy s)^2 + q^2 (dy c - dx s)^2 = rad^2, a quadratic in dx.
    const double c = turn.cos_t, s = turn.sin_t, q2 = g.q * g.q;
    const double A = c * c + q2 * s * s;
    const double B = 2.0 * dy * c * s * (1.0 - q2);
    const double C = dy * dy * (s * s + q2 * c * c) - rad * rad;
    const double disc = B * B - 4.0 * A * C;
    if (!(disc >= 0.0))
        return false;
    const double root = std::sqrt(disc);
    *lo = (-B - root) / (2.0 * A) * g.asp + static_cast<double>(g.hw) + g.shift;
    *hi = (-B + root) / (2.0 * A) * g.asp + static_cast<double>(g.hw) + g.shift;
    return true;
}

// The frame pixels of one row of a supersampled ring that may take any of it, [first, end), and
// within them those wholly in its clear middle, [hole_first, hole_end) (empty for none).  Worked
// out from the outlines of the samples' rows rs (of `count`) with room to spare, so that a
// pixel left out is one each of whose samples would draw nothing.
struct RowPixels {
    long long first, end, hole_first, hole_end;
};
static RowPixels ring_row_pixels(const RingFrame& f, const RingRow* rs, long long count,
                                 long long px0, long long px1)
{
    constexpr double SPARE = 2.0;   // samples of room past each outline's crossing
    const RingGeometry& g = f.g;
    RowPixels p{px0, px1, 0, 0};
    if (!f.row_outlines)
        return p;
    const double outer = g.a * (1.0 + 1e-9) + plain_turn_margin(std::fabs(g.q), 0.0, g.a) + 1.0;
    // A whole pixel's readings reach past its samples by up to a pixel's stretch on the plane.
    const double inner = g.hole - 2.0 * f.near * f.stretch - 1.0;
    bool hole = inner > 0.0;
    double lo = INFINITY, hi = -INFINITY, hole_lo = -INFINITY, hole_hi = INFINITY;
    for (long long j = 0; j < count; ++j) {
        double l, h;
        if (circle_columns(g, f.turn, rs[j].dy, outer, &l, &h))
            lo = std::min(lo, l), hi = std::max(hi, h);
        if (hole && circle_columns(g, f.turn, rs[j].dy, inner, &l, &h))
            hole_lo = std::max(hole_lo, l), hole_hi = std::min(hole_hi, h);
        else
            hole = false;
    }
    if (g.pr != 0.0 && g.draw_half != RING_BOTH_HALVES && f.turn.sin_t != 0.0) {
        // Tilted, the line between the halves crosses the row at dx = dy cos / sin: the half
        // drawn lies on one side of it (v = dy cos - dx sin >= 0 is the upper half).
        double line_lo = INFINITY, line_hi = -INFINITY;
        for (long long j = 0; j < count; ++j) {
            const double at = rs[j].dy * f.turn.cos_t / f.turn.sin_t * g.asp +
                              static_cast<double>(g.hw) + g.shift;
            line_lo = std::min(line_lo, at), line_hi = std::max(line_hi, at);
        }
        const bool left_side = (g.draw_half == RING_UPPER_HALF) == (f.turn.sin_t > 0.0);
        if (left_side)
            hi = std::min(hi, line_hi + SPARE);
        else
            lo = std::max(lo, line_lo - SPARE);
    }
    if (!(lo <= hi)) {
        p.end = p.first;
        return p;
    }
    // Into samples of the clipped box, then frame pixels.
    const double first_col = static_cast<double>(f.cols.first), end_col = static_cast<double>(f.cols.end);
    const double c0 = std::clamp(std::floor(lo) - SPARE, first_col, end_col);
    const double c1 = std::clamp(std::ceil(hi) + SPARE + 1.0, first_col, end_col);
    if (!(c0 < c1)) {
        p.end = p.first;
        return p;
    }
    const long long K = f.K;
    p.first = std::max(px0, (f.left + static_cast<long long>(c0)) / K);
    p.end = std::min(px1, (f.left + static_cast<long long>(c1) - 1) / K + 1);
    if (hole) {
        // A pixel whose samples' columns all lie within [hole_lo + SPARE, hole_hi - SPARE].
        const double from = std::clamp(hole_lo + SPARE, first_col, end_col);
        const double to = std::clamp(hole_hi - SPARE, first_col, end_col);
        const double left = static_cast<double>(f.left), k = static_cast<double>(K);
        if (from < to) {
            p.hole_first = static_cast<long long>(std::ceil((left + from) / k));
            p.hole_end = static_cast<long long>(std::floor((left + to + 1.0 - k) / k)) + 1;
        }
    }
    return p;
}

// Frame pixel rows first to end of a ring supersampled by pixels (K x K samples a pixel).  A
// pixel cut by the box's edge, or near an outline, takes every sample; one well past the outer
// edge or in the other half, none.  Its middle's reading is kept in its first sample's cell.
static void ring_pixel_rows(const RingFrame& f, long long first, long long end)
{
    const long long K = f.K;
    const BoxSpan rows = f.rows, cols = f.cols;
    RingRow rs[ANTIALIAS_MAX];
    for (long long py = first; py < end; ++py) {
        const long long r0 = std::max(rows.first, py * K - f.top);
        const long long r1 = std::min(rows.end, py * K + K - f.top);
        for (long long row = r0; row < r1; ++row)
            rs[row - r0] = ring_row(f.g, f.turn, row);
        RingCell* const row_middles =
            f.middles ? f.middles + (py - f.pixel_top) * f.pixel_count : nullptr;
        std::vector<RingCell>* const row_edges = f.edges ? &f.edges[py - f.pixel_top] : nullptr;
        size_t edge_at = 0;   // the next kept sample cell of the row
        const long long px0 = (f.left + cols.first) / K, px1 = (f.left + cols.end - 1) / K + 1;
        const RowPixels visit = ring_row_pixels(f, rs, r1 - r0, px0, px1);
        for (long long px = visit.first; px < visit.end; ++px) {
            if (px >= visit.hole_first && px < visit.hole_end)
                continue;   // wholly clear: the frame keeps every sample

            const long long c0 = std::max(cols.first, px * K - f.left);
            const long long c1 = std::min(cols.end, px * K + K - f.left);
            const RingPixel p{r0, r1, c0, c1, rs, px, py};
            RingCell middle;
            if (f.pixels_kept) {
                middle = row_middles[px - f.pixel_left];
            } else {
                if (r1 - r0 == K && c1 - c0 == K)
                    middle = ring_pixel_middle(f, p);
                if (row_middles)
                    row_middles[px - f.pixel_left] = middle;
            }
            if (!middle.whole) {
                open_pixel(f, p);
                for (long long row = r0; row < r1; ++row)
                    for (long long i = c0 - cols.first; i < c1 - cols.first; ++i) {
                        RingCell cell;
                        if (f.pixels_kept && edge_at < row_edges->size()) {
                            cell = (*row_edges)[edge_at++];
                        } else {
                            cell = ring_cell(f.g, f.turn, f.quick_reject, rs[row - r0], i);
                            if (row_edges && !f.pixels_kept)
                                row_edges->push_back(cell);
                        }
                        ring_draw_sample(f, row, i, cell);
                    }
            } else if (middle.reading != RingCell::NOT_DRAWN) {
                ring_whole_pixel(f, p, middle);
            }
        }
    }
}

int render_ring(const RingSetup& ring, const FrameTarget& target)
{
    if (!ring.drawable)
        return 0;
    RingGeometry g;
    if (!ring_geometry(ring, target, g))
        return 0;
    const long long left = ring.cx - g.hw;
    const long long top = ring.cy - g.hh;
    const BoxSpan rows = g.rows, cols = g.cols;
    const long long col_count = cols.end - cols.first;
    // The columns' offsets and their turns come once a frame.
    const PlainTurn turn = plain_turn(cols, g.hw, g.asp, g.pr, g.shift);
    std::vector<const uint8_t*> image_rows(static_cast<size_t>(std::max(0, ring.image.height)));
    for (int j = 0; j < ring.image.height; ++j)
        image_rows[static_cast<size_t>(j)] = ring.image.cells + j * ring.image.stride;
    const RingImage image{&ring.image, &ring.palette, image_rows.data()};
    double kept_weight[256];
    ring_kept_weights(ring.lighting_limit, kept_weight);

    // Supersampled in high quality, the ring is drawn a frame pixel at a time (ring_pixel_rows).
    const long long K = g.samples;
    const double stretch = std::max(1.0, std::fabs(g.q)) * std::max(1.0, 1.0 / g.asp);
    const bool by_pixels = g.fine && K > 1 && g.asp > 0.0 && std::isfinite(stretch);
    const double squeeze = turn.cos_t * turn.cos_t + g.q * g.q * turn.sin_t * turn.sin_t;
    const bool row_outlines = by_pixels && !ring_rows_visit_whole_box && std::isfinite(g.a) &&
                              std::isfinite(squeeze) && squeeze > 0.0 &&
                              std::isfinite(static_cast<double>(g.hw) + g.shift);
    g.hole = row_outlines ? clear_hole_radius(g, image) : 0.0;

    // A ring that stands still (and does not turn) samples the same cells of its image through
    // every pixel from frame to frame: which cells, and whether the planet's shadow falls there,
    // are kept under every value they are worked out from, and a later frame with the same values
    // takes them from there (render/pixel_cache.h).  The cells' colours and the blend are worked
    // out every frame.  Drawn by pixels, a pixel's middle is kept, and the cells of the samples
    // only of the pixels that take them one by one.
    bool cached = false;
    const PixelKey key = PixelKey::of(g);
    RingCell* const cells =
        by_pixels ? nullptr
                  : ring_cells.find(key, static_cast<size_t>((rows.end - rows.first) * col_count),
                                    &cached);
    const long long pixel_left = (left + cols.first) / K, pixel_top = (top + rows.first) / K;
    const long long pixel_count = (left + cols.end - 1) / K + 1 - pixel_left;
    const long long pixel_rows = (top + rows.end - 1) / K + 1 - pixel_top;
    RingCell* middles = nullptr;
    std::vector<RingCell>* edges = nullptr;
    bool pixels_kept = false;
    if (by_pixels) {
        bool middles_filled = false, edges_filled = false;
        middles = ring_pixel_cells.find(key, static_cast<size_t>(pixel_rows * pixel_count),
                                        &middles_filled);
        edges = ring_edge_cells.find(key, static_cast<size_t>(pixel_rows), &edges_filled);
        if (!middles || !edges) {
            middles = nullptr;
            edges = nullptr;
        }
        pixels_kept = middles && middles_filled && edges_filled;
        if (edges && !pixels_kept)
            for (long long r = 0; r < pixel_rows; ++r)
                edges[r].clear();
    }
    // Most of a ring's box is outside it or in the other half: a frame drawn from the kept cells
    // visits only each row's drawn columns, which the frame that has the cells at hand notes.
    bool spans_filled = false;
    DrawnSpan* const spans =
        ring_spans.find(key, static_cast<size_t>(rows.end - rows.first), &spans_filled);
    // (Drawn by pixels, a row visits its pixels' samples.)
    const bool use_spans = !by_pixels && cached && spans && spans_filled;
    const bool fill_spans = !by_pixels && cells && spans && !spans_filled;

    // Drawn sample by sample into a frame kept as whole pixels, every pixel of the box has its
    // samples made first; drawn by pixels, each pixel that takes samples one by one opens itself.
    if (target.sampled && !by_pixels)
        target.sampled->open_samples(left + cols.first, top + rows.first, left + cols.end,
                                     top + rows.end);

    // Rows top to bottom, columns left to right, clipped to the frame first, shared out over the
    // cores; the preview's pixels are kept and shown by this thread once the rows are done.
    PreviewRows preview(target, left + cols.first, top + rows.first, col_count,
                        rows.end - rows.first);
    const RingFrame f{g, turn, target, image, kept_weight, preview, left, top, rows, cols,
                      col_count, g.pr != 0.0 && plain_turn_applies(g.pr, g.q, g.a), cached, cells,
                      spans, use_spans, fill_spans, K,
                      0.75 * static_cast<double>(K) + 1.0,   // the half diagonal and the offset
                      stretch, static_cast<double>(g.MW), static_cast<double>(g.MH),
                      std::cos(g.rho * DEG_TO_RAD), std::sin(g.rho * DEG_TO_RAD), row_outlines,
                      middles, edges, pixel_left, pixel_top, pixel_count, pixels_kept};
    if (by_pixels)
        for_row_blocks((top + rows.first) / K, (top + rows.end - 1) / K + 1,
                       [&f](long long first, long long end) { ring_pixel_rows(f, first, end); });
    else
        for_row_blocks(rows.first, rows.end,
                       [&f](long long first, long long end) { ring_rows(f, first, end); });
    if (cells && !cached)
        ring_cells.mark_filled(cells);
    if (middles && !pixels_kept) {
        ring_pixel_cells.mark_filled(middles);
        ring_edge_cells.mark_filled(edges);
    }
    if (fill_spans)
        ring_spans.mark_filled(spans);
    preview.show(PreviewRule::DARK_AS_ZERO);
    return 0;
}
