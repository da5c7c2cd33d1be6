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
#include "model/map_view.h"
#include "model/mapfile.h"
#include "model/objects.h"
#include "model/params.h"
#include "model/pixel_fields.h"
#include "model/surface_map.h"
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
    case MAP_IMAGE_ONLY:
    case MAP_IMAGE_ONLY_ALT:
        if (load_map_entry(n) != 0)   // image only; its palette comes from the entry it names
            return -1;
        break;
    case MAP_IMAGE_AND_PALETTE:
    case MAP_RING_PROFILE_ALT:
    case MAP_RING_PROFILE:
    case MAP_RING_FACE_ON:
    case MAP_RING_IMAGE_ALT:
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
    fill_map_store(0, c);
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

// A screen colour value used as a palette index: only its low byte can index the palette.
static int colour_as_index(ScreenColour colour, int r, int g, int b)
{
    return colour(r, g, b) & 255;
}

int load_planet_map(int number)
{
    int missing = 0;
    if (map_directory_present()) {
        if (number >= 0 && number < map_listed_planet_count())
            missing = select_map_entry(number) < 0 ? 1 : 0;
        else {
            // long long: a NUMBER near the int limit minus the count cannot overflow
            const long long colour = static_cast<long long>(number) - map_listed_planet_count();
            make_plain_map(colour < 0 ? -1 : colour > 255 ? 256 : static_cast<int>(colour));
        }
    }
    make_planet_label(number, planet_label, sizeof planet_label);
    return missing;
}

// Where the planet stands and how large it is: at its set centre and size, or travelling with
// perspective.
static void place_planet(PlanetSetup& p)
{
    // In doubles: a project may hold any THIS FRAME and START FRAME, and their int difference
    // can overflow.
    const double frames_run = static_cast<double>(I(I_THIS_FRAME)) - object_start_frame;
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
        p.travelled = 1;
        p.placement = v;
    }
    // Never below 2 pixels (a NaN diameter also ends up at 2).
    if (!(diam >= 2.0))
        diam = 2.0;
    p.diam = diam;
    p.diam_px = truncate_to_int(diam);
    p.eq_diam = diam * R(R_PLANET_OBLATE_RATIO);
}

