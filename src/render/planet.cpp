// planet.cpp -- the planet set-up and renderer: the only code that draws a globe from the map
// store, and the entry selection every map load of a planet or ring goes through.
#include "planet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "model/angles.h"
#include "model/defaults.h"
#include "model/map_entries.h"
#include "model/mapfile.h"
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

// ---- map entries: the directory of the map file as the entry selection needs it

int select_map_entry(int number)
{
    const int limit = map_entry_limit();
    if (limit <= 0)
        return 0;   // an empty directory has nothing to load
    // Numbers past the end take the last entry; a negative number (a typed -1) the first.
    int n = number;
    if (n >= limit)
        n = limit - 1;
    if (n < 0)
        n = 0;
    if (!map_entry_described(n))
        return map_entry_unusable(n);   // a count in the directory beyond its descriptors
    const int type = map_entry_type(n);
    switch (type) {
    case 1:
    case 3:
        if (load_map_entry(n) != 0)   // image only; its palette comes from the entry it names
            return -1;
        break;
    case 2:
    case 4:
    case 14:
    case 15:
    case 16:
        if (load_map_entry_with_palette(n) != 0)
            return -1;
        break;
    default:
        // Type 6 raw blocks have no place in memory that anything reads, and unknown types carry
        // no data: the map in the store stays as it was.
        break;
    }
    return type;
}

void make_plain_map(int colour_index)
{
    // A palette colour beyond 0..255 has no cell value: take the nearest end.
    int c = colour_index < 0 ? 0 : colour_index > 255 ? 255 : colour_index;
    if (surface_map.store)
        clear_to_color(surface_map.store, c);
    surface_map.width = 512;
    surface_map.height = 256;
    std::memcpy(surface_map.palette, defaults_map_palette, sizeof surface_map.palette);
    surface_map.full_globe = 1;
}

// ---- the set-up

static void planet_box(const PlanetSetup& p, long long* box_w, long long* box_h);

// True when n names an entry of the directory (for the night index and zero substitute).
static bool entry_in_table(int n)
{
    return n >= 0 && n < map_entry_limit();
}

// A library colour value used as a palette index: only its low byte can index the palette.
static int colour_as_index(int r, int g, int b)
{
    return makecol(r, g, b) & 255;
}

PlanetSetup prepare_planet(int number)
{
    PlanetSetup p{};
    const int n = number;
    const double k = DEG_TO_RAD;

    // 1. The surface map: an entry, a plain colour, or (no map file) what the store holds.
    p.map_missing = 0;
    p.map_entry = -1;
    if (map_directory_present()) {
        if (n >= 0 && n < map_listed_planet_count()) {
            p.map_missing = select_map_entry(n) < 0 ? 1 : 0;
            // The entry the selection loads: NUMBER held inside the directory.
            p.map_entry = std::min(n, map_entry_limit() - 1);
        } else {
            // long long: a NUMBER near the int limit minus the count cannot overflow
            long long colour = (long long)n - map_listed_planet_count();
            make_plain_map(colour < 0 ? -1 : colour > 255 ? 256 : (int)colour);
        }
    }
    make_planet_label(n, planet_label, sizeof planet_label);

    // 2. Placement: at its set centre and size, or travelling with perspective.
    // In doubles: a project may hold any THIS FRAME and START FRAME, and their int difference
    // can overflow.
    const double frames_run = (double)I(I_THIS_FRAME) - object_start_frame;
    double diam = R(R_PLANET_DIAMETER);
    if (R(R_TRAVEL_DISTANCE) == 0.0) {
        p.xc = I(I_PLANET_X_CENTRE);
        p.yc = I(I_PLANET_Y_CENTRE);
    } else {
        ViewPlacement v = place_in_view(I(I_PLANET_X_CENTRE), I(I_PLANET_Y_CENTRE), R(R_REF_DISTANCE),
                                        R(R_TRAVEL_DISTANCE) * frames_run, R(R_TRAVEL_ANGLE), 0.0,
                                        -1.0);
        p.xc = v.centre_x;
        p.yc = v.centre_y;
        diam = R(R_PLANET_DIAMETER) * v.scale;
    }

    // 3-4. Phase, shifted by the planet's distance from the frame centre when asked.
    double phase = R(R_PLANET_PHASE);
    if (T(T_PHASE_ADJUST))
        // in doubles: a centre far off would overflow an int
        phase += ((double)(I(I_WIDTH) / 2) - p.xc) / R(R_PIXELS_PER_DEGREE);
    p.phase_rad = (phase - 90.0) * k;

    // 5-6. Rotation and view: a face map always faces the viewer upright.
    if (surface_map.full_globe) {
        double rot = R(R_PLANET_ROTATION_INIT) - R(R_PLANET_ROTATION_INC) * frames_run;
        if (rot < 0.0)
            rot += 360.0;
        p.rot = rot;
        p.lat_rad = R(R_PLANET_LATITUDE) * k;
        p.pole_deg = R(R_PLANET_POLAR_ANGLE);
    } else {
        p.lat_rad = 0.0;
        p.pole_deg = 90.0;
        p.rot = 0.0;
    }
    p.full_globe = surface_map.full_globe;

    // 7. Size: never below 2 pixels (a NaN diameter also ends up at 2).
    if (!(diam >= 2.0))
        diam = 2.0;
    p.diam = diam;
    p.diam_px = truncate_to_int(diam);
    p.eq_diam = diam * R(R_PLANET_OBLATE_RATIO);

    // 8. Night index: the entry's own, painted the night grey.
    if (!entry_in_table(n)) {
        p.night_index = colour_as_index(8, 8, 8);
    } else {
        p.night_index = map_entry_night_index(n);
        surface_map.palette[p.night_index][0] = 8;
        surface_map.palette[p.night_index][1] = 8;
        surface_map.palette[p.night_index][2] = 8;
    }

    // 9. Zero substitute: cells holding 0 are drawn with entry 0's colour through another index,
    // and entry 0 itself turns black.
    const uint8_t first[3] = {surface_map.palette[0][0], surface_map.palette[0][1],
                              surface_map.palette[0][2]};
    surface_map.palette[0][0] = surface_map.palette[0][1] = surface_map.palette[0][2] = 0;
    if (!entry_in_table(n)) {
        p.zero_sub = colour_as_index(first[0], first[1], first[2]);
    } else {
        p.zero_sub = map_entry_zero_sub(n);
        std::memcpy(surface_map.palette[p.zero_sub], first, 3);
    }

    // 10. The view latitude for sphere_rotate.
    p.view = sphere_view(p.lat_rad);

    // The plot size PREVIEW DEBUG shows between the set-up and the renderer.
    long long box_w, box_h;
    planet_box(p, &box_w, &box_h);
    p.plot_width = (int)(box_w > 2147483647 ? 2147483647 : box_w);
    p.plot_height = (int)(box_h > 2147483647 ? 2147483647 : box_h);
    return p;
}

