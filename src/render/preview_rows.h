// preview_rows.h -- the preview pixels of a row loop shared over threads: kept per pixel while
// the rows are drawn, then shown by the calling thread row by row, left to right, each run of
// drawn pixels of a row at once.  The library's drawing (and its colour lookups) is entered from
// that thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/frame_image.h"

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

    // Shows every kept pixel on the preview in the screen colour colour_of(r, g, b) gives it, row
    // by row from the top, each run of kept pixels of a row as one run.
    template <class Colour>
    void show(Colour colour_of) const
    {
        if (!preview_sink || w_ == 0)
            return;
        std::vector<int> run;
        run.reserve((size_t)w_);
        for (long long row = 0; row < h_; ++row) {
            long long start = 0;
            for (long long column = 0; column <= w_; ++column) {
                const Pixel* p = column < w_ ? &pixels_[(size_t)(row * w_ + column)] : nullptr;
                if (p && p->kept) {
                    if (run.empty())
                        start = column;
                    run.push_back(colour_of(p->r, p->g, p->b));
                } else if (!run.empty()) {
                    preview_sink->plot_run((int)(x0_ + start), (int)(y0_ + row), run.data(),
                                           (int)run.size());
                    run.clear();
                }
            }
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