// The light, the turn and the view: a face map always faces the viewer upright.
static void orient_planet(PlanetSetup& p)
{
    const double k = DEG_TO_RAD;
    const double frames_run = static_cast<double>(I(I_THIS_FRAME)) - object_start_frame;
    // The phase, shifted by the planet's distance from the frame centre when asked.
    double phase = R(R_PLANET_PHASE);
    if (T(T_PHASE_ADJUST))
        // in doubles: a centre far off would overflow an int
        phase += (static_cast<double>(I(I_WIDTH) / 2) - p.xc) / R(R_PIXELS_PER_DEGREE);
    p.phase_rad = (phase - 90.0) * k;

    if (p.full_globe) {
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
    p.view = sphere_view(p.lat_rad);
}

// The palette the planet draws with, from the map's: its night index painted the night grey; the
// cells holding 0 drawn with entry 0's colour through the zero substitute, entry 0 itself black.
static void mark_planet_palette(PlanetSetup& p, int n, ScreenColour colour)
{
    std::memcpy(p.palette, surface_map.palette, sizeof p.palette);
    if (!entry_in_table(n)) {
        p.night_index = colour_as_index(colour, 8, 8, 8);
    } else {
        p.night_index = map_entry_night_index(n);
        p.palette[p.night_index][0] = 8;
        p.palette[p.night_index][1] = 8;
        p.palette[p.night_index][2] = 8;
    }
    const uint8_t first[3] = {p.palette[0][0], p.palette[0][1], p.palette[0][2]};
    p.palette[0][0] = p.palette[0][1] = p.palette[0][2] = 0;
    if (!entry_in_table(n)) {
        p.zero_sub = colour_as_index(colour, first[0], first[1], first[2]);
    } else {
        p.zero_sub = map_entry_zero_sub(n);
        std::memcpy(p.palette[p.zero_sub], first, 3);
    }
}

PlanetSetup prepare_planet(int number, int map_missing, ScreenColour colour)
{
    PlanetSetup p{};
    p.map_missing = map_missing;
    // The entry the selection loads: NUMBER held inside the directory (none for a plain colour).
    p.map_entry = map_directory_present() && number >= 0 && number < map_listed_planet_count()
                      ? std::min(number, map_entry_limit() - 1)
                      : -1;
    p.shift = placement_shift();
    p.samples = pixel_scale();
    p.full_globe = surface_map.full_globe;
    p.map = map_in_store();
    place_planet(p);
    orient_planet(p);
    mark_planet_palette(p, number, colour);
    p.aspect = R(R_ASPECT_RATIO);
    p.backlight = R(R_PLANET_BACKLIGHT);
    p.shading = R(R_PLANET_SHADING);
    p.lighting_limit = R(R_PLANET_LIGHTING_LIMIT);

    // The plot size PREVIEW DEBUG shows between the set-up and the renderer.
    long long box_w, box_h;
    planet_box(p, &box_w, &box_h);
    p.plot_width = static_cast<int>(box_w > 2147483647 ? 2147483647 : box_w);
    p.plot_height = static_cast<int>(box_h > 2147483647 ? 2147483647 : box_h);
    return p;
}

void leave_planet_palette(const PlanetSetup& planet)
{
    std::memcpy(surface_map.palette, planet.palette, sizeof surface_map.palette);
    if (planet.travelled)
        last_placement = planet.placement;
}

PlanetSetup set_up_planet(int number, ScreenColour colour)
{
    const int missing = load_planet_map(number);
    const PlanetSetup p = prepare_planet(number, missing, colour);
    leave_planet_palette(p);
    return p;
}

// ---- the renderer

// The palette colour of a map index times a brightness, each channel held in 0..255.
// Inlined: it runs once a pixel.
[[gnu::always_inline]] static inline Rgb shade(const MapPalette& palette, int index,
                                                double brightness)
{
    const uint8_t* c = palette[index & 255];
    int rgb[3];
    if (brightness >= -1e6 && brightness <= 1e6) {
        // Every product lies well inside the int range (and none is NaN): a plain truncation.
        for (int i = 0; i < 3; ++i) {
            const int v = static_cast<int>(brightness * c[i]);
            rgb[i] = v < 0 ? 0 : v > 255 ? 255 : v;
        }
    } else {
        for (int i = 0; i < 3; ++i) {
            int v = truncate_to_int(brightness * c[i]);
            // A negative BACKLIGHT must not wrap round to a bright byte.
            rgb[i] = v < 0 ? 0 : v > 255 ? 255 : v;
        }
    }
    return {rgb[0], rgb[1], rgb[2]};
}

// The planet's box on the screen: the outline's width and height turned by the polar angle.
static void planet_box(const PlanetSetup& p, long long* box_w, long long* box_h)
{
    const double asp = p.aspect;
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

// Every value a globe cell is worked out from, and nothing else: globe_cell reads only this, and
// the kept cells' key is all of it.  64-bit fields only (PixelKey::of).
struct GlobeGeometry {
    double a;              // equatorial radius, pixels
    double q;              // flattening: equatorial over polar diameter
    double pa;             // polar angle from upright, degrees
    double asp;            // pixel aspect
    double phase_rad;      // light direction
    double ppd;            // map columns a degree (a face map counts double)
    double cos_lat, sin_lat;   // the view latitude
    long long MW, MH;      // map columns round the globe, and rows
    long long full;        // 1 for a full globe, 0 for a face map
    long long hw, hh;      // the box's centre column and row
    double shift;          // the exact centre's offset from the box's centre (supersampling)
    BoxSpan rows, cols;    // the box's rows and columns inside the frame
};

// Per row of the box: its offset from the centre and what the lighting latitude gives.
struct GlobeRow {
    double dy;                 // positive downward
    double dy_cos, dy_sin;     // the row's share of the plain rotation
    double dy_abs;
    double cl;                 // cosine of the lighting latitude
    double lit_radius;         // half the width of the globe's row at this latitude
};

static GlobeRow globe_row(const GlobeGeometry& g, const PlainTurn& turn, long long row)
{
    GlobeRow r;
    r.dy = static_cast<double>(row - g.hh) - g.shift;   // a shift of 0 keeps the double
    r.dy_cos = r.dy * turn.cos_t;
    r.dy_sin = r.dy * turn.sin_t;
    r.dy_abs = std::fabs(r.dy);
    const double lat1 = clamped_asin(r.dy / g.a);
    r.cl = std::cos(lat1);
    r.lit_radius = g.a * r.cl;
    return r;
}

// Where on its globe the pixel at column i of the clipped columns looks, or OUTSIDE.  The outline
// test turns each pixel by an arctangent, a sine and a cosine: a pixel past the outline by more
// than the plain turn's error, scaled by the flattening, is dropped by the plain turn first
// (render/box.h); pixels near the outline take the full path, whose own test decides them.
static GlobeCell globe_cell(const GlobeGeometry& g, const PlainTurn& turn, bool quick_reject,
                            const GlobeRow& r, long long i)
{
    const double k = DEG_TO_RAD;
    GlobeCell cell;
    // Outline: undo the polar angle and the flattening, keep what lies inside.
    const double dx = turn.dx[static_cast<size_t>(i)];
    if (quick_reject) {
        const double u0 = turn.dx_cos[static_cast<size_t>(i)] + r.dy_sin;
        const double v0 = (r.dy_cos - turn.dx_sin[static_cast<size_t>(i)]) * g.q;
        const double dist = std::fabs(dx) + r.dy_abs;   // at least the distance
        if (hypot_exceeds(u0, v0, g.a + plain_turn_margin(std::fabs(g.q), dist, g.a)))
            return cell;
    }
    const double rad = std::hypot(dx, r.dy);
    double ang;
    angle_deg(dx, r.dy, &ang);
    ang -= g.pa;
    const double u = std::cos(ang * k) * rad;
    const double v = std::sin(ang * k) * rad * g.q;
    const double R_ = std::hypot(u, v);
    if (!(R_ < g.a))
        return cell;

    // Lighting angle, quantised to map columns.
    const double lon1 = clamped_asin(dx / r.lit_radius);
    const double w = 90.0 - (lon1 + g.phase_rad - PI / 2.0) * RAD_TO_DEG;
    const long long t = truncate_to_int(w * g.ppd + 0.45);
    long long c = g.MW / 2 - t;
    if (c < 0)
        c = wrap_index(c, static_cast<int>(g.MW));

    // Where on the globe this pixel looks: its map row, and the map column before the turn.
    double az;
    angle_deg(u, v, &az);
    const double el = clamped_asin(R_ / g.a);
    double lon, lat;
    sphere_rotate(SphereView{g.cos_lat, g.sin_lat}, PI / 2.0 - el, (az - 90.0) * k, &lon, &lat);
    const int MH = static_cast<int>(g.MH);
    cell.m = wrap_index(truncate_to_int((lat * RAD_TO_DEG + 90.0) * MH / 180.0 + 0.45), MH);
    cell.s = lon * RAD_TO_DEG * g.ppd;
    cell.lit = c >= g.MW / 2 ? GlobeCell::DARK : static_cast<int32_t>(c);
    return cell;
}

// What colours a globe cell this frame: the turn, the map, the palette and the light.  Plain
// values and pointers, so that a row loop holds its own copy while it writes the frame's bytes.
struct GlobeShading {
    MapView map;           // the planet's map
    const MapPalette* palette;
    int zero_sub, night_index;
    double shading, backlight, limit;
    bool full;
    int MW;                // map columns round the globe
    double rot_cols;       // map columns the globe has turned
    double face_shift;     // a face map's slide with the phase
    const double* lit_sine;   // the lit side's shading sine by lighting column
    const Rgb* unlit;      // a full globe's unlit side: its map at BACKLIGHT, by map index
};

// The tables of the lit and unlit sides, kept while the planet is drawn.
struct GlobeTables {
    std::vector<double> lit_sine;
    Rgb unlit[256];
};

static GlobeShading shade_globe(GlobeTables& tables, const PlanetSetup& planet,
                                const GlobeGeometry& g)
{
    const double k = DEG_TO_RAD;
    GlobeShading sh;
    sh.map = planet.map;
    sh.palette = &planet.palette;
    sh.zero_sub = planet.zero_sub & 255;
    sh.night_index = planet.night_index & 255;
    sh.shading = planet.shading;
    sh.backlight = planet.backlight;
    sh.limit = planet.lighting_limit;
    sh.full = g.full != 0;
    sh.MW = static_cast<int>(g.MW);
    sh.rot_cols = g.ppd * planet.rot;
    sh.face_shift =
        sh.full ? 0.0 : static_cast<double>(truncate_to_int(planet.phase_rad * RAD_TO_DEG * g.ppd));
    // The lit side's shading sine depends on the map column c alone (0 <= c < MW / 2 there).
    tables.lit_sine.resize(static_cast<size_t>(sh.MW / 2));
    for (int c = 0; c < sh.MW / 2; ++c) {
        const double theta = (c / g.ppd) * k;
        tables.lit_sine[static_cast<size_t>(c)] = std::sin(theta);
    }
    if (sh.full)
        for (int index = 0; index < 256; ++index)
            tables.unlit[index] = shade(planet.palette, index, planet.backlight);
    sh.lit_sine = tables.lit_sine.data();
    sh.unlit = tables.unlit;
    return sh;
}

// The colour of a globe cell in a row whose lighting latitude has cosine cl.
static Rgb globe_colour(const GlobeShading& sh, const GlobeCell& cell, double cl)
{
    const int MW = sh.MW;
    const int map_w = sh.map.width;
    // Map column: a full globe turns; a face map slides with the phase.
    double s = cell.s;
    int col;
    if (sh.full) {
        s = wrap_position(s + sh.rot_cols, static_cast<double>(MW));
        if (s < 0.0)
            s += MW;
        col = wrap_index(truncate_to_int(s), MW);
    } else {
        col = wrap_index(static_cast<long long>(truncate_to_int(s)) +
                             static_cast<long long>(sh.face_shift), MW);
        // Beyond the face lies the other half of the circumference, which the map does not hold:
        // take the nearest edge column.
        if (col >= map_w)
            col = col < map_w + map_w / 2 ? map_w - 1 : 0;
    }

    // The cell; 0 is drawn through the zero substitute.
    int index = sh.map.at(col, cell.m);
    if (index == 0)
        index = sh.zero_sub;

    // Brightness.
    if (cell.lit == GlobeCell::DARK)
        return sh.full ? sh.unlit[index] : shade(*sh.palette, sh.night_index, 0.5);
    double P = cl * sh.shading * sh.lit_sine[cell.lit];
    if (sh.backlight > P)
        P = sh.backlight;
    if (sh.limit < P)
        P = sh.limit;
    return shade(*sh.palette, index, P);
}

// The geometry of the planet's box in the target; false when none of it is on the frame (or the
// map is empty).
static bool globe_geometry(const PlanetSetup& planet, const FrameTarget& target,
                           GlobeGeometry& g)
{
    const bool full = planet.full_globe != 0;
    // A face map covers half the circumference: its columns count double.
    const int map_w = planet.map.width;
    const int MH = planet.map.height;
    const int MW = full ? map_w : 2 * map_w;
    if (map_w <= 0 || MH <= 0)
        return false;   // no map to sample
    long long box_w, box_h;
    planet_box(planet, &box_w, &box_h);
    g = GlobeGeometry{};
    g.a = planet.eq_diam / 2.0;
    g.q = planet.eq_diam / planet.diam;
    g.pa = planet.pole_deg - 90.0;
    g.asp = planet.aspect;
    g.phase_rad = planet.phase_rad;
    g.ppd = MW / 360.0;
    g.cos_lat = planet.view.cos_lat;
    g.sin_lat = planet.view.sin_lat;
    g.MW = MW;
    g.MH = MH;
    g.full = full ? 1 : 0;
    g.hw = box_w / 2;
    g.hh = box_h / 2;
    g.shift = planet.shift;
    g.rows = clip_span(planet.yc - g.hh, box_h, target.height);
    g.cols = clip_span(planet.xc - g.hw, box_w, target.width);
    // Nothing of the globe on the frame (or a frame of no pixels, walked past).
    return g.rows.end != g.rows.first && g.cols.end != g.cols.first;
}

int render_planet(const PlanetSetup& planet, const FrameTarget& target)
{
    if (planet.map_missing)
        return 0;   // the store holds another entry's map, not this planet's
    GlobeGeometry g;
    if (!globe_geometry(planet, target, g))
        return 0;
    const long long left = planet.xc - g.hw;
    const long long top = planet.yc - g.hh;
    const BoxSpan rows = g.rows, cols = g.cols;
    const bool quick_reject = plain_turn_applies(g.pa, g.q, g.a);
    const long long col_count = cols.end - cols.first;
    // The columns' offsets and their turns come once a frame.
    const PlainTurn turn = plain_turn(cols, g.hw, g.asp, g.pa, g.shift);
    GlobeTables tables;
    const GlobeShading shading = shade_globe(tables, planet, g);

    // A globe that stands still looks at the same map cells through every pixel from frame to
    // frame: its place on the globe (map row, column before the turn, lighting column) is kept
    // under every value it is worked out from, and a later frame with the same values takes it
    // from there (render/pixel_cache.h).
    bool cached = false;
    GlobeCell* const cells = globe_cells.find(
        PixelKey::of(g), static_cast<size_t>((rows.end - rows.first) * col_count), &cached);

    // The rows are shared out over the cores: a row writes only its own pixels (and cells) and
    // reads nothing a row writes, so the picture is the same whatever thread draws it; the
    // preview's pixels are kept and shown by this thread once the rows are done.
    PreviewRows preview(target, left + cols.first, top + rows.first, col_count,
                        rows.end - rows.first);
    auto rows_of = [&](long long row_first, long long row_end) {
        // This thread's own copies, kept out of the bytes' way: a byte the loop stores could be
        // any of the captured values, which would then be read again at every pixel.
        const GlobeShading sh = shading;
        const FrameTarget out = target;
        const bool from_kept = cached;
        GlobeCell* const kept = cells;
        const long long count = col_count, first_x = left + cols.first, first_row = rows.first;
        for (long long row = row_first; row < row_end; ++row) {
            const int y = static_cast<int>(top + row);
            const GlobeRow r = globe_row(g, turn, row);
            GlobeCell* const row_cells = kept ? kept + (row - first_row) * count : nullptr;
            for (long long i = 0; i < count; ++i) {
                const GlobeCell cell =
                    from_kept ? row_cells[i] : globe_cell(g, turn, quick_reject, r, i);
                if (row_cells && !from_kept)
                    row_cells[i] = cell;
                if (cell.lit == GlobeCell::OUTSIDE)
                    continue;
                const int x = static_cast<int>(first_x + i);
                const Rgb c = globe_colour(sh, cell, r.cl);
                if (out.to_image)
                    out.put(x, y, c);
                preview.put(x, y, c);
            }
        }
    };
    for_row_blocks(rows.first, rows.end, rows_of);
    if (cells && !cached)
        globe_cells.mark_filled(cells);
    preview.show(PreviewRule::BLACK_AS_ZERO);
    return 0;
}