// ---- the renderer

// The palette colour of a map index times a brightness, each channel held in 0..255.
static void shade(int index, double brightness, int rgb[3])
{
    const uint8_t* c = surface_map.palette[index & 255];
    if (brightness >= -1e6 && brightness <= 1e6) {
        // Every product lies well inside the int range (and none is NaN): a plain truncation.
        for (int i = 0; i < 3; ++i) {
            const int v = (int)(brightness * c[i]);
            rgb[i] = v < 0 ? 0 : v > 255 ? 255 : v;
        }
        return;
    }
    for (int i = 0; i < 3; ++i) {
        int v = truncate_to_int(brightness * c[i]);
        // A negative BACKLIGHT must not wrap round to a bright byte.
        rgb[i] = v < 0 ? 0 : v > 255 ? 255 : v;
    }
}

// asin of a value that rounding or a flattened outline may push past +-1.
static double clamped_asin(double v)
{
    if (v > 1.0)
        return PI / 2.0;
    if (v < -1.0)
        return -PI / 2.0;
    if (v != v)
        return 0.0;
    return std::asin(v);
}

// The planet's box on the screen: the outline's width and height turned by the polar angle.
static void planet_box(const PlanetSetup& p, long long* box_w, long long* box_h)
{
    const double asp = R(R_ASPECT_RATIO);
    const double pa = p.pole_deg - 90.0;
    if (pa == 0.0) {
        *box_w = truncate_to_int(p.eq_diam * asp);
        *box_h = p.diam_px;
    } else {
        turned_box(p.eq_diam / 2.0, p.diam / 2.0, pa, asp, 0.0, box_w, box_h);
    }
    if (*box_w < 0)
        *box_w = 0;
    if (*box_h < 0)
        *box_h = 0;
}

// Where a planet pixel looks on its globe, kept while the globe stands still.
struct GlobeCell {
    static constexpr int32_t OUTSIDE = -1;   // the pixel lies outside the outline
    static constexpr int32_t DARK = -2;      // on the unlit side
    double s = 0.0;            // map column before the turn: longitude times pixels per degree
    int32_t m = 0;             // map row
    int32_t lit = OUTSIDE;     // lighting column (0 <= lit < half the map width), DARK or OUTSIDE
};
static PixelCache<GlobeCell> globe_cells;   // the globes of the latest frames, by geometry

void forget_kept_globes()
{
    globe_cells.clear();
}

unsigned long long kept_globes_taken()
{
    return globe_cells.hits();
}

