// planet_fine.cpp -- the high-quality planet: the specified globe's geometry, read smoothly.
#include "planet_fine.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include <vector>

#include "model/angles.h"
#include "model/map_entries.h"
#include "model/quality.h"
#include "platform/row_threads.h"
#include "platform/sampled_pixels.h"
#include "render/box.h"
#include "render/pixel_cache.h"
#include "render/preview_rows.h"

namespace {

constexpr int LIMB_MARGIN = 2;   // pixels beyond the box a limb's cover may reach
constexpr int SINE_STEPS = 8;    // steps a lighting column of the lit side's sine table

// The share of a pixel (a unit square) on the inside of a straight edge whose distance from the
// pixel's centre is t (positive inside) and whose normal is (nx, ny), a unit vector.
double square_cover(double t, double nx, double ny)
{
    const double A = std::max(std::fabs(nx), std::fabs(ny));
    const double B = std::min(std::fabs(nx), std::fabs(ny));
    if (!(A > 0.0))
        return t > 0.0 ? 1.0 : 0.0;
    if (B < 1e-9)
        return std::clamp(0.5 + t / A, 0.0, 1.0);
    const double h1 = (A - B) / 2.0, h2 = (A + B) / 2.0;
    if (t >= h2)
        return 1.0;
    if (t <= -h2)
        return 0.0;
    if (std::fabs(t) <= h1)
        return 0.5 + t / A;
    const double e = h2 - std::fabs(t);
    const double corner = e * e / (2.0 * A * B);
    return t > 0.0 ? 1.0 - corner : corner;
}

// Where a pixel looks on its globe, kept while the globe stands still.
struct FineCell {
    static constexpr float OUTSIDE = -1.0f;   // cover: the pixel lies outside the outline
    float s = 0.0f;          // map column before the turn (longitude times pixels per degree)
    float row = 0.0f;        // map row, continuous (a cell's centre at its index + 0.5)
    float lit = -1.0f;       // the lighting column, 0 <= lit < half the map width; -1 unlit
    float cl = 0.0f;         // cosine of the lighting latitude
    float cover = OUTSIDE;   // share of the pixel inside the outline, 0 < cover <= 1
    bool whole = false;      // supersampled: the middle of a pixel wholly inside, for all its
                             // samples (kept in its first sample's cell)
    int32_t block = NO_BLOCK;   // supersampled, a pixel taken sample by sample: where its samples'
                                // cells are kept (an index into the kept blocks)
    static constexpr int32_t NO_BLOCK = -1;   // none kept: they are worked out every time
};
PixelCache<FineCell> fine_cells;

// The planet's box on the screen, as the specified renderer makes it.
void box_of(const PlanetSetup& p, double asp, long long* box_w, long long* box_h)
{
    const double pa = p.pole_deg - 90.0;
    if (pa == 0.0) {
        *box_w = truncate_to_int(p.eq_diam * asp);
        *box_h = p.diam_px;
    } else {
        turned_box(p.eq_diam / 2.0, p.diam / 2.0, pa, asp, 0.0, box_w, box_h);
    }
    *box_w = std::max(0LL, *box_w);
    *box_h = std::max(0LL, *box_h);
}

}  // namespace

void forget_kept_fine_globes()
{
    fine_cells.clear();
}

RingShade ring_shade_of(const RingSetup& ring)
{
    RingShade shade;
    const MapView& image = ring.image;
    if (!ring.drawable || image.width <= 0 || image.height <= 0 || !(ring.width > 0.0) ||
        !std::isfinite(ring.width))
        return shade;
    const bool face_on = ring.image_type == MAP_RING_FACE_ON;
    if (!face_on && ring.image_type != MAP_RING_PROFILE)
        return shade;
    constexpr int STEPS = 512;   // radii the shade is known at
    shade.outer = ring.width / 2.0;
    shade.opacity.resize(STEPS);
    for (int i = 0; i < STEPS; ++i) {
        const double f = (i + 0.5) / STEPS;   // share of the outer radius
        // The brightest channel, round the ring (a profile's columns) or along a radius.
        double brightest = 0.0;
        const int across = face_on ? 1 : image.width;
        for (int c = 0; c < across; ++c) {
            int col, row;
            if (face_on) {
                col = std::min(image.width - 1, static_cast<int>((1.0 + f) / 2.0 * image.width));
                row = image.height / 2;
            } else {
                col = c;
                row = std::clamp(static_cast<int>(image.height * (1.0 - f)), 0, image.height - 1);
            }
            const uint8_t* p = ring.palette[image.at(col, row)];
            brightest += std::max({p[0], p[1], p[2]});
        }
        brightest /= across;
        // Opaque as the ring renderer makes it: its kept weight is 1 - LIGHTING LIMIT x mx / 256.
        const double kept = std::clamp(1.0 - ring.lighting_limit * brightest / 256.0, 0.0, 1.0);
        shade.opacity[static_cast<size_t>(i)] = static_cast<float>(std::isfinite(kept) ? 1.0 - kept : 0.0);
    }
    return shade;
}

