// object_kinds.cpp -- the kind table and each kind's steps: the one place that knows how a star
// field, a planet, a ring, a comet and a bitmap are set up, drawn and described.
#include "object_kinds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "engine/background.h"
#include "engine/carried_state.h"
#include "engine/image_in.h"
#include "engine/stars.h"
#include "model/angles.h"
#include "model/mapfile.h"
#include "model/params.h"
#include "model/pixel_fields.h"
#include "model/quality.h"
#include "model/scene.h"
#include "platform/frame_image.h"
#include "platform/sampled_pixels.h"
#include "render/bitmap.h"
#include "render/bitmap_fine.h"
#include "render/box.h"
#include "render/comet.h"
#include "render/planet.h"
#include "render/planet_fine.h"
#include "render/ring.h"

int32_t (&locked_ring_slots)[OBJECT_SLOTS] = scene.frame.locked_ring_slots;   // its set-up

FrameTarget frame_target(int flags)
{
    return frame_image_target(frame_width(), frame_height(), flags, T(T_PREVIEW_RGB) != 0);
}

namespace {

constexpr int PREVIEW_RING_FLAGS = RENDER_TO_DISPLAY;   // a free ring in PREVIEW: screen only

// ---- star field and background

void render_star_field(KindStep& step)
{
    paint_background(step.flags);
    if (I(I_STARS_ENABLE) != 0)
        draw_stars(step.flags);
    else if (step.mode == DRAW_EDITED_OBJECT)
        step.note = "(No stars - STARS ENABLE is OFF)";
}

// ---- planet, with the rings locked to it

// The planet's set-up, whose light is left for a later free ring's shadow test.
static PlanetSetup set_up_planet_leaving_light()
{
    const PlanetSetup planet = set_up_planet(I(I_PLANET_NUMBER), library_colour);
    last_planet = PlanetLight{planet.phase_rad, planet.lat_rad};
    return planet;
}

StepResult prepare_planet_step(KindStep& step)
{
    // F2 draws the planet alone.
    step.locked_rings =
        step.mode == DRAW_EDITED_OBJECT ? 0 : locked_rings(step.slot, locked_ring_slots);
    step.planet = set_up_planet_leaving_light();
    return STEP_DRAW;
}

// Supersampled, the pixels a planet's step may touch opened for a renderer that writes samples
// only (platform/sampled_pixels.h); the high-quality globe opens what it needs itself.
void open_for_samples(const KindStep& step, const FrameTarget& target)
{
    SampledPixels* const sampled = target.sampled;
    if (!sampled)
        return;
    long long reach[4];
    if (object_reach(KIND_PLANET, step, reach))
        sampled->open_samples(reach[0], reach[1], reach[2], reach[3]);
    else
        sampled->open_box(0, 0, sampled->width, sampled->height);
}

// The globe of the picture's quality: the specified one, or the high-quality one, on which a
// locked ring's shade falls.
void draw_globe(const KindStep& step, const FrameTarget& target, const RingShade& ring = {})
{
    const PlanetSetup& planet = step.planet;
    if (picture_quality().high) {
        // Its entry's true-colour map, when the colour map file beside the map file has one.
        const ColourMap big = planet.map_entry >= 0
                                  ? colour_map_of_entry(planet.map_entry,
                                                        map_directory_name(planet.map_entry))
                                  : ColourMap{};
        render_planet_fine(planet, big, ring, target);
    } else {
        open_for_samples(step, target);
        render_planet(planet, target);
    }
}

// The rings' far halves, the planet, then their near halves, all with the ring values the
// parameter set holds at this moment; the ring's image load means the planet is prepared again.
void render_planet_step(KindStep& step)
{
    const FrameTarget target = frame_target(step.flags);
    if (step.locked_rings > 0) {
        const RingSetup behind = set_up_ring(RING_LOCKED_BEHIND, step.planet);
        // Its shade is taken while its image is still in the map store.
        const RingShade shade = picture_quality().high ? ring_shade_of(behind) : RingShade{};
        render_ring(behind, target);   // (which makes the samples it blends itself)
        step.planet = set_up_planet_leaving_light();
        draw_globe(step, target, shade);
        render_ring(set_up_ring(RING_LOCKED_FRONT, step.planet), target);
    } else {
        draw_globe(step, target);
    }
}

void planet_debug_line(const KindStep& step, const char* name, char* line, int size, int* w, int* h)
{
    std::snprintf(line, static_cast<size_t>(size), "Planet  %s", name);
    *w = step.planet.plot_width;
    *h = step.planet.plot_height;
}

// ---- ring

StepResult prepare_ring_step(KindStep& step)
{
    // A locked ring is drawn by its planet's turn; F2 draws it free whatever it is locked to.
    if (step.mode != DRAW_EDITED_OBJECT && I(I_RING_LOCK) != 0)
        return STEP_SKIP;
    return STEP_DRAW;
}

void render_ring_step(KindStep& step)
{
    // (A preview scaled down from the FrameImage draws it there with the rest.)
    const int flags = step.mode == DRAW_PREVIEW && (step.flags & RENDER_TO_DISPLAY)
                          ? PREVIEW_RING_FLAGS
                          : step.flags;
    // A free ring reads only the light of the planet it is given.
    PlanetSetup light_of_last_planet{};
    light_of_last_planet.phase_rad = last_planet.phase_rad;
    light_of_last_planet.lat_rad = last_planet.lat_rad;
    render_ring(set_up_ring(RING_FREE, light_of_last_planet), frame_target(flags));
}

void ring_debug_line(const KindStep&, const char* name, char* line, int size, int* w, int* h)
{
    // The ring renderer keeps no plot size of its own: its set size stands in.
    std::snprintf(line, static_cast<size_t>(size), "Ring  %s", name);
    *w = I(I_RING_WIDTH);
    *h = I(I_RING_HEIGHT);
}

// ---- comet

StepResult prepare_comet_step(KindStep& step)
{
    step.comet = set_up_comet();
    return STEP_DRAW;
}

void render_comet_step(KindStep& step)
{
    render_comet(step.comet, frame_target(step.flags));
}

void comet_debug_line(const KindStep& step, const char* name, char* line, int size, int* w, int* h)
{
    std::snprintf(line, static_cast<size_t>(size), "%s %5.1fx%5.1f Scale %5.3f", name,
                  R(R_COMET_DIAMETER) * R(R_COMET_ASPECT_RATIO), R(R_COMET_DIAMETER),
                  last_placement.scale);
    *w = step.comet.wi;
    *h = step.comet.hi;
}

// ---- bitmap

StepResult prepare_bitmap_step(KindStep& step)
{
    const int loaded = load_bitmap_picture(S(S_BITMAP_FILE));
    // F2 shows nothing when the picture is refused; a frame stops.
    if (loaded != 0)
        return step.mode == DRAW_EDITED_OBJECT ? STEP_SKIP : STEP_ABORT;
    if (!picture)
        return STEP_SKIP;   // no picture has ever been loaded
    step.bitmap = set_up_bitmap(loaded_picture_view());
    return STEP_DRAW;
}

void render_bitmap_step(KindStep& step)
{
    // A supersampled picture wider than the specified renderer's 1024 columns is filtered too.
    if (picture_quality().high || (pixel_scale() > 1 && step.bitmap.sw > BITMAP_MAX_COLUMNS))
        render_bitmap_fine(step.bitmap, frame_target(step.flags));
    else
        render_bitmap(step.bitmap, frame_target(step.flags));
}

void bitmap_debug_line(const KindStep& step, const char*, char* line, int size, int* w, int* h)
{
    std::snprintf(line, static_cast<size_t>(size), "%s %dx%d Scale %5.3f", S(S_BITMAP_FILE),
                  picture_width, picture_height, step.bitmap.xs);
    *w = step.bitmap.sw_int;
    *h = step.bitmap.sh_int;
}

}  // namespace

