// background.cpp -- the background fade of a star-field object: a dithered vertical band fade
// over a rectangle, or a radial fade over the whole frame, painted into the FrameImage.
#include "background.h"

#include <algorithm>
#include <cmath>

#include "model/angles.h"
#include "model/choice_values.h"
#include "model/defaults.h"
#include "model/params.h"
#include "platform/frame_image.h"

// Ordered dither of the band edges, by row mod 4 and column mod 8: 1 takes the band's new colour,
// 0 the previous band's.
static const uint8_t DITHER_4X8[4][8] = {
    {0, 0, 0, 0, 0, 0, 0, 0},
    {0, 1, 0, 0, 0, 1, 0, 0},
    {1, 0, 1, 0, 1, 0, 1, 0},
    {0, 1, 0, 1, 0, 1, 0, 1},
};
static_assert(sizeof DITHER_4X8 == 4 * 8, "the dither is 4 rows of 8 columns");


// A colour is an Rgb (platform/frame_target.h) of 0..255 a channel; a change between two colours
// is one too, of -255..255 a channel.

// Entry of the 256-colour table; an index out of range (a project file may hold anything) is held
// at the table's ends rather than read past it.
static Rgb table_colour(int index)
{
    index = std::clamp(index, 0, 255);
    return {ui_palette_rgb[index][0], ui_palette_rgb[index][1], ui_palette_rgb[index][2]};
}

// c1 + d * t per channel, truncated toward zero.
static Rgb blend(const Rgb& c1, const Rgb& d, double t)
{
    return {truncate_to_int(c1.r + d.r * t), truncate_to_int(c1.g + d.g * t),
            truncate_to_int(c1.b + d.b * t)};
}

// The fade is painted into the frame image whatever the flags.
static void put(int x, int y, const Rgb& c, const FrameTarget& target)
{
    target.put(x, y, c);
    target.show(x, y, c, PreviewRule::AS_IS);
}

// Vertical fade from c1 at row y0 to c2 at row y1, in bands of 4 rows that start at rows divisible
// by 4 (and at y0); each band's top rows mix in the previous band's colour through the dither.
static void linear_fade(int x0, int y0, int x1, int y1, int w, int h, const Rgb& c1, const Rgb& d,
                        const FrameTarget& target)
{
    const double n = static_cast<double>(y1) - y0 + 1;   // rows of the fade
    auto band_colour = [&](int i) { return blend(c1, d, (static_cast<double>(i) - y0 + 1) / n); };

    // Clip: rows and columns outside the frame are never painted.  The band state of the first
    // visible row is worked out directly instead of walking the rows above the frame.
    const int first_row = std::max(y0, 0);
    const int last_row = std::min(y1, h - 1);
    const int first_col = std::max(x0, 0);
    const int last_col = std::min(x1, w - 1);
    if (first_row > last_row || first_col > last_col)
        return;

    Rgb a = c1;   // colour of the band being painted
    Rgb b = c1;   // colour of the band above it
    if (first_row > y0) {
        // The fade starts above the frame, so row 0 starts a band; the band above it started at
        // row -4, or at y0 when that is lower down.
        a = band_colour(std::max(-4, y0));
    }

    for (int i = first_row; i <= last_row; ++i) {
        // Row set-up: a new band starts on every fourth row and on the first row.
        const int k = i % 4;
        if (k == 0 || i == y0) {   // b: the colour of the band above
            b = a;
            a = band_colour(i);
        }
        const uint8_t* pattern = DITHER_4X8[k];
        for (int j = first_col; j <= last_col; ++j)
            put(j, i, pattern[j % 8] ? a : b, target);
    }
}

// Radial fade centred on (cx, cy): c1 at the centre, c2 at radius r, and beyond it the same rate
// of change until a channel reaches 0 or 255.
static void polar_fade(int cx, int cy, double r, int w, int h, const Rgb& c1, const Rgb& d,
                       const FrameTarget& target)
{
    for (int i = 0; i < h; ++i) {
        const double dy = static_cast<double>(cy) - i;
        for (int j = 0; j < w; ++j) {
            Rgb c{0, 0, 0};
            // A zero radius has no gradient: the whole frame goes black.
            if (r > 0.0) {
                c = blend(c1, d, std::hypot(static_cast<double>(cx) - j, dy) / r);
                c = {std::clamp(c.r, 0, 255), std::clamp(c.g, 0, 255), std::clamp(c.b, 0, 255)};
            }
            put(j, i, c, target);
        }
    }
}

void paint_background(int flags)
{
    const int fade = I(I_SKY_FADE_TYPE);
    if (fade != SKY_FADE_LINEAR && fade != SKY_FADE_POLAR)
        return;
    const FrameTarget target =
        frame_image_target(frame_width(), frame_height(), flags, T(T_PREVIEW_RGB) != 0);
    const int w = target.width;
    const int h = target.height;
    int x0 = I(I_SKY_START_X), y0 = I(I_SKY_START_Y), x1 = I(I_SKY_END_X), y1 = I(I_SKY_END_Y);
    if (fade == SKY_FADE_LINEAR) {
        if (y0 == y1 || x0 == x1)
            return;
        if (x0 > x1)
            std::swap(x0, x1);
        if (y0 > y1)
            std::swap(y0, y1);
    }
    if (y1 >= h)
        y1 = h - 1;
    if (x1 >= w)
        x1 = w - 1;
    const Rgb c1 = table_colour(I(I_SKY_COLOUR_ONE));
    const Rgb c2 = table_colour(I(I_SKY_COLOUR_TWO));
    const Rgb d{c2.r - c1.r, c2.g - c1.g, c2.b - c1.b};
    if (fade == SKY_FADE_LINEAR)
        linear_fade(x0, y0, x1, y1, w, h, c1, d, target);
    else
        polar_fade(x0, y0, std::hypot(static_cast<double>(x1) - x0, static_cast<double>(y1) - y0),
                   w, h, c1, d, target);
}