namespace {

// What a high-quality globe is drawn with, worked out once a frame and shared by its rows: its
// geometry on the frame, its map and lighting, the ring's shadow on it, and where the pixels go.
struct FineFrame {
    const PlanetSetup* planet = nullptr;
    const ColourMap* big = nullptr;   // the true-colour map (width 0: none, the cells are read)
    const RingShade* ring = nullptr;
    const FrameTarget* target = nullptr;
    PreviewRows* preview = nullptr;
    // The globe: half its equator a (pixels), its squeeze q, its polar angle pa (degrees) and the
    // frame's aspect ratio; the offset of a supersampled frame's samples; how far from the centre
    // the outline reaches.
    double asp = 1.0, a = 0.0, q = 1.0, pa = 0.0, sin_pa = 0.0, cos_pa = 1.0, shift = 0.0;
    double reach = 0.0;
    // The box, widened for the limb: half its size, its top left corner on the frame and its
    // rows and columns on the frame.
    long long hw = 0, hh = 0, left = 0, top = 0;
    BoxSpan rows{}, cols{};
    long long col_count = 0;
    // The map: its width (map_w; MW the whole globe's), height, pixels per degree, and where a
    // whole globe's turn or a face map's phase puts its columns.
    bool full = false;
    int map_w = 0, MW = 0, MH = 0;
    double ppd = 0.0, face_shift = 0.0, rot_cols = 0.0;
    uint8_t colours[256][3] = {};   // the planet's palette, cell value 0 the zero substitute's
    std::vector<const uint8_t*> map_rows;
    double big_u = 0.0, big_v = 0.0;   // the true-colour map's cells a cell of the map
    uint8_t night[3] = {};
    double backlight = 0.0, shading = 0.0, limit = 0.0;
    std::vector<double> lit_sine;   // the lit side's sine, SINE_STEPS a lighting column
    // The ring's shadow: the light (Lx, 0, Lz) and the ring plane's normal N, and the steps of
    // the ring's opacity.
    bool ring_shadow = false;
    double Lx = 0.0, Lz = 0.0, Nx = 0.0, Ny = 0.0, Nz = 0.0, NL = 0.0, ring_steps = 0.0;
    // The kept cells, a box row after another (null: none kept), and whether an earlier frame
    // filled them.
    FineCell* cells = nullptr;
    bool cached = false;
    // Supersampled: K x K samples a frame pixel, and how far inside the outline (samples) a
    // pixel's middle must lie for the pixel to be whole.
    int K = 1;
    double whole_inside = 0.0;
    // Supersampled: the frame's pixels, where a whole pixel is written once (null: every sample
    // is written), and the reach's square plus a pixel's half diagonal, in samples, beyond which
    // a pixel's middle has no sample inside the outline.
    SampledPixels* sampled = nullptr;
    double far_squared = 0.0;
    // Supersampled, the kept cells go a frame pixel at a time: first each pixel's middle cell,
    // row after row of the pixels px0 to px1, py0 to py1 (a whole pixel reads only these), then
    // blocks of K x K sample cells, one for each pixel taken sample by sample (the limb's, the
    // box's edge's), handed out as the rows come to them; a pixel finding none left keeps its
    // samples' cells nowhere.
    long long px0 = 0, px1 = 0, py0 = 0, py1 = 0;
    long long blocks = 0;                           // blocks kept after the middles
    std::atomic<long long>* next_block = nullptr;   // the next block to hand out
};

// The globe's geometry and its box on the frame; false when nothing of it is drawn.
bool fine_geometry(const PlanetSetup& planet, const FrameTarget& target, FineFrame& f)
{
    const double k = DEG_TO_RAD;
    f.asp = planet.aspect;
    f.full = planet.full_globe != 0;
    if (planet.map_missing)
        return false;
    f.map_w = planet.map.width;
    f.MH = planet.map.height;
    f.MW = f.full ? f.map_w : 2 * f.map_w;
    if (f.map_w <= 0 || f.MH <= 0)
        return false;
    f.ppd = f.MW / 360.0;
    f.a = planet.eq_diam / 2.0;
    f.q = planet.eq_diam / planet.diam;
    f.pa = planet.pole_deg - 90.0;
    if (!(f.a > 0.0) || !std::isfinite(f.a) || !std::isfinite(f.q) || !std::isfinite(f.pa))
        return false;

    // The specified box, widened for the pixels the limb covers in part.
    long long box_w, box_h;
    box_of(planet, f.asp, &box_w, &box_h);
    f.hw = box_w / 2 + LIMB_MARGIN;
    f.hh = box_h / 2 + LIMB_MARGIN;
    box_w += 2 * LIMB_MARGIN;
    box_h += 2 * LIMB_MARGIN;
    f.left = planet.xc - f.hw;
    f.top = planet.yc - f.hh;
    f.rows = clip_span(f.top, box_h, target.height);
    f.cols = clip_span(f.left, box_w, target.width);
    if (f.rows.end == f.rows.first || f.cols.end == f.cols.first)
        return false;
    f.col_count = f.cols.end - f.cols.first;
    f.sin_pa = std::sin(f.pa * k);
    f.cos_pa = std::cos(f.pa * k);
    // Between samples when the frame is supersampled with an even K.
    f.shift = planet.shift;
    // Every point of the outline lies within the larger semi-axis of the centre.
    f.reach = f.a * std::max(1.0, 1.0 / std::fabs(f.q)) + LIMB_MARGIN;
    f.K = std::clamp(planet.samples, 1, ANTIALIAS_MAX);
    f.whole_inside = 0.75 * f.K + 1.0;   // samples: the pixel's half diagonal, and room for the
                                         // outline's bend
    f.sampled = f.K > 1 ? target.sampled : nullptr;
    const double far = f.reach + 0.75 * f.K / std::min(1.0, f.asp) + 1.0;
    f.far_squared = far * far;
    return true;
}

// The map, the lighting and the ring's shadow of the globe whose geometry f holds.
void fine_colouring(const PlanetSetup& planet, const ColourMap& big, const RingShade& ring,
                    FineFrame& f)
{
    const double k = DEG_TO_RAD;
    f.face_shift =
        f.full ? 0.0 : static_cast<double>(truncate_to_int(planet.phase_rad * RAD_TO_DEG * f.ppd));
    f.rot_cols = f.ppd * planet.rot;
    f.backlight = planet.backlight;
    f.shading = planet.shading;
    f.limit = planet.lighting_limit;

    // The map: the true-colour one of the planet's entry, or its cells through the planet's
    // palette with cell value 0 drawn in the zero substitute's colour.
    std::memcpy(f.colours, planet.palette, sizeof f.colours);
    std::memcpy(f.colours[0], planet.palette[planet.zero_sub & 255], 3);
    f.map_rows.resize(static_cast<size_t>(f.MH));
    for (int j = 0; j < f.MH; ++j)
        f.map_rows[static_cast<size_t>(j)] = planet.map.cells + j * planet.map.stride;
    f.big_u = big.width > 0 ? static_cast<double>(big.width) / f.map_w : 0.0;
    f.big_v = big.width > 0 ? static_cast<double>(big.height) / f.MH : 0.0;
    for (int c = 0; c < 3; ++c)
        f.night[c] = static_cast<uint8_t>(
            std::clamp(static_cast<int>(0.5 * planet.palette[planet.night_index & 255][c]), 0, 255));

    // The lit side's sine by lighting column, SINE_STEPS a column, read between its steps.
    f.lit_sine.resize(static_cast<size_t>(f.MW / 2 * SINE_STEPS + 2));
    for (size_t i = 0; i < f.lit_sine.size(); ++i)
        f.lit_sine[i] = std::sin((static_cast<double>(i) / SINE_STEPS / f.ppd) * k);

    // The ring's shadow: a lit point P of the globe (view coordinates, pixels: x right, y up, z
    // towards the viewer) is shaded where the ray from it towards the light crosses the ring's
    // plane within the ring.  The light lies in the frame's horizontal plane, at the phase
    // (the lit side is where the surface faces (cos phase, 0, sin phase)); the ring's plane is
    // the planet's equator, square to its pole: turned by the polar angle in the frame and
    // tilted towards the viewer by the view latitude.
    f.ring_shadow = ring.outer > 0.0 && !ring.opacity.empty() && f.full;
    f.Lx = std::cos(planet.phase_rad);
    f.Lz = std::sin(planet.phase_rad);
    f.Nx = std::sin(f.pa * k) * std::cos(planet.lat_rad);
    f.Ny = std::cos(f.pa * k) * std::cos(planet.lat_rad);
    f.Nz = std::sin(planet.lat_rad);
    f.NL = f.Nx * f.Lx + f.Nz * f.Lz;
    f.ring_steps = static_cast<double>(ring.opacity.size());
}

// Every value a globe's kept cells are worked out from.
PixelKey fine_key(const PlanetSetup& planet, const FineFrame& f)
{
    PixelKey geometry;
    geometry.add(f.a).add(f.q).add(f.pa).add(f.asp).add(f.shift).add(planet.phase_rad).add(f.ppd)
        .add(planet.view.cos_lat).add(planet.view.sin_lat).add(static_cast<long long>(f.MW))
        .add(static_cast<long long>(f.MH)).add(static_cast<long long>(f.full)).add(f.hw).add(f.hh)
        .add(f.rows.first).add(f.rows.end).add(f.cols.first).add(f.cols.end)
        .add(static_cast<long long>(planet.samples));
    return geometry;
}

FineCell fine_locate_turned(const FineFrame& f, double dx, double dy, double cl, double* inside);

// How much of a sample the outline covers, from its turned place (u, v; v squeezed by q) and R_,
// the outline's measure there (a on the outline); `inside` gets its distance inside, in samples.
// The outline near it is taken as a straight edge: R_'s gradient in frame pixels (a column is
// 1 / ASPECT RATIO of dx) gives its normal and the distance from it.  The gradient's length is
// a hypot where the globe is drawn a sample a pixel (its bytes were made so), a plain root when
// supersampled.
double outline_cover(const FineFrame& f, double u, double v, double R_, bool by_hypot, double* inside)
{
    double gx = 1.0 / f.asp, gy = 0.0;
    if (R_ > 0.0) {
        const double vt = v * f.q;   // q^2 times the turned y
        gx = (u * f.cos_pa - vt * f.sin_pa) / R_ / f.asp;
        gy = (u * f.sin_pa + vt * f.cos_pa) / R_;
    }
    const double gn = by_hypot ? std::hypot(gx, gy) : std::sqrt(gx * gx + gy * gy);
    if (gn > 0.0)
        *inside = (f.a - R_) / gn;
    return gn > 0.0 ? square_cover(*inside, gx / gn, gy / gn) : (R_ < f.a ? 1.0 : 0.0);
}

// The lighting column of a sample dx across from the centre on a row of latitude cosine cl,
// unquantised; -1 on the dark side.
float lighting_column(const FineFrame& f, double dx, double cl)
{
    const int MW = f.MW;
    const double lon1 = clamped_asin(dx / (f.a * cl));
    const double w = 90.0 - (lon1 + f.planet->phase_rad - PI / 2.0) * RAD_TO_DEG;
    double c = MW / 2.0 - (w * f.ppd + 0.45);
    if (c < 0.0) {
        c = std::fmod(c, static_cast<double>(MW));
        if (c < 0.0)
            c += MW;
    }
    return c >= MW / 2.0 ? -1.0f : static_cast<float>(c);
}


// Where the sample at (dx, dy) from the centre (dx in frame rows, cl the cosine of its row's
// latitude) looks on the globe; `inside` gets its distance inside the outline, in samples.
// Supersampled, the same place is found with fewer turns (fine_locate_turned).
FineCell fine_locate(const FineFrame& f, double dx, double dy, double cl, double* inside)
{
    if (f.K > 1)
        return fine_locate_turned(f, dx, dy, cl, inside);
    const double k = DEG_TO_RAD;
    const double a = f.a, q = f.q;
    const int MH = f.MH;
    FineCell cell;
    *inside = 0.0;
    const double r = std::hypot(dx, dy);
    if (!(r <= f.reach))
        return cell;
    // The outline as the specified renderer tests it, and the distance to it in pixels (R_
    // changes by |grad| a pixel there).
    double g;
    angle_deg(dx, dy, &g);
    g -= f.pa;
    const double u = std::cos(g * k) * r;
    const double v = std::sin(g * k) * r * q;
    const double R_ = std::hypot(u, v);
    const double cover = outline_cover(f, u, v, R_, true, inside);
    if (!(cover > 0.0))
        return cell;
    cell.cover = static_cast<float>(cover);
    cell.lit = lighting_column(f, dx, cl);
    cell.cl = static_cast<float>(cl);
    double az;
    angle_deg(u, v, &az);
    const double el = clamped_asin(R_ / a);
    double lon, lat;
    sphere_rotate(f.planet->view, PI / 2.0 - el, (az - 90.0) * k, &lon, &lat);
    cell.row = static_cast<float>((lat * RAD_TO_DEG + 90.0) * MH / 180.0 + 0.45);
    cell.s = static_cast<float>(lon * RAD_TO_DEG * f.ppd);
    return cell;
}

// fine_locate's place worked out as a turn of vectors: the point is turned back by the polar
// angle with its sine and cosine (not through its angle, a cosine and a sine), and its place on
// the sphere seen from the central latitude comes from the point's height above the disc,
// sqrt(1 - (R / a)^2), instead of the sines and cosines of its elevation and azimuth.  The same
// place to within rounding, with two arcsines and an arctangent where fine_locate takes twelve
// turns of the kind.
FineCell fine_locate_turned(const FineFrame& f, double dx, double dy, double cl, double* inside)
{
    const double a = f.a, q = f.q;
    const int MH = f.MH;
    FineCell cell;
    *inside = 0.0;
    if (!(dx * dx + dy * dy <= f.reach * f.reach))
        return cell;
    const double u = dx * f.cos_pa + dy * f.sin_pa;
    const double v = (dy * f.cos_pa - dx * f.sin_pa) * q;
    const double R_ = std::sqrt(u * u + v * v);
    const double cover = outline_cover(f, u, v, R_, false, inside);
    if (!(cover > 0.0))
        return cell;
    cell.cover = static_cast<float>(cover);
    cell.lit = lighting_column(f, dx, cl);
    cell.cl = static_cast<float>(cl);
    // The point on the unit sphere: across, up the disc and towards the viewer (h), seen from
    // the central latitude (cosine cv, sine sv of its negative); a point past the outline (a
    // limb sample's) is taken on the outline.
    const double rho = std::min(R_ / a, 1.0);
    const double h = std::sqrt(std::max(0.0, 1.0 - rho * rho));
    const double cv = f.planet->view.cos_lat, sv = f.planet->view.sin_lat;
    const double across = R_ > 0.0 ? u / R_ * rho : 0.0;
    const double up = R_ > 0.0 ? v / R_ * rho : 0.0;
    double lon = angle_rad(h * cv - up * sv, across);
    if (!(lon >= 0.0 && lon <= 2.0 * PI))
        lon = 0.0;
    const double lat = std::asin(std::clamp(cv * up + h * sv, -1.0, 1.0));
    cell.row = static_cast<float>((lat * RAD_TO_DEG + 90.0) * MH / 180.0 + 0.45);
    cell.s = static_cast<float>(lon * RAD_TO_DEG * f.ppd);
    return cell;
}

// The map's colour under a cell: a whole globe turns and wraps; a face map slides with the
// phase and holds its edge columns beyond the face.
void fine_surface(const FineFrame& f, const FineCell& cell, double colour[3])
{
    const int MW = f.MW, map_w = f.map_w;
    double s;
    if (f.full) {
        s = wrap_position(cell.s + f.rot_cols, static_cast<double>(MW));
        if (s < 0.0)
            s += MW;
    } else {
        s = wrap_position(cell.s + f.face_shift, static_cast<double>(MW));
        if (s < 0.0)
            s += MW;
        if (s >= map_w)
            s = s < map_w * 1.5 ? map_w : 0.0;
    }
    if (f.big->width > 0)
        sample_colour_map(*f.big, s * f.big_u, cell.row * f.big_v, f.full, colour);
    else
        sample_indexed_map(f.map_rows.data(), map_w, f.MH, f.colours, s, cell.row, f.full, colour);
}

// The lit side's brightness at a lit cell, before the ring's shadow and the limits.
double fine_light(const FineFrame& f, const FineCell& cell)
{
    const std::vector<double>& lit_sine = f.lit_sine;
    const double at = cell.lit * SINE_STEPS;
    const size_t i0 = std::min(static_cast<size_t>(at), lit_sine.size() - 2);
    const double sine =
        lit_sine[i0] + (lit_sine[i0 + 1] - lit_sine[i0]) * (at - static_cast<double>(i0));
    return cell.cl * f.shading * sine;
}

// The ring's shadow over the lit brightness P of the point of the globe under box column
// `column`, row `row`: its depth from the outline turned back by the polar angle and
// unflattened.
double fine_ring_shaded(const FineFrame& f, double P, long long column, long long row)
{
    if (!f.ring_shadow || f.NL == 0.0)
        return P;
    const double a = f.a;
    const double px = (static_cast<double>(column - f.hw) - f.shift) / f.asp;
    const double down = static_cast<double>(row - f.hh) - f.shift;
    const double tu = px * f.cos_pa + down * f.sin_pa;
    const double tv = (down * f.cos_pa - px * f.sin_pa) * f.q;
    const double py = -down;
    const double pz = std::sqrt(std::max(0.0, a * a - tu * tu - tv * tv));
    const double t = -(f.Nx * px + f.Ny * py + f.Nz * pz) / f.NL;
    if (t > 0.0) {
        const RingShade& ring = *f.ring;
        const double hx = px + t * f.Lx, hy = py, hz = pz + t * f.Lz;
        const double share = std::sqrt(hx * hx + hy * hy + hz * hz) / ring.outer;
        if (share < 1.0)
            P *= 1.0 - ring.opacity[std::min(static_cast<size_t>(share * f.ring_steps),
                                             ring.opacity.size() - 1)];
    }
    return P;
}

// The globe's colour at a cell of colour `colour` whose lit brightness (a lit cell's) is P.
void fine_lit_colour(const FineFrame& f, const FineCell& cell, const double colour[3], double P,
                     double ch[3])
{
    if (cell.lit < 0.0f) {
        for (int i = 0; i < 3; ++i)
            ch[i] = f.full ? f.backlight * colour[i] : f.night[i];
        return;
    }
    if (f.backlight > P)
        P = f.backlight;
    if (f.limit < P)
        P = f.limit;
    for (int i = 0; i < 3; ++i)
        ch[i] = P * colour[i];
}

// Over what the frame holds at (x, y), by the share `share` of the pixel the globe covers.
Rgb fine_over(Rgb under, const double ch[3], double share)
{
    const double back[3] = {static_cast<double>(under.r), static_cast<double>(under.g),
                            static_cast<double>(under.b)};
    int out[3];
    for (int i = 0; i < 3; ++i) {
        const double lit = std::clamp(ch[i], 0.0, 255.0);
        out[i] = static_cast<int>(back[i] + (lit - back[i]) * share + (share < 1.0 ? 0.5 : 0.0));
        out[i] = std::clamp(out[i], 0, 255);
    }
    return {out[0], out[1], out[2]};
}

void fine_blend(const FineFrame& f, int x, int y, const double ch[3], double share)
{
    const FrameTarget& target = *f.target;
    const Rgb c = fine_over(target.get(x, y), ch, share);
    if (target.to_image)
        target.put(x, y, c);
    f.preview->put(x, y, c);
}

// The cell of a sample of box row `row` (with its row's dy and cl): kept, or worked out and kept.
FineCell fine_cell(const FineFrame& f, long long column, double dy, double cl, FineCell* row_cells)
{
    if (f.cached)
        return row_cells[column - f.cols.first];
    double inside;
    const FineCell cell =
        fine_locate(f, (static_cast<double>(column - f.hw) - f.shift) / f.asp, dy, cl, &inside);
    if (row_cells)
        row_cells[column - f.cols.first] = cell;
    return cell;
}

// The cell of sample (row, column) kept in `slot` (null: none kept), as fine_cell.
FineCell fine_cell_in(const FineFrame& f, FineCell* slot, long long column, double dy, double cl)
{
    if (f.cached && slot)
        return *slot;
    double inside;
    const FineCell cell =
        fine_locate(f, (static_cast<double>(column - f.hw) - f.shift) / f.asp, dy, cl, &inside);
    if (slot)
        *slot = cell;
    return cell;
}

// The globe's colour (unclamped) at the sample (row, column) of a cell the outline covers.
void fine_cell_colour(const FineFrame& f, const FineCell& cell, long long row, long long column,
                      double ch[3])
{
    double colour[3];
    fine_surface(f, cell, colour);
    fine_lit_colour(f, cell, colour,
                    cell.lit < 0.0f ? 0.0 : fine_ring_shaded(f, fine_light(f, cell), column, row), ch);
}

// The sample of a cell the outline covers, blended over what the target holds there.
void fine_draw_cell(const FineFrame& f, const FineCell& cell, long long row, long long column)
{
    double ch[3];
    fine_cell_colour(f, cell, row, column, ch);
    fine_blend(f, static_cast<int>(f.left + column), static_cast<int>(f.top + row), ch, cell.cover);
}

// One sample (one pixel when not supersampled) of box row `row`, with its row's dy and cl.
void fine_draw_sample(const FineFrame& f, long long row, long long column, double dy, double cl,
                      FineCell* row_cells)
{
    const FineCell cell = fine_cell(f, column, dy, cl, row_cells);
    if (cell.cover > 0.0f)
        fine_draw_cell(f, cell, row, column);
}

// Box rows row_first to row_end, one sample a pixel.  A row blends into only its own pixels and
// writes only its own cells, so the rows may be shared out over the cores.
void fine_rows(const FineFrame& f, long long row_first, long long row_end)
{
    for (long long row = row_first; row < row_end; ++row) {
        const double dy = static_cast<double>(row - f.hh) - f.shift;
        const double cl = std::cos(clamped_asin(dy / f.a));
        FineCell* const row_cells = f.cells ? f.cells + (row - f.rows.first) * f.col_count : nullptr;
        for (long long column = f.cols.first; column < f.cols.end; ++column)
            fine_draw_sample(f, row, column, dy, cl, row_cells);
    }
}

// A frame pixel wholly covered, box rows r0 to r1 and columns c0 to c1, in the globe's own
// colour at its middle cell, whatever lies under it; only the ring's shadow is sample by sample.
// Into the frame's pixels (f.sampled) it is one whole pixel unless the ring's shadow parts it.
void fine_whole_pixel(const FineFrame& f, const FineCell& middle, long long r0, long long r1,
                      long long c0, long long c1)
{
    double colour[3], ch[3];
    fine_surface(f, middle, colour);
    const double P = middle.lit < 0.0f ? 0.0 : fine_light(f, middle);
    const bool shaded = f.ring_shadow && middle.lit >= 0.0f;
    auto lit = [&](double light) {
        fine_lit_colour(f, middle, colour, light, ch);
        return Rgb{static_cast<int>(std::clamp(ch[0], 0.0, 255.0)),
                   static_cast<int>(std::clamp(ch[1], 0.0, 255.0)),
                   static_cast<int>(std::clamp(ch[2], 0.0, 255.0))};
    };
    if (f.sampled) {
        // One colour, or the mean of the samples' where the ring's shadow parts them: the
        // pixel they average down to.
        SampledPixels& pixels = *f.sampled;
        const int x = pixels.pixel_x(f.left + c0), y = pixels.pixel_y(f.top + r0);
        if (!shaded) {
            pixels.put_whole(x, y, lit(P));
            return;
        }
        SampleSum sum;
        for (long long row = r0; row < r1; ++row)
            for (long long column = c0; column < c1; ++column)
                sum.add(lit(fine_ring_shaded(f, P, column, row)));
        pixels.put_whole(x, y, sum.mean());
        return;
    }
    Rgb c{};
    for (long long row = r0; row < r1; ++row)
        for (long long column = c0; column < c1; ++column) {
            if (shaded || (row == r0 && column == c0))
                c = lit(shaded ? fine_ring_shaded(f, P, column, row) : P);
            const int x = static_cast<int>(f.left + column), y = static_cast<int>(f.top + row);
            if (f.target->to_image)
                f.target->put(x, y, c);
            f.preview->put(x, y, c);
        }
}

// Supersampled, a frame pixel wholly inside the outline takes the map, the lighting and its
// colour once, at the middle of its K x K samples, and gives it to all of them: the limb is
// where the samples are needed, and the map is read smoothly anyway.  Only the ring's shadow,
// whose edges cross the globe, is worked out sample by sample.  A pixel near the limb, cut
// by the box's edge or on a face map (whose dark side has a hard edge) takes every sample.
// Its middle cell is kept in its first sample's cell, marked as standing for the pixel.  These
// are frame pixel rows first to end.
void fine_pixel_rows(const FineFrame& f, long long first, long long end)
{
    const int K = f.K;
    const BoxSpan rows = f.rows, cols = f.cols;
    const long long left = f.left, top = f.top;
    SampledPixels* const sampled = f.sampled;
    const size_t pixel_count = static_cast<size_t>((f.px1 - f.px0) * (f.py1 - f.py0));
    double dys[ANTIALIAS_MAX], cls[ANTIALIAS_MAX];
    FineCell cells[ANTIALIAS_MAX * ANTIALIAS_MAX];
    // The samples past the frame's last pixel are never averaged: into the frame's pixels they
    // are not drawn.
    if (sampled)
        end = std::min(end, static_cast<long long>(sampled->height));
    for (long long py = first; py < end; ++py) {
        const long long r0 = std::max(rows.first, py * K - top);
        const long long r1 = std::min(rows.end, py * K + K - top);
        for (long long row = r0; row < r1; ++row) {
            dys[row - r0] = static_cast<double>(row - f.hh) - f.shift;
            cls[row - r0] = std::cos(clamped_asin(dys[row - r0] / f.a));
        }
        const double my = static_cast<double>(py * K - top - f.hh) + (K - 1) / 2.0 - f.shift;
        const double middle_cl = std::cos(clamped_asin(my / f.a));
        const long long px0 = (left + cols.first) / K;
        long long px1 = (left + cols.end - 1) / K + 1;
        if (sampled)
            px1 = std::min(px1, static_cast<long long>(sampled->width));
        for (long long px = px0; px < px1; ++px) {
            const long long c0 = std::max(cols.first, px * K - left);
            const long long c1 = std::min(cols.end, px * K + K - left);
            const double mx =
                (static_cast<double>(px * K - left - f.hw) + (K - 1) / 2.0 - f.shift) / f.asp;
            // No sample of a pixel this far out lies inside the outline.
            if (mx * mx + my * my > f.far_squared)
                continue;
            const size_t pixel = static_cast<size_t>((py - f.py0) * (f.px1 - f.px0) + (px - f.px0));
            FineCell* const first_cell = f.cells ? f.cells + pixel : nullptr;
            FineCell middle;
            if (f.cached) {
                middle = *first_cell;
            } else if (f.full && r1 - r0 == K && c1 - c0 == K) {
                double inside;
                middle = fine_locate(f, mx, my, middle_cl, &inside);
                middle.whole = middle.cover > 0.0f && inside > f.whole_inside;
                if (!middle.whole)
                    middle = FineCell{};
                if (first_cell)
                    *first_cell = middle;
            }
            if (middle.whole) {
                fine_whole_pixel(f, middle, r0, r1, c0, c1);
                continue;
            }
            // Else sample by sample, their cells kept in a block of their own.
            if (first_cell && !f.cached) {
                const long long b = f.next_block->fetch_add(1, std::memory_order_relaxed);
                middle.block = b < f.blocks ? static_cast<int32_t>(b) : FineCell::NO_BLOCK;
                *first_cell = middle;
            }
            FineCell* const block =
                f.cells && middle.block >= 0
                    ? f.cells + pixel_count + static_cast<size_t>(middle.block) * static_cast<size_t>(K * K)
                    : nullptr;
            // Into the frame's pixels, the pixel's samples are made only when the outline covers
            // one of them.
            bool covered = false;
            for (long long row = r0; row < r1; ++row)
                for (long long column = c0; column < c1; ++column) {
                    const int n = static_cast<int>((row - r0) * K + (column - c0));
                    cells[n] = fine_cell_in(f, block ? block + n : nullptr, column, dys[row - r0],
                                            cls[row - r0]);
                    covered = covered || cells[n].cover > 0.0f;
                }
            if (!covered)
                continue;
            if (sampled) {
                const int x = sampled->pixel_x(left + c0), y = sampled->pixel_y(top + r0);
                Rgb under;
                if (r1 - r0 == K && c1 - c0 == K && sampled->uniform(x, y, &under)) {
                    // Over one colour its samples need not be made: the pixel is the mean of
                    // what they would hold.
                    SampleSum sum;
                    for (long long row = r0; row < r1; ++row)
                        for (long long column = c0; column < c1; ++column) {
                            const FineCell& cell = cells[(row - r0) * K + (column - c0)];
                            if (!(cell.cover > 0.0f)) {
                                sum.add(under);
                                continue;
                            }
                            double ch[3];
                            fine_cell_colour(f, cell, row, column, ch);
                            sum.add(fine_over(under, ch, cell.cover));
                        }
                    sampled->put_whole(x, y, sum.mean());
                    continue;
                }
                sampled->open(x, y);
            }
            for (long long row = r0; row < r1; ++row)
                for (long long column = c0; column < c1; ++column) {
                    const int n = static_cast<int>((row - r0) * K + (column - c0));
                    if (cells[n].cover > 0.0f)
                        fine_draw_cell(f, cells[n], row, column);
                }
        }
    }
}

}  // namespace

