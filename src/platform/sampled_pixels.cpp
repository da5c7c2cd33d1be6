// sampled_pixels.cpp -- the frame pixels of a supersampled frame: whole pixels and their samples.
#include "sampled_pixels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/row_threads.h"

// Turns whole or background pixels into real samples before a renderer draws on part of them, and
// averages samples back into one colour. Sample ranges are widened to a pixel box, the box is
// split into rows over threads, and each pixel is opened at most once, so samples already drawn
// survive.
SampledPixels* sampled_frame = nullptr;

void SampledPixels::fill(int x, int y, const uint8_t* bgr)
{
    // The last column and row run to the sample image's edge: with k = 3, width 100 and
    // sample_width 302, pixel 99 fills columns 297 to 301.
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

void SampledPixels::open_box(int x0, int y0, int x1, int y1)
{
    x0 = std::clamp(x0, 0, width);
    x1 = std::clamp(x1, 0, width);
    y0 = std::clamp(y0, 0, height);
    y1 = std::clamp(y1, 0, height);
    if (x1 <= x0 || y1 <= y0)
        return;
    // Threads never meet here, since opening a pixel changes only its own samples, its state and
    // its row's touched range.
    for_row_blocks(y0, y1, [this, x0, x1](long long first, long long end) {
        for (long long y = first; y < end; ++y)
            open_span(static_cast<int>(y), x0, x1);
    });
}

void SampledPixels::open_samples(long long sx0, long long sy0, long long sx1, long long sy1)
{
    // Samples to pixels, rounded outwards (in doubles: a reach may lie a billion samples out).
    const double kk = k;
    // Clamped while still a double, so the cast to int cannot overflow. With k = 4, samples 8 to
    // 12 give pixels 1 to 4, end excluded: the owner, 2, and one each side.
    auto low = [kk](long long sample, int size) {
        return static_cast<int>(std::clamp(std::floor(static_cast<double>(sample) / kk) - 1.0, 0.0,
                                           static_cast<double>(size)));
    };
    auto high = [kk](long long sample, int size) {
        return static_cast<int>(std::clamp(std::ceil(static_cast<double>(sample) / kk) + 1.0, 0.0,
                                           static_cast<double>(size)));
    };
    open_box(low(sx0, width), low(sy0, height), high(sx1, width), high(sy1, height));
}

Rgb SampledPixels::colour(int x, int y) const
{
    const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
    if (state[at] != SAMPLES) {
        const uint8_t* p = state[at] == WHOLE ? whole + 3 * at : background_at(x, y);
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
    // Adding total / 2 rounds to nearest: for k = 2, a sum of 10 gives 12 / 4 = 3.
    return {(sum[2] + total / 2) / total, (sum[1] + total / 2) / total, (sum[0] + total / 2) / total};
}
