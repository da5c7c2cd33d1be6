// planet_fine.cpp -- the high-quality planet: the specified globe's geometry, read smoothly.
#include "planet_fine.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <vector>

#include "model/angles.h"
#include "model/map_entries.h"
#include "model/quality.h"
#include "platform/row_threads.h"
#include "render/box.h"
#include "render/pixel_cache.h"
#include "render/preview_rows.h"

namespace {

constexpr int LIMB_MARGIN = 2;   // pixels beyond the box a limb's cover may reach
constexpr int SINE_STEPS = 8;    // steps a lighting column of the lit side's sine table

double clamped_asin(double v)
{
    if (v > 1.0)
        return PI / 2.0;
    if (v < -1.0)
        return -PI / 2.0;
    if (v != v)
        return 0.0;
    return std::asin(v);
}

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

int render_planet_fine(const PlanetSetup& planet, const ColourMap& big, const RingShade& ring,
                       const FrameTarget& target)
{
    const double k = DEG_TO_RAD;
    const double asp = planet.aspect;
    const int W = target.width;
    const int H = target.height;
    const bool full = planet.full_globe != 0;
    if (planet.map_missing)
        return 0;
    const int map_w = planet.map.width;
    const int MH = planet.map.height;
    const int MW = full ? map_w : 2 * map_w;
    if (map_w <= 0 || MH <= 0)
        return 0;

    const double ppd = MW / 360.0;
    const double a = planet.eq_diam / 2.0;
    const double q = planet.eq_diam / planet.diam;
    const double pa = planet.pole_deg - 90.0;
    if (!(a > 0.0) || !std::isfinite(a) || !std::isfinite(q) || !std::isfinite(pa))
        return 0;

    // The specified box, widened for the pixels the limb covers in part.
    long long box_w, box_h;
    box_of(planet, asp, &box_w, &box_h);
    const long long hw = box_w / 2 + LIMB_MARGIN;
    const long long hh = box_h / 2 + LIMB_MARGIN;
    box_w += 2 * LIMB_MARGIN;
    box_h += 2 * LIMB_MARGIN;
    const long long left = planet.xc - hw;
    const long long top = planet.yc - hh;
    const BoxSpan rows = clip_span(top, box_h, H);
    const BoxSpan cols = clip_span(left, box_w, W);
    if (rows.end == rows.first || cols.end == cols.first)
        return 0;
    const long long col_count = cols.end - cols.first;

    const double face_shift =
        full ? 0.0 : static_cast<double>(truncate_to_int(planet.phase_rad * RAD_TO_DEG * ppd));
    const double rot_cols = ppd * planet.rot;
    const double backlight = planet.backlight;
    const double shading = planet.shading;
    const double limit = planet.lighting_limit;
    const double sin_pa = std::sin(pa * k), cos_pa = std::cos(pa * k);
    // Between samples when the frame is supersampled with an even K.
    const double shift = planet.shift;
    // Every point of the outline lies within the larger semi-axis of the centre.
    const double reach = a * std::max(1.0, 1.0 / std::fabs(q)) + LIMB_MARGIN;

    // The map: the true-colour one of the planet's entry, or its cells through the planet's
    // palette with cell value 0 drawn in the zero substitute's colour.
    uint8_t colours[256][3];
    std::memcpy(colours, planet.palette, sizeof colours);
    std::memcpy(colours[0], planet.palette[planet.zero_sub & 255], 3);
    std::vector<const uint8_t*> map_rows(static_cast<size_t>(MH));
    for (int j = 0; j < MH; ++j)
        map_rows[static_cast<size_t>(j)] = planet.map.cells + j * planet.map.stride;
    const uint8_t* const* store_rows = map_rows.data();
    const double big_u = big.width > 0 ? static_cast<double>(big.width) / map_w : 0.0;
    const double big_v = big.width > 0 ? static_cast<double>(big.height) / MH : 0.0;
    uint8_t night[3];
    for (int c = 0; c < 3; ++c)
        night[c] = static_cast<uint8_t>(
            std::clamp(static_cast<int>(0.5 * planet.palette[planet.night_index & 255][c]), 0, 255));

    // The lit side's sine by lighting column, SINE_STEPS a column, read between its steps.
    std::vector<double> lit_sine(static_cast<size_t>(MW / 2 * SINE_STEPS + 2));
    for (size_t i = 0; i < lit_sine.size(); ++i)
        lit_sine[i] = std::sin((static_cast<double>(i) / SINE_STEPS / ppd) * k);

    // The ring's shadow: a lit point P of the globe (view coordinates, pixels: x right, y up, z
    // towards the viewer) is shaded where the ray from it towards the light crosses the ring's
    // plane within the ring.  The light lies in the frame's horizontal plane, at the phase
    // (the lit side is where the surface faces (cos phase, 0, sin phase)); the ring's plane is
    // the planet's equator, square to its pole: turned by the polar angle in the frame and
    // tilted towards the viewer by the view latitude.
    const bool ring_shadow = ring.outer > 0.0 && !ring.opacity.empty() && full;
    const double Lx = std::cos(planet.phase_rad), Lz = std::sin(planet.phase_rad);
    const double Nx = std::sin(pa * k) * std::cos(planet.lat_rad),
                 Ny = std::cos(pa * k) * std::cos(planet.lat_rad), Nz = std::sin(planet.lat_rad);
    const double NL = Nx * Lx + Nz * Lz;
    const double ring_steps = static_cast<double>(ring.opacity.size());

    PixelKey geometry;
    geometry.add(a).add(q).add(pa).add(asp).add(shift).add(planet.phase_rad).add(ppd).add(planet.view.cos_lat)
        .add(planet.view.sin_lat).add(static_cast<long long>(MW)).add(static_cast<long long>(MH))
        .add(static_cast<long long>(full)).add(hw).add(hh).add(rows.first).add(rows.end)
        .add(cols.first).add(cols.end).add(static_cast<long long>(planet.samples));
    bool cached = false;
    FineCell* const cells =
        fine_cells.find(geometry, static_cast<size_t>((rows.end - rows.first) * col_count), &cached);

    PreviewRows preview(target, left + cols.first, top + rows.first, col_count,
                        rows.end - rows.first);

    // Where the sample at (dx, dy) from the centre (dx in frame rows, cl the cosine of its row's
    // latitude) looks on the globe; `inside` gets its distance inside the outline, in samples.
    auto locate = [&](double dx, double dy, double cl, double* inside) {
        FineCell cell;
        *inside = 0.0;
        const double r = std::hypot(dx, dy);
        if (!(r <= reach))
            return cell;
        // The outline as the specified renderer tests it, and the distance to it in pixels (R_
        // changes by |grad| a pixel there).
        double g;
        angle_deg(dx, dy, &g);
        g -= pa;
        const double u = std::cos(g * k) * r;
        const double v = std::sin(g * k) * r * q;
        const double R_ = std::hypot(u, v);
        // The outline near the pixel as a straight edge: R_'s gradient in frame pixels (a column
        // is 1 / ASPECT RATIO of dx) gives its normal and the pixel's distance from it.
        double gx = 1.0 / asp, gy = 0.0;
        if (R_ > 0.0) {
            const double vt = v * q;   // q^2 times the turned y
            gx = (u * cos_pa - vt * sin_pa) / R_ / asp;
            gy = (u * sin_pa + vt * cos_pa) / R_;
        }
        const double gn = std::hypot(gx, gy);
        if (gn > 0.0)
            *inside = (a - R_) / gn;
        const double cover =
            gn > 0.0 ? square_cover(*inside, gx / gn, gy / gn) : (R_ < a ? 1.0 : 0.0);
        if (!(cover > 0.0))
            return cell;
        cell.cover = static_cast<float>(cover);
        // The lighting angle, unquantised.
        const double lon1 = clamped_asin(dx / (a * cl));
        const double w = 90.0 - (lon1 + planet.phase_rad - PI / 2.0) * RAD_TO_DEG;
        double c = MW / 2.0 - (w * ppd + 0.45);
        if (c < 0.0) {
            c = std::fmod(c, static_cast<double>(MW));
            if (c < 0.0)
                c += MW;
        }
        cell.lit = c >= MW / 2.0 ? -1.0f : static_cast<float>(c);
        cell.cl = static_cast<float>(cl);
        double az;
        angle_deg(u, v, &az);
        const double el = clamped_asin(R_ / a);
        double lon, lat;
        sphere_rotate(planet.view, PI / 2.0 - el, (az - 90.0) * k, &lon, &lat);
        cell.row = static_cast<float>((lat * RAD_TO_DEG + 90.0) * MH / 180.0 + 0.45);
        cell.s = static_cast<float>(lon * RAD_TO_DEG * ppd);
        return cell;
    };

    // The map's colour under a cell: a whole globe turns and wraps; a face map slides with the
    // phase and holds its edge columns beyond the face.
    auto surface = [&](const FineCell& cell, double colour[3]) {
        double s;
        if (full) {
            s = wrap_position(cell.s + rot_cols, static_cast<double>(MW));
            if (s < 0.0)
                s += MW;
        } else {
            s = wrap_position(cell.s + face_shift, static_cast<double>(MW));
            if (s < 0.0)
                s += MW;
            if (s >= map_w)
                s = s < map_w * 1.5 ? map_w : 0.0;
        }
        if (big.width > 0)
            sample_colour_map(big, s * big_u, cell.row * big_v, full, colour);
        else
            sample_indexed_map(store_rows, map_w, MH, colours, s, cell.row, full, colour);
    };

    // The lit side's brightness at a lit cell, before the ring's shadow and the limits.
    auto light = [&](const FineCell& cell) {
        const double at = cell.lit * SINE_STEPS;
        const size_t i0 = std::min(static_cast<size_t>(at), lit_sine.size() - 2);
        const double sine =
            lit_sine[i0] + (lit_sine[i0 + 1] - lit_sine[i0]) * (at - static_cast<double>(i0));
        return cell.cl * shading * sine;
    };

    // The ring's shadow over the lit brightness P of the point of the globe under box column
    // `column`, row `row`: its depth from the outline turned back by the polar angle and
    // unflattened.
    auto ring_shaded = [&](double P, long long column, long long row) {
        if (!ring_shadow || NL == 0.0)
            return P;
        const double px = (static_cast<double>(column - hw) - shift) / asp;
        const double down = static_cast<double>(row - hh) - shift;
        const double tu = px * cos_pa + down * sin_pa;
        const double tv = (down * cos_pa - px * sin_pa) * q;
        const double py = -down;
        const double pz = std::sqrt(std::max(0.0, a * a - tu * tu - tv * tv));
        const double t = -(Nx * px + Ny * py + Nz * pz) / NL;
        if (t > 0.0) {
            const double hx = px + t * Lx, hy = py, hz = pz + t * Lz;
            const double f = std::sqrt(hx * hx + hy * hy + hz * hz) / ring.outer;
            if (f < 1.0)
                P *= 1.0 - ring.opacity[std::min(static_cast<size_t>(f * ring_steps),
                                                 ring.opacity.size() - 1)];
        }
        return P;
    };

    // The globe's colour at a cell of colour `colour` whose lit brightness (a lit cell's) is P.
    auto lit_colour = [&](const FineCell& cell, const double colour[3], double P, double ch[3]) {
        if (cell.lit < 0.0f) {
            for (int i = 0; i < 3; ++i)
                ch[i] = full ? backlight * colour[i] : night[i];
            return;
        }
        if (backlight > P)
            P = backlight;
        if (limit < P)
            P = limit;
        for (int i = 0; i < 3; ++i)
            ch[i] = P * colour[i];
    };

    // Over what the frame holds at (x, y), by the share f of the pixel the globe covers.
    auto blend = [&](int x, int y, const double ch[3], double f) {
        const Rgb under = target.get(x, y);
        const double back[3] = {static_cast<double>(under.r), static_cast<double>(under.g),
                                static_cast<double>(under.b)};
        int out[3];
        for (int i = 0; i < 3; ++i) {
            const double lit = std::clamp(ch[i], 0.0, 255.0);
            out[i] = static_cast<int>(back[i] + (lit - back[i]) * f + (f < 1.0 ? 0.5 : 0.0));
            out[i] = std::clamp(out[i], 0, 255);
        }
        const Rgb c{out[0], out[1], out[2]};
        if (target.to_image)
            target.put(x, y, c);
        preview.put(x, y, c);
    };

    // One sample (one pixel when not supersampled) of box row `row`, with its row's dy and cl.
    auto draw_sample = [&](long long row, long long column, double dy, double cl,
                           FineCell* row_cells) {
        FineCell cell;
        if (cached) {
            cell = row_cells[column - cols.first];
        } else {
            double inside;
            cell = locate((static_cast<double>(column - hw) - shift) / asp, dy, cl, &inside);
            if (row_cells)
                row_cells[column - cols.first] = cell;
        }
        if (cell.cover <= 0.0f)
            return;
        double colour[3], ch[3];
        surface(cell, colour);
        lit_colour(cell, colour, cell.lit < 0.0f ? 0.0 : ring_shaded(light(cell), column, row), ch);
        blend(static_cast<int>(left + column), static_cast<int>(top + row), ch, cell.cover);
    };

    auto rows_of = [&](long long row_first, long long row_end) {
        for (long long row = row_first; row < row_end; ++row) {
            const double dy = static_cast<double>(row - hh) - shift;
            const double cl = std::cos(clamped_asin(dy / a));
            FineCell* const row_cells = cells ? cells + (row - rows.first) * col_count : nullptr;
            for (long long column = cols.first; column < cols.end; ++column)
                draw_sample(row, column, dy, cl, row_cells);
        }
    };

    // Supersampled, a frame pixel wholly inside the outline takes the map, the lighting and its
    // colour once, at the middle of its K x K samples, and gives it to all of them: the limb is
    // where the samples are needed, and the map is read smoothly anyway.  Only the ring's shadow,
    // whose edges cross the globe, is worked out sample by sample.  A pixel near the limb, cut
    // by the box's edge or on a face map (whose dark side has a hard edge) takes every sample.
    // Its middle cell is kept in its first sample's cell, marked as standing for the pixel.
    const int K = std::clamp(planet.samples, 1, ANTIALIAS_MAX);
    const double whole_inside = 0.75 * K + 1.0;   // samples: the pixel's half diagonal, and room
                                                  // for the outline's bend
    auto pixel_rows_of = [&](long long first, long long end) {
        double dys[ANTIALIAS_MAX], cls[ANTIALIAS_MAX];
        for (long long py = first; py < end; ++py) {
            const long long r0 = std::max(rows.first, py * K - top);
            const long long r1 = std::min(rows.end, py * K + K - top);
            for (long long row = r0; row < r1; ++row) {
                dys[row - r0] = static_cast<double>(row - hh) - shift;
                cls[row - r0] = std::cos(clamped_asin(dys[row - r0] / a));
            }
            const long long px0 = (left + cols.first) / K, px1 = (left + cols.end - 1) / K + 1;
            for (long long px = px0; px < px1; ++px) {
                const long long c0 = std::max(cols.first, px * K - left);
                const long long c1 = std::min(cols.end, px * K + K - left);
                FineCell* const first_cell =
                    cells ? cells + (r0 - rows.first) * col_count + (c0 - cols.first) : nullptr;
                FineCell middle;
                if (cached) {
                    middle = *first_cell;
                } else if (full && r1 - r0 == K && c1 - c0 == K) {
                    const double my = static_cast<double>(py * K - top - hh) + (K - 1) / 2.0 - shift;
                    const double mx =
                        (static_cast<double>(px * K - left - hw) + (K - 1) / 2.0 - shift) / asp;
                    double inside;
                    middle = locate(mx, my, std::cos(clamped_asin(my / a)), &inside);
                    middle.whole = middle.cover > 0.0f && inside > whole_inside;
                    if (!middle.whole)
                        middle = FineCell{};
                    if (first_cell)
                        *first_cell = middle;
                }
                if (!middle.whole) {
                    for (long long row = r0; row < r1; ++row) {
                        FineCell* const row_cells =
                            cells ? cells + (row - rows.first) * col_count : nullptr;
                        for (long long column = c0; column < c1; ++column)
                            draw_sample(row, column, dys[row - r0], cls[row - r0], row_cells);
                    }
                    continue;
                }
                // Wholly covered: the globe's own colour, whatever lies under it.
                double colour[3], ch[3];
                surface(middle, colour);
                const double P = middle.lit < 0.0f ? 0.0 : light(middle);
                const bool shaded = ring_shadow && middle.lit >= 0.0f;
                Rgb c{};
                for (long long row = r0; row < r1; ++row)
                    for (long long column = c0; column < c1; ++column) {
                        if (shaded || (row == r0 && column == c0)) {
                            lit_colour(middle, colour, shaded ? ring_shaded(P, column, row) : P, ch);
                            c = {static_cast<int>(std::clamp(ch[0], 0.0, 255.0)),
                                 static_cast<int>(std::clamp(ch[1], 0.0, 255.0)),
                                 static_cast<int>(std::clamp(ch[2], 0.0, 255.0))};
                        }
                        const int x = static_cast<int>(left + column), y = static_cast<int>(top + row);
                        if (target.to_image)
                            target.put(x, y, c);
                        preview.put(x, y, c);
                    }
            }
        }
    };
    if (K > 1)
        for_row_blocks((top + rows.first) / K, (top + rows.end - 1) / K + 1, pixel_rows_of);
    else
        for_row_blocks(rows.first, rows.end, rows_of);
    if (cells && !cached)
        fine_cells.mark_filled(cells);
    preview.show(PreviewRule::BLACK_AS_ZERO);
    return 0;
}
