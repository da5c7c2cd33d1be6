// scaled_preview.cpp -- a frame larger than the preview, scaled down to fit it by area average.
#include "engine/scaled_preview.h"

#include <algorithm>

#include "model/params.h"
#include "platform/frame_image.h"

bool frame_exceeds_preview()
{
    return preview_sink && frame_image &&
           (frame_width() > preview_sink->width || frame_height() > preview_sink->height);
}

ScaledSize scaled_size(int w, int h, int pw, int ph)
{
    if (w <= 0 || h <= 0 || pw <= 0 || ph <= 0)
        return {0, 0};
    if (w <= pw && h <= ph)
        return {w, h};
    // w / pw against h / ph, without division: the larger ratio binds.
    if (static_cast<long long>(w) * ph >= static_cast<long long>(h) * pw)
        return {pw, static_cast<int>(std::max(1LL, static_cast<long long>(h) * pw / w))};
    return {static_cast<int>(std::max(1LL, static_cast<long long>(w) * ph / h)), ph};
}

namespace {

// How one source pixel (or row) of a side of n is shared out over m shown ones (m <= n).  In
// units of 1/(n m) of a shown pixel's side, source pixel s covers [s m, (s + 1) m) and shown
// pixel d covers [d n, (d + 1) n); a source pixel, no longer than a shown one, falls into at
// most two.
struct Share {
    int first;        // the shown pixel the source pixel starts in
    uint32_t part;    // how much of it lies in `first`
    uint32_t rest;    // how much lies in first + 1 (0: none)
};

std::vector<Share> shares(int n, int m)
{
    std::vector<Share> out(static_cast<size_t>(n));
    for (int s = 0; s < n; ++s) {
        const long long start = static_cast<long long>(s) * m;
        const long long end = start + m;
        const int first = static_cast<int>(start / n);
        const long long boundary = static_cast<long long>(first + 1) * n;
        if (end <= boundary)
            out[static_cast<size_t>(s)] = {first, static_cast<uint32_t>(m), 0};
        else
            out[static_cast<size_t>(s)] = {first, static_cast<uint32_t>(boundary - start),
                                static_cast<uint32_t>(end - boundary)};
    }
    return out;
}

}  // namespace

std::vector<uint8_t> area_average(const uint8_t* const* rows, int w, int h, int dw, int dh)
{
    if (w <= 0 || h <= 0 || dw <= 0 || dh <= 0 || dw > w || dh > h)
        return {};
    const std::vector<Share> across = shares(w, dw);
    const std::vector<Share> down = shares(h, dh);
    const size_t shown_row = 3 * static_cast<size_t>(dw);
    // A shown pixel gathers w x h units of area in all (dw x dh source-side units of each of the
    // source pixels it covers), so sums stay below 255 w h < 2^35.
    const uint64_t whole = static_cast<uint64_t>(w) * static_cast<uint64_t>(h);
    std::vector<uint8_t> out(shown_row * static_cast<size_t>(dh));
    std::vector<uint64_t> across_sums(shown_row);
    std::vector<uint64_t> current(shown_row), next(shown_row);   // rows d and d + 1
    int current_row = 0;

    auto emit = [&](int d) {
        uint8_t* o = &out[static_cast<size_t>(d) * shown_row];
        for (size_t i = 0; i < shown_row; ++i)
            o[i] = static_cast<uint8_t>((current[i] + whole / 2) / whole);
    };
    for (int y = 0; y < h; ++y) {
        const Share& sy = down[static_cast<size_t>(y)];
        while (current_row < sy.first) {   // every source row of row current_row is in
            emit(current_row);
            std::swap(current, next);
            std::fill(next.begin(), next.end(), 0);
            ++current_row;
        }
        // The row shared out across.
        std::fill(across_sums.begin(), across_sums.end(), 0);
        const uint8_t* p = rows[y];
        for (int x = 0; x < w; ++x, p += 3) {
            const Share& sx = across[static_cast<size_t>(x)];
            uint64_t* a = &across_sums[3 * static_cast<size_t>(sx.first)];
            a[0] += static_cast<uint64_t>(p[0]) * sx.part;
            a[1] += static_cast<uint64_t>(p[1]) * sx.part;
            a[2] += static_cast<uint64_t>(p[2]) * sx.part;
            if (sx.rest) {
                a[3] += static_cast<uint64_t>(p[0]) * sx.rest;
                a[4] += static_cast<uint64_t>(p[1]) * sx.rest;
                a[5] += static_cast<uint64_t>(p[2]) * sx.rest;
            }
        }
        for (size_t i = 0; i < shown_row; ++i)
            current[i] += across_sums[i] * sy.part;
        if (sy.rest)
            for (size_t i = 0; i < shown_row; ++i)
                next[i] += across_sums[i] * sy.rest;
    }
    for (; current_row < dh; ++current_row) {
        emit(current_row);
        std::swap(current, next);
        std::fill(next.begin(), next.end(), 0);
    }
    return out;
}

void show_frame_scaled()
{
    if (!preview_sink || !frame_image)
        return;
    const int w = frame_width();
    const int h = frame_height();
    const ScaledSize size = scaled_size(w, h, preview_sink->width, preview_sink->height);
    if (size.width <= 0 || size.height <= 0)
        return;
    const std::vector<uint8_t> shown =
        area_average(frame_image->line, w, h, size.width, size.height);
    const FrameTarget frame = frame_image_target(w, h, RENDER_TO_DISPLAY, T(T_PREVIEW_RGB) != 0);
    std::vector<int> colours(static_cast<size_t>(size.width));
    for (int y = 0; y < size.height; ++y) {
        const uint8_t* p = &shown[static_cast<size_t>(y) * 3 * static_cast<size_t>(size.width)];
        for (int x = 0; x < size.width; ++x, p += 3)   // blue, green, red, as the FrameImage's
            frame.preview_colour(PreviewRule::AS_IS, {p[2], p[1], p[0]},
                                 &colours[static_cast<size_t>(x)]);
        preview_sink->plot_run(0, y, colours.data(), size.width);
    }
}