const ObjectKindInfo object_kinds[KIND_BITMAP + 1] = {
    {nullptr, -1, PANEL_COLOUR_GRID, false, nullptr, nullptr, nullptr},   // no kind 0
    {"Star field", MENU_SKY, PANEL_COLOUR_GRID, false, nullptr, render_star_field, nullptr},
    {"Planet", MENU_PLANET, PANEL_PLANET_LIST, true, prepare_planet_step, render_planet_step,
     planet_debug_line},
    {"Ring", MENU_RING, PANEL_RING_LIST, true, prepare_ring_step, render_ring_step,
     ring_debug_line},
    {"Comet", MENU_COMET, PANEL_COLOUR_GRID, true, prepare_comet_step, render_comet_step,
     comet_debug_line},
    {"Bitmap", MENU_BITMAP, PANEL_PICTURE_LIST, true, prepare_bitmap_step, render_bitmap_step,
     bitmap_debug_line},
};
static_assert(std::size(object_kinds) == KIND_BITMAP + 1, "one row per object kind, after row 0");

// A box reaching half_w either way across and half_h up and down from (cx, cy), when it is a
// usable number of pixels.
static bool box_reach(double cx, double cy, double half_w, double half_h, long long reach[4])
{
    constexpr double FAR = 1e9;   // beyond any target
    if (!(std::fabs(cx) < FAR && std::fabs(cy) < FAR && half_w >= 0.0 && half_w < FAR &&
          half_h >= 0.0 && half_h < FAR))
        return false;
    reach[0] = static_cast<long long>(std::floor(cx - half_w));
    reach[1] = static_cast<long long>(std::floor(cy - half_h));
    reach[2] = static_cast<long long>(std::ceil(cx + half_w)) + 1;
    reach[3] = static_cast<long long>(std::ceil(cy + half_h)) + 1;
    return true;
}

