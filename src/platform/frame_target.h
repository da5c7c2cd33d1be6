// frame_target.h -- the one door to a frame's pixels: where a renderer writes, how it blends over
// what is there, and how its pixels are shown on the preview.  Nothing here knows the graphics
// library: the target is a block of blue, green, red bytes, the preview a set of calls, and the
// screen's colour values come from a conversion the owner of the screen hands in.
//
// A target has its own size: it is the frame (or any other image of up to 8192 x 8192 pixels a
// caller allocates, at K times the frame for a supersampled drawing), never the screen's.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

// A colour of a frame pixel, each channel 0..255.
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

// A colour already weighted by 1 - t over `under`, which keeps the weight t (0 <= t <= 1): each
// channel the weighted colour plus the truncated kept share, at most 255.  The renderers' one
// blend (FrameTarget::over applies it to a pixel of the frame; a pixel kept whole takes it too).
inline Rgb blend_weighted(Rgb under, Rgb weighted, double t)
{
    auto one = [t](int w, int u) { return std::min(255, w + static_cast<int>(t * u)); };
    return {one(weighted.r, under.r), one(weighted.g, under.g), one(weighted.b, under.b)};
}

// The screen colour value of a red, green, blue colour (0..255 each), as the screen's current
// depth and palette give it.  The owner of the screen supplies it (platform/frame_image.cpp).
using ScreenColour = int (*)(int r, int g, int b);

// Where the preview goes: the interface's screen (or a test's memory bitmap standing in for it).
// The interface sets it whenever it points its drawing somewhere, and clears it when there is
// nowhere to draw.
struct PreviewSink {
    void (*plot)(int x, int y, int colour);                     // one pixel, a screen colour value
    void (*plot_run)(int x, int y, const int* colours, int n);  // n pixels of a row from x on, as n plots
    void (*clear)();                                            // the whole preview to colour 0
    void (*text)(int x, int y, int colour, const char* text);   // a line in the current font
    int width;                                                  // size of the preview in pixels
    int height;                                                 // (its height)
};

// How a kind of drawing shows its pixels on the preview.  With PREVIEW RGB off every rule shows
// the grey (r + g + b) / 3; with it on each shows the colour, and they differ only in what they
// do with black, which on an 8-bit screen need not be the screen's colour 0.
enum class PreviewRule : uint8_t {
    AS_IS,           // the colour as it is (comet, bitmap, background fade, backdrop)
    BLACK_AS_ZERO,   // a pixel with r + g + b == 0 is colour 0, the screen's black (planet)
    DARK_AS_ZERO,    // a pixel whose grey is 0 (r + g + b < 3) is colour 0 (ring)
    BLACK_UNSHOWN,   // a pixel with r + g + b == 0 is not shown at all (stars)
};

struct SampledPixels;

struct FrameTarget {
    uint8_t* pixels = nullptr;   // the first byte of row 0: blue, green, red a pixel
    ptrdiff_t stride = 0;        // bytes from one row to the next
    int width = 0;               // pixels that may be written: 0 <= x < width, 0 <= y < height;
    int height = 0;              // both 0 for a frame walked past (nothing is drawn)
    bool to_image = true;        // RENDER_TO_IMAGE: the pixels go into the image
    const PreviewSink* preview = nullptr;   // RENDER_TO_DISPLAY: also shown here; null for none
    bool preview_in_colour = false;         // PREVIEW RGB: the preview in colour, else in grey
    ScreenColour screen_colour = nullptr;   // screen colour values for the preview
    // A supersampled frame (the pixels are its samples): its frame pixels, for a renderer that
    // writes whole pixels once (platform/sampled_pixels.h); null when not supersampled.  A
    // renderer that leaves it alone writes samples only, all of whose pixels are opened for it.
    SampledPixels* sampled = nullptr;

    // The bytes of row y (0 <= y < height).
    uint8_t* row(int y) const { return pixels + y * stride; }

    // The pixel at (x, y); no clipping (callers keep 0 <= x < width, 0 <= y < height).
    Rgb get(int x, int y) const
    {
        const uint8_t* p = row(y) + 3 * x;
        return {p[2], p[1], p[0]};
    }

    // Stores a pixel (channels 0..255); no clipping.
    void put(int x, int y, Rgb c) const
    {
        uint8_t* p = row(y) + 3 * x;
        p[0] = static_cast<uint8_t>(c.b);
        p[1] = static_cast<uint8_t>(c.g);
        p[2] = static_cast<uint8_t>(c.r);
    }

    // Stores n pixels of blue, green, red bytes from (x, y) rightward; no clipping.
    void put_bgr_run(int x, int y, const uint8_t* bgr, int n) const
    {
        std::memcpy(row(y) + 3 * x, bgr, 3 * static_cast<size_t>(n));
    }

    // A colour already weighted by 1 - t over the pixel at (x, y) (blend_weighted); nothing is
    // stored.
    Rgb over(int x, int y, Rgb weighted, double t) const { return blend_weighted(get(x, y), weighted, t); }

    // Whether the w x h pixels from (x0, y0) all hold the same bytes (a supersampled pixel's
    // samples that one blend covers alike); no clipping.
    bool alike(int x0, int y0, int w, int h) const
    {
        const uint8_t* first = row(y0) + 3 * x0;
        for (int y = y0; y < y0 + h; ++y) {
            const uint8_t* p = row(y) + 3 * x0;
            for (int x = 0; x < w; ++x, p += 3)
                if (p[0] != first[0] || p[1] != first[1] || p[2] != first[2])
                    return false;
        }
        return true;
    }

    // Stores the brighter of each channel: a light that never darkens what lies beneath it.
    // Returns the pixel as it now is.
    Rgb keep_brighter(int x, int y, Rgb c) const
    {
        uint8_t* p = row(y) + 3 * x;
        if (c.b > p[0]) p[0] = static_cast<uint8_t>(c.b);
        if (c.g > p[1]) p[1] = static_cast<uint8_t>(c.g);
        if (c.r > p[2]) p[2] = static_cast<uint8_t>(c.r);
        return {p[2], p[1], p[0]};
    }

    // The preview's screen colour of a pixel under `rule`; false when the rule does not show it.
    bool preview_colour(PreviewRule rule, Rgb c, int* colour) const
    {
        const int sum = c.r + c.g + c.b;
        if (!preview_in_colour) {
            *colour = screen_colour(sum / 3, sum / 3, sum / 3);
            return true;
        }
        switch (rule) {
        case PreviewRule::BLACK_AS_ZERO:
            *colour = sum == 0 ? 0 : screen_colour(c.r, c.g, c.b);
            return true;
        case PreviewRule::DARK_AS_ZERO:
            *colour = sum / 3 == 0 ? 0 : screen_colour(c.r, c.g, c.b);
            return true;
        case PreviewRule::BLACK_UNSHOWN:
            if (sum == 0)
                return false;
            break;
        case PreviewRule::AS_IS:
            break;
        }
        *colour = screen_colour(c.r, c.g, c.b);
        return true;
    }

    // Shows one pixel on the preview under `rule`; nothing without a preview.
    void show(int x, int y, Rgb c, PreviewRule rule) const
    {
        int value;
        if (preview && preview_colour(rule, c, &value))
            preview->plot(x, y, value);
    }
};