int render_planet(const PlanetSetup& planet, int flags)
{
    const double k = DEG_TO_RAD;
    const double asp = R(R_ASPECT_RATIO);
    const int W = frame_width();
    const int H = frame_height();
    const bool to_image = (flags & RENDER_TO_IMAGE) != 0;
    const bool to_display = (flags & RENDER_TO_DISPLAY) != 0 && preview_sink;
    const bool preview_rgb = T(T_PREVIEW_RGB) != 0;
    const bool full = surface_map.full_globe != 0;

    if (planet.map_missing)
        return 0;   // the store holds another entry's map, not this planet's

    // 1. A face map covers half the circumference: its columns count double.
    const int map_w = map_width_in_store();
    const int MH = map_height_in_store();
    const int MW = full ? map_w : 2 * map_w;
    if (map_w <= 0 || MH <= 0)
        return 0;   // no map to sample

    // 2. Scales and radii.
    const double ppd = MW / 360.0;
    const double a = planet.eq_diam / 2.0;
    const double q = planet.eq_diam / planet.diam;
    const double pa = planet.pole_deg - 90.0;

    // 3. Bounding box, turned by the polar angle.
    long long box_w, box_h;
    planet_box(planet, &box_w, &box_h);

    // 4. Rows top to bottom, columns left to right, clipped to the frame first.
    const long long hw = box_w / 2;
    const long long hh = box_h / 2;
    const long long left = planet.xc - hw;
    const long long top = planet.yc - hh;
    const BoxSpan rows = clip_span(top, box_h, H);
    const BoxSpan cols = clip_span(left, box_w, W);
    if (rows.end == rows.first || cols.end == cols.first)
        return 0;   // nothing of the globe on the frame (or a frame of no pixels, walked past)
    const double face_shift =
        full ? 0.0 : (double)truncate_to_int(planet.phase_rad * RAD_TO_DEG * ppd);
    const double rot_cols = ppd * planet.rot;
    const double backlight = R(R_PLANET_BACKLIGHT);
    const double shading = R(R_PLANET_SHADING);
    const double limit = R(R_PLANET_LIGHTING_LIMIT);

    // The outline test turns each pixel by an arctangent, a sine and a cosine: a box corner past
    // the outline by more than the plain turn's error, scaled by the flattening, is dropped by the
    // plain turn first (render/box.h).  Pixels near the outline take the full path, whose own test
    // decides them exactly as before.  The columns' offsets and their turns come once a frame.
    const bool quick_reject = plain_turn_applies(pa, q, a);
    const double q_abs = std::fabs(q);
    const long long col_count = cols.end - cols.first;
    // Between samples when the frame is supersampled with an even K (0 otherwise).
    const double shift = placement_shift();
    const PlainTurn turn = plain_turn(cols, hw, asp, pa, shift);
    const double sin_pa = turn.sin_t;
    const double cos_pa = turn.cos_t;
    const double* const col_dx = turn.dx.data();
    const double* const col_dx_cos = turn.dx_cos.data();
    const double* const col_dx_sin = turn.dx_sin.data();
    // The lit side's shading sine depends on the map column c alone (0 <= c < MW / 2 there).
    std::vector<double> lit_sine(MW / 2);
    for (int c = 0; c < MW / 2; ++c) {
        const double theta = (c / ppd) * k;
        lit_sine[c] = std::sin(theta);
    }

    // A globe that stands still looks at the same map cells through every pixel from frame to
    // frame: its place on the globe (map row, column before the turn, lighting column) is kept
    // under every value it is worked out from, and a later frame with the same values takes it
    // from there (render/pixel_cache.h).
    PixelKey geometry;
    geometry.add(a).add(q).add(pa).add(asp).add(shift).add(planet.phase_rad).add(ppd).add(planet.view.cos_lat)
        .add(planet.view.sin_lat).add((long long)MW).add((long long)MH).add((long long)full).add(hw)
        .add(hh).add(rows.first).add(rows.end).add(cols.first).add(cols.end);
    // A full globe's unlit side is its map at BACKLIGHT: one colour a map index.
    int unlit[256][3];
    if (full)
        for (int index = 0; index < 256; ++index)
            shade(index, backlight, unlit[index]);

    bool cached = false;
    GlobeCell* const cells =
        globe_cells.find(geometry, (size_t)((rows.end - rows.first) * col_count), &cached);

    // The rows are shared out over the cores: a row writes only its own pixels (and cells) and
    // reads nothing a row writes, so the picture is the same whatever thread draws it; the
    // preview's pixels are kept and shown by this thread once the rows are done.
    PreviewRows preview(to_display, left + cols.first, top + rows.first, cols.end - cols.first,
                        rows.end - rows.first);
    auto rows_of = [=, &preview, &unlit](long long row_first, long long row_end) {
    for (long long row = row_first; row < row_end; ++row) {
        const int y = (int)(top + row);
        const double dy = (double)(row - hh) - shift;   // positive downward
        // The row's share of the plain rotation.
        const double dy_cos = dy * cos_pa;
        const double dy_sin = dy * sin_pa;
        const double dy_abs = std::fabs(dy);
        // Per row: the latitude of the lighting angle.
        const double lat1 = clamped_asin(dy / a);
        const double cl = std::cos(lat1);
        const double lit_radius = a * cl;   // half the width of the globe's row at this latitude
        GlobeCell* const row_cells = cells ? cells + (row - rows.first) * col_count : nullptr;

        for (long long column = cols.first; column < cols.end; ++column) {
            const int x = (int)(left + column);
            const long long i = column - cols.first;
            GlobeCell cell;
            if (cached) {
                cell = row_cells[i];
                if (cell.lit == GlobeCell::OUTSIDE)
                    continue;
            } else {
                // 4.1-4.2 Outline: undo the polar angle and the flattening, keep what lies inside.
                const double dx = col_dx[i];
                if (quick_reject) {
                    const double u0 = col_dx_cos[i] + dy_sin;
                    const double v0 = (dy_cos - col_dx_sin[i]) * q;
                    const double dist = std::fabs(dx) + dy_abs;   // at least the distance
                    if (hypot_exceeds(u0, v0, a + plain_turn_margin(q_abs, dist, a)))
                        continue;
                }
                const double r = std::hypot(dx, dy);
                double g;
                angle_deg(dx, dy, &g);
                g -= pa;
                const double u = std::cos(g * k) * r;
                const double v = std::sin(g * k) * r * q;
                const double R_ = std::hypot(u, v);
                if (!(R_ < a))
                    continue;

                // 4.3 Lighting angle, quantised to map columns.
                const double lon1 = clamped_asin(dx / lit_radius);
                const double w = 90.0 - (lon1 + planet.phase_rad - PI / 2.0) * RAD_TO_DEG;
                const long long t = truncate_to_int(w * ppd + 0.45);
                long long c = MW / 2 - t;
                if (c < 0)
                    c = wrap_index(c, MW);

                // 4.4 Where on the globe this pixel looks.
                double az;
                angle_deg(u, v, &az);
                const double el = clamped_asin(R_ / a);
                double lon, lat;
                sphere_rotate(planet.view, PI / 2.0 - el, (az - 90.0) * k, &lon, &lat);

                // 4.5 Map row, and the map column before the turn.
                cell.m = wrap_index(
                    truncate_to_int((lat * RAD_TO_DEG + 90.0) * MH / 180.0 + 0.45), MH);
                cell.s = lon * RAD_TO_DEG * ppd;
                cell.lit = c >= MW / 2 ? GlobeCell::DARK : (int32_t)c;
                if (row_cells)
                    row_cells[i] = cell;
            }

            // 4.6 Map column: a full globe turns; a face map slides with the phase.
            double s = cell.s;
            int col;
            if (full) {
                s = wrap_position(s + rot_cols, (double)MW);
                if (s < 0.0)
                    s += MW;
                col = wrap_index(truncate_to_int(s), MW);
            } else {
                col = wrap_index((long long)truncate_to_int(s) + (long long)face_shift, MW);
                // Beyond the face lies the other half of the circumference, which the map does not
                // hold: take the nearest edge column.
                if (col >= map_w)
                    col = col < map_w + map_w / 2 ? map_w - 1 : 0;
            }

            // 4.7 The cell; 0 is drawn through the zero substitute.
            int index = map_cell(col, cell.m);
            if (index == 0)
                index = planet.zero_sub & 255;

            // 4.8-4.9 Brightness, and the colour once for the frame image and the preview.
            int ch[3];
            if (cell.lit == GlobeCell::DARK) {
                if (full) {
                    ch[0] = unlit[index][0], ch[1] = unlit[index][1], ch[2] = unlit[index][2];
                } else {
                    shade(planet.night_index & 255, 0.5, ch);
                }
            } else {
                double P = cl * shading * lit_sine[cell.lit];
                if (backlight > P)
                    P = backlight;
                if (limit < P)
                    P = limit;
                shade(index, P, ch);
            }

            // 4.10 The frame image.
            if (to_image)
                plot_frame_pixel(x, y, ch[0], ch[1], ch[2]);

            // 4.11 The preview.
            if (to_display)
                preview.put(x, y, ch[0], ch[1], ch[2]);
        }
    }
    };
    for_row_blocks(rows.first, rows.end, rows_of);
    if (cells && !cached)
        globe_cells.mark_filled(cells);
    preview.show([&](int r, int g, int b) {
        const int sum = r + g + b;
        if (preview_rgb)
            return sum == 0 ? 0 : makecol(r, g, b);
        return makecol(sum / 3, sum / 3, sum / 3);
    });
    return 0;
}