int render_planet_fine(const PlanetSetup& planet, const ColourMap& big, const RingShade& ring,
                       const FrameTarget& target)
{
    FineFrame f;
    if (!fine_geometry(planet, target, f))
        return 0;
    f.planet = &planet;
    f.big = &big;
    f.ring = &ring;
    f.target = &target;
    fine_colouring(planet, big, ring, f);
    const BoxSpan rows = f.rows, cols = f.cols;
    size_t cell_count = static_cast<size_t>((rows.end - rows.first) * f.col_count);
    std::atomic<long long> next_block{0};
    if (f.K > 1) {
        f.px0 = (f.left + cols.first) / f.K;
        f.px1 = (f.left + cols.end - 1) / f.K + 1;
        f.py0 = (f.top + rows.first) / f.K;
        f.py1 = (f.top + rows.end - 1) / f.K + 1;
        const long long wide = f.px1 - f.px0, high = f.py1 - f.py0;
        // A whole globe takes sample by sample only a band of pixels a few wide along its
        // outline (no longer than the box's edge) and the box's edge itself; a face map takes
        // every pixel so.
        constexpr long long BAND = 8;   // pixels across the limb's band, with room to spare
        f.blocks = f.full ? std::min(wide * high, 2 * (wide + high) * (BAND + 1)) : wide * high;
        f.next_block = &next_block;
        cell_count = static_cast<size_t>(wide * high) +
                     static_cast<size_t>(f.blocks) * static_cast<size_t>(f.K * f.K);
    }
    f.cells = fine_cells.find(fine_key(planet, f), cell_count, &f.cached);
    PreviewRows preview(target, f.left + cols.first, f.top + rows.first, f.col_count,
                        rows.end - rows.first);
    f.preview = &preview;
    const FineFrame& frame = f;
    if (f.K > 1)
        for_row_blocks(f.py0, f.py1,
                       [&frame](long long first, long long end) { fine_pixel_rows(frame, first, end); });
    else
        for_row_blocks(rows.first, rows.end,
                       [&frame](long long first, long long end) { fine_rows(frame, first, end); });
    if (f.cells && !f.cached)
        fine_cells.mark_filled(f.cells);
    preview.show(PreviewRule::BLACK_AS_ZERO);
    return 0;
}
