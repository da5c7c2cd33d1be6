// preview_rows.h -- the preview pixels of a row loop shared over threads: kept per pixel while
// the rows are drawn, then shown by the calling thread row by row, column by column, as one
// thread drawing the rows would have shown them.  The library's drawing (and its colour lookups)
// is entered from that thread only.
#pragma once

#include <cstdint>
#include <vector>

class PreviewRows {
public:
    // Pixels (x, y) with x0 <= x < x0 + w and y0 <= y < y0 + h; nothing is kept when not active.
    PreviewRows(bool active, long long x0, long long y0, long long w, long long h)
        : x0_(x0), y0_(y0), w_(active && w > 0 && h > 0 ? w : 0), h_(active && w > 0 && h > 0 ? h : 0),
          pixels_((size_t)(w_ * h_))
    {
    }

    // Keeps a pixel's colour; rows drawn by different threads touch different entries.
    void put(long long x, long long y, int r, int g, int b)
    {
        Pixel& p = pixels_[(size_t)((y - y0_) * w_ + (x - x0_))];
        p = {(uint8_t)r, (uint8_t)g, (uint8_t)b, 1};
    }

    // Calls show(x, y, r, g, b) for every kept pixel, top row first, left to right.
    template <class Show>
    void show(Show show_pixel) const
    {
        for (long long row = 0; row < h_; ++row)
            for (long long column = 0; column < w_; ++column) {
                const Pixel& p = pixels_[(size_t)(row * w_ + column)];
                if (p.kept)
                    show_pixel((int)(x0_ + column), (int)(y0_ + row), p.r, p.g, p.b);
            }
    }

private:
    struct Pixel {
        uint8_t r, g, b;   // the colour the renderer gave
        uint8_t kept;      // 1 once the pixel was drawn
    };
    long long x0_, y0_;            // frame position of the first kept pixel
    long long w_, h_;              // columns and rows kept (0 when not active)
    std::vector<Pixel> pixels_;    // row by row
};