// A square of `radius` about (cx, cy).
static bool square_reach(double cx, double cy, double radius, long long reach[4])
{
    return box_reach(cx, cy, radius, radius, reach);
}

bool object_reach(int kind, const KindStep& step, long long reach[4])
{
    constexpr double MARGIN = 6.0;   // pixels past the outline: a limb's cover, a half-sample shift
    const double wide = std::max(1.0, R(R_ASPECT_RATIO));   // a pixel's width, at least 1
    switch (kind) {
    case KIND_PLANET: {
        const PlanetSetup& p = step.planet;
        const double radius = 0.5 * std::max(p.eq_diam, p.diam) * std::max(1.0, p.aspect);
        double half_w = radius, half_h = radius;
        if (step.locked_rings > 0) {
            // The locked ring round it, in percent of its equatorial diameter: an ellipse as wide
            // as the ring, as tall as the view latitude makes a whole globe's ring (or as RING
            // HEIGHT makes a face map's), turned by the polar angle before a pixel's width
            // stretches it across.
            const double rw = p.eq_diam * std::fabs(static_cast<double>(I(I_RING_WIDTH))) / 100.0;
            double rh = p.full_globe ? std::fabs(std::sin(p.lat_rad)) * rw
                                     : p.eq_diam * std::fabs(static_cast<double>(I(I_RING_HEIGHT))) / 100.0;
            rh = std::max(rh, 2.0);
            const double turn = (90.0 - p.pole_deg) * DEG_TO_RAD;
            const double a = rw / 2.0, b = rh / 2.0;
            const double c = std::cos(turn), s = std::sin(turn);
            half_w = std::max(half_w, std::sqrt(a * a * c * c + b * b * s * s) * std::max(1.0, p.aspect));
            half_h = std::max(half_h, std::sqrt(a * a * s * s + b * b * c * c));
        }
        return box_reach(p.xc, p.yc, half_w + MARGIN, half_h + MARGIN, reach);
    }
    case KIND_RING:
        if (R(R_TRAVEL_DISTANCE) != 0.0 || (step.mode != DRAW_EDITED_OBJECT && I(I_RING_LOCK) != 0))
            return false;   // placed only as it is drawn (a locked ring is its planet's)
        return square_reach(I(I_RING_X_CENTRE), I(I_RING_Y_CENTRE),
                            0.5 * std::max(std::fabs(static_cast<double>(I(I_RING_WIDTH))),
                                           std::fabs(static_cast<double>(I(I_RING_HEIGHT)))) * wide +
                                MARGIN,
                            reach);
    case KIND_COMET: {
        // The comet's box: its shape's width and height, turned by the tail angle with a
        // pixel's width stretching it across, as the renderer clips it.
        const CometSetup& c = step.comet;
        constexpr double FAR = 1e9;
        if (!(c.wc < FAR && c.hc < FAR && c.aspect > 0.0 && c.aspect < FAR) ||
            !std::isfinite(c.tail_angle))
            return false;
        double half_w = 0.5 * c.wc * c.aspect, half_h = 0.5 * c.hc;
        if (c.tail_angle != 0.0) {
            long long w = 0, h = 0;
            if (turned_box(c.wc / 2.0, c.hc / 2.0, c.tail_angle, c.aspect, FAR, &w, &h))
                return false;
            half_w = 0.5 * static_cast<double>(w);
            half_h = 0.5 * static_cast<double>(h);
        }
        return box_reach(c.cx, c.cy, half_w + 1.0 + MARGIN, half_h + 1.0 + MARGIN, reach);
    }
    case KIND_BITMAP: {
        const BitmapSetup& b = step.bitmap;
        if (!(std::fabs(b.sw) < 1e9 && std::fabs(b.sh) < 1e9))
            return false;
        return square_reach(b.pos_x, b.pos_y, 0.5 * std::max(b.sw, b.sh) + MARGIN, reach);
    }
    default:
        return false;
    }
}

const ObjectKindInfo* kind_info(int kind)
{
    if (kind < KIND_STAR_FIELD || kind > KIND_BITMAP)
        return nullptr;
    return &object_kinds[kind];
}
