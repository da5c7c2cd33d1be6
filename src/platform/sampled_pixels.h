// sampled_pixels.h -- a frame drawn K x K samples a pixel, seen a frame pixel at a time.
//
// Most pixels an object covers lie wholly inside it: all their samples would take one colour.
// Such a pixel is kept once, as a WHOLE pixel (one colour beside the samples), and its samples
// are made only when something later draws a part of it.  So each frame pixel is in one of
// three states:
//
// - BACKGROUND: its samples were never made; they are all the background's colour (and the frame
//   itself holds that colour),
// - WHOLE: all its samples are its whole colour; the samples themselves are not made,
// - SAMPLES: its samples in the sample image hold its picture.
//
// A renderer that knows this (FrameTarget::sampled is set) writes a whole pixel with put_whole
// and calls open before it writes or blends single samples of a pixel.  A renderer that writes
// samples only has every pixel it may touch opened before it draws.  Frame pixel x owns samples
// K x to K x + K - 1; the last column and the last row also own the samples past the frame's
// edge (the sample image is a little larger than K times the frame).
//
// Rows are independent: a row loop shared over threads (platform/row_threads.h) may call these
// for the pixels of its own frame rows.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/frame_target.h"

struct SampledPixels {
    enum : uint8_t { BACKGROUND = 0, WHOLE = 1, SAMPLES = 2 };

    int k = 1;                              // samples a pixel each way
    int width = 0, height = 0;              // frame pixels
    uint8_t* state = nullptr;               // a pixel's state, width a row
    uint8_t* whole = nullptr;               // blue, green, red a pixel: a WHOLE pixel's colour
    const uint8_t* background = nullptr;    // blue, green, red a pixel: the background, rows
    ptrdiff_t background_stride = 0;        // background_stride bytes apart
    uint8_t* const* sample_lines = nullptr; // the sample image's rows
    int sample_width = 0, sample_height = 0;
    // Per frame row, the columns [first, end) outside which every pixel is BACKGROUND.
    int* touched_first = nullptr;
    int* touched_end = nullptr;

    // The frame pixel that owns sample column sx (row sy), for samples inside the sample image.
    int pixel_x(long long sx) const { return sx / k < width ? static_cast<int>(sx / k) : width - 1; }
    int pixel_y(long long sy) const { return sy / k < height ? static_cast<int>(sy / k) : height - 1; }

    // The pixel's state as a renderer sees it: a pixel whose samples are made but all hold one
    // colour counts as WHOLE, since blending over it once is blending over each of them.  So
    // what is drawn does not hang on which pixels were opened before (all of them, or only
    // those that needed it).
    uint8_t state_at(int x, int y) const
    {
        const uint8_t raw = state[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
        Rgb c;
        return raw == SAMPLES && samples_alike(x, y, &c) ? static_cast<uint8_t>(WHOLE) : raw;
    }

    // The colour a pixel shows now: its whole colour, its background, or the mean of its samples
    // (as the frame will be averaged down).
    Rgb colour(int x, int y) const;

    // Whether pixel (x, y) is one colour (BACKGROUND, WHOLE, or SAMPLES all alike), and which:
    // whether a pixel's samples were made or not, a renderer that draws over one colour draws the
    // same.
    bool uniform(int x, int y, Rgb* c) const
    {
        const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
        if (state[at] == SAMPLES)
            return samples_alike(x, y, c);
        const uint8_t* p = state[at] == WHOLE ? whole + 3 * at : background_at(x, y);
        *c = {p[2], p[1], p[0]};
        return true;
    }

    // Whether the K x K samples pixel (x, y) averages down all hold one colour, and which.
    bool samples_alike(int x, int y, Rgb* c) const
    {
        const uint8_t* first = sample_lines[y * k] + 3 * static_cast<size_t>(x) * static_cast<size_t>(k);
        for (int j = 0; j < k; ++j) {
            const uint8_t* p = sample_lines[y * k + j] + 3 * static_cast<size_t>(x) * static_cast<size_t>(k);
            for (int i = 0; i < k; ++i, p += 3)
                if (p[0] != first[0] || p[1] != first[1] || p[2] != first[2])
                    return false;
        }
        *c = {first[2], first[1], first[0]};
        return true;
    }

    // Pixel (x, y) wholly of colour c (channels 0..255), whatever it held.
    void put_whole(int x, int y, Rgb c)
    {
        const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
        state[at] = WHOLE;
        uint8_t* p = whole + 3 * at;
        p[0] = static_cast<uint8_t>(c.b);
        p[1] = static_cast<uint8_t>(c.g);
        p[2] = static_cast<uint8_t>(c.r);
        touch(x, y);
    }

    // Makes the samples of pixel (x, y) hold its picture (from its whole colour or its
    // background) unless they do; then they may be written and blended one by one.
    void open(int x, int y)
    {
        const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
        if (state[at] == SAMPLES)
            return;
        fill(x, y, state[at] == WHOLE ? whole + 3 * at : background_at(x, y));
        state[at] = SAMPLES;
        touch(x, y);
    }

    // Opens pixels x0 to x1 (end excluded) of row y.
    void open_span(int y, int x0, int x1);

    // Opens the pixels x0 to x1 of rows y0 to y1 (ends excluded, held within the frame), the rows
    // shared over threads.
    void open_box(int x0, int y0, int x1, int y1);

    // Opens the pixels that own the samples of columns sx0 to sx1 and rows sy0 to sy1 (ends
    // excluded), and one pixel more on each side: what a renderer that writes samples may touch.
    void open_samples(long long sx0, long long sy0, long long sx1, long long sy1);

    // Sets every sample of pixel (x, y) to the colour at `bgr` (its state is left).
    void fill(int x, int y, const uint8_t* bgr);

    // The background's colour at pixel (x, y).
    const uint8_t* background_at(int x, int y) const
    {
        return background + static_cast<ptrdiff_t>(y) * background_stride + 3 * static_cast<ptrdiff_t>(x);
    }

private:
    void touch(int x, int y)
    {
        if (x < touched_first[y])
            touched_first[y] = x;
        if (x >= touched_end[y])
            touched_end[y] = x + 1;
    }
};

// The colours of a pixel's K x K samples added up, and their mean as the frame's averaging
// rounds it: a renderer that works out every sample of a pixel over one colour can store the
// pixel they average down to as a whole pixel.
struct SampleSum {
    int r = 0, g = 0, b = 0, n = 0;
    void add(Rgb c)
    {
        r += c.r;
        g += c.g;
        b += c.b;
        ++n;
    }
    Rgb mean() const { return {(r + n / 2) / n, (g + n / 2) / n, (b + n / 2) / n}; }
};

// The supersampled frame objects are drawing into just now, or null (set by the frame driver;
// frame_image_target hands it to the renderers' targets).
extern SampledPixels* sampled_frame;
