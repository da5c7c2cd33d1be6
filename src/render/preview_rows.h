// preview_rows.h -- the preview pixels of a row loop shared over threads: kept per pixel while
// the rows are drawn, then shown by the calling thread row by row, left to right, each run of
// drawn pixels of a row at once.  The screen (and its colour lookups) is entered from that thread
// only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/frame_target.h"

class PreviewRows {
public:
    // Pixels (x, y) with x0 <= x < x0 + w and y0 <= y < y0 + h; nothing is kept when the target
    // has no preview.
    PreviewRows(const FrameTarget& target, long long x0, long long y0, long long w, long long h)
        : target_(target), x0_(x0), y0_(y0),
          w_(target.preview && w > 0 && h > 0 ? w : 0), h_(target.preview && w > 0 && h > 0 ? h : 0),
          pixels_(static_cast<size_t>(w_ * h_))
    {
    }

    // Keeps a pixel's colour (nothing without a preview); rows drawn by different threads touch
    // different entries.
    void put(long long x, long long y, Rgb c)
    {
        if (w_ == 0)
            return;
        Pixel& p = pixels_[static_cast<size_t>((y - y0_) * w_ + (x - x0_))];
        p = {static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g), static_cast<uint8_t>(c.b), 1};
    }

    // Shows every kept pixel on the preview in the screen colour `rule` gives it, row by row from
    // the top, each run of kept (and shown) pixels of a row as one run.
    void show(PreviewRule rule) const
    {
        if (!target_.preview || w_ == 0)
            return;
        std::vector<int> run;
        run.reserve(static_cast<size_t>(w_));
        for (long long row = 0; row < h_; ++row) {
            long long start = 0;
            for (long long column = 0; column <= w_; ++column) {
                const Pixel* p =
                    column < w_ ? &pixels_[static_cast<size_t>(row * w_ + column)] : nullptr;
                int colour = 0;
                if (p && p->kept && target_.preview_colour(rule, {p->r, p->g, p->b}, &colour)) {
                    if (run.empty())
                        start = column;
                    run.push_back(colour);
                } else if (!run.empty()) {
                    target_.preview->plot_run(static_cast<int>(x0_ + start),
                                              static_cast<int>(y0_ + row), run.data(),
                                              static_cast<int>(run.size()));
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
    const FrameTarget& target_;    // where the pixels are shown
    long long x0_, y0_;            // frame position of the first kept pixel
    long long w_, h_;              // columns and rows kept (0 when not active)
    std::vector<Pixel> pixels_;    // row by row
};
