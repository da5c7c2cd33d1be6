// frame_pixels.h -- the frame image as the tests read and prime it: one pixel as red, green and
// blue, the whole image painted one colour, and its bytes for before-and-after comparisons.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "engine/frame.h"
#include "engine/object_kinds.h"

// A pixel is the frame target's Rgb (platform/frame_target.h): red, green, blue 0..255.
inline std::ostream& operator<<(std::ostream& os, const Rgb& c)
{
    return os << "(" << c.r << "," << c.g << "," << c.b << ")";
}

// The frame image's pixel (x, y); the image holds blue, green, red.
inline Rgb frame_at(int x, int y)
{
    const uint8_t* p = frame_image->line[y] + 3 * x;
    return {p[2], p[1], p[0]};
}

// Paints the whole frame image one colour.
inline void fill_frame(Rgb c)
{
    for (int y = 0; y < frame_image->h; ++y)
        for (int x = 0; x < frame_image->w; ++x)
            plot_frame_pixel(x, y, c.r, c.g, c.b);
}

// Every byte of the frame image, row after row.
inline std::vector<uint8_t> frame_bytes()
{
    std::vector<uint8_t> out;
    for (int y = 0; y < frame_image->h; ++y)
        out.insert(out.end(), frame_image->line[y], frame_image->line[y] + 3 * frame_image->w);
    return out;
}
