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

// Two drawings of the frame image's samples compared as the frame would average them K x K:
// over pixels `cols` x `rows` from the top left, the largest and the summed difference of a
// channel's K x K sum (K * K is a level of the pixel's mean).
struct PixelSumDifference {
    int worst = 0;
    long long total = 0;
};
inline PixelSumDifference pixel_sum_difference(const std::vector<uint8_t>& a,
                                               const std::vector<uint8_t>& b, int k, int cols, int rows)
{
    const int row = 3 * frame_image->w;
    PixelSumDifference d;
    for (int py = 0; py < rows; ++py)
        for (int px = 0; px < cols; ++px)
            for (int ch = 0; ch < 3; ++ch) {
                int sa = 0, sb = 0;
                for (int y = py * k; y < py * k + k; ++y)
                    for (int x = px * k; x < px * k + k; ++x) {
                        sa += a[static_cast<size_t>(y * row + 3 * x + ch)];
                        sb += b[static_cast<size_t>(y * row + 3 * x + ch)];
                    }
                const int diff = sa > sb ? sa - sb : sb - sa;
                d.worst = diff > d.worst ? diff : d.worst;
                d.total += diff;
            }
    return d;
}
