// sampled_pixels.cpp -- the frame pixels of a supersampled frame: whole pixels and their samples.
#include "sampled_pixels.h"

#include <cstring>

SampledPixels* sampled_frame = nullptr;

void SampledPixels::fill(int x, int y, const uint8_t* bgr)
{
    const int sx0 = x * k, sx1 = x == width - 1 ? sample_width : sx0 + k;
    const int sy0 = y * k, sy1 = y == height - 1 ? sample_height : sy0 + k;
    for (int sy = sy0; sy < sy1; ++sy) {
        uint8_t* p = sample_lines[sy] + 3 * static_cast<size_t>(sx0);
        for (int sx = sx0; sx < sx1; ++sx, p += 3)
            std::memcpy(p, bgr, 3);
    }
}

void SampledPixels::open_span(int y, int x0, int x1)
{
    for (int x = x0; x < x1; ++x)
        open(x, y);
}

Rgb SampledPixels::colour(int x, int y) const
{
    const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
    if (state[at] != SAMPLES) {
        const uint8_t* p = (state[at] == WHOLE ? whole : background) + 3 * at;
        return {p[2], p[1], p[0]};
    }
    const int total = k * k;
    int sum[3] = {0, 0, 0};
    for (int j = 0; j < k; ++j) {
        const uint8_t* p = sample_lines[y * k + j] + 3 * static_cast<size_t>(x) * static_cast<size_t>(k);
        for (int i = 0; i < k; ++i, p += 3)
            for (int c = 0; c < 3; ++c)
                sum[c] += p[c];
    }
    return {(sum[2] + total / 2) / total, (sum[1] + total / 2) / total, (sum[0] + total / 2) / total};
}
