// supersample.cpp -- the objects of a frame drawn K times finer each way and averaged down.
#include "supersample.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/object_kinds.h"
#include "engine/scaled_preview.h"
#include "model/object_record.h"
#include "model/params.h"
#include "model/pixel_fields.h"
#include "model/quality.h"
#include "platform/frame_image.h"
#include "platform/report.h"
#include "platform/row_threads.h"

namespace {

// The image of samples, kept from frame to frame while the frame's size and K stay: a fresh one
// each frame would be hundreds of megabytes made and given back again.
BITMAP* kept_samples = nullptr;

// The background each pixel's samples were filled with (blue, green, red, row after row), and
// the picture before a star field drawn over objects.
std::vector<uint8_t> background;
std::vector<uint8_t> before_stars;

// The pixels of each row whose samples hold the picture (filled from the background, then drawn
// over): a few spans of columns, apart and in order, so that the sky between two objects on a row
// is neither filled nor averaged.  Every other sample is left from an earlier frame and never
// read.
struct CoveredRow {
    static constexpr int SPANS_MAX = 4;   // spans a row keeps apart; more are joined
    int count = 0;
    int first[SPANS_MAX] = {}, end[SPANS_MAX] = {};
};
std::vector<CoveredRow> covered;

BITMAP* samples_of_size(int w, int h)
{
    if (kept_samples && kept_samples->w == w && kept_samples->h == h)
        return kept_samples;
    if (kept_samples) {
        destroy_bitmap(kept_samples);   // first, so that the old and the new are never both held
        kept_samples = nullptr;
    }
    kept_samples = create_bitmap_ex(24, w, h);
    return kept_samples;
}

}  // namespace

bool samples_cover_whole_frame = false;

struct FrameSamples::Saved {
    ParameterSet params;   // the parameter set as the object's record left it
    BITMAP* frame;         // the FrameImage
};

int fitting_antialias(int wanted, int width, int height)
{
    int k = std::clamp(wanted, 1, ANTIALIAS_MAX);
    while (k > 1 && static_cast<long long>(samples_frame_size(width, k)) *
                            samples_frame_size(height, k) > SAMPLES_MAX)
        --k;
    return k;
}

FrameSamples::FrameSamples(int flags, bool inactive) : flags_(flags)
{
    if (inactive || !frame_image)
        return;
    width_ = frame_width();
    height_ = frame_height();
    if (width_ <= 0 || height_ <= 0)
        return;
    const int k = fitting_antialias(picture_quality().antialias, width_, height_);
    if (k <= 1)
        return;
    if (!samples_of_size(samples_frame_size(width_, k), samples_frame_size(height_, k))) {
        char text[96];
        std::snprintf(text, sizeof text, "Not enough memory for a %dx%d frame!",
                      samples_frame_size(width_, k), samples_frame_size(height_, k));
        error_box(text);
        status_ = -1;
        return;
    }
    k_ = k;
    saved_ = new Saved;
}

FrameSamples::~FrameSamples()
{
    // A frame given up inside an object (a picture refused) still leaves the frame as it was.
    if (drawn_kind_ != 0 && drawn_kind_ != KIND_STAR_FIELD) {
        params = saved_->params;
        frame_image = saved_->frame;
        end_pixel_scaling();
    }
    delete saved_;
}

int FrameSamples::before(int kind, int flags)
{
    if (!active())
        return flags;
    drawn_kind_ = kind;
    if (kind == KIND_STAR_FIELD) {
        if (samples_hold_picture_) {
            // Drawn over the picture so far: the pixels it changes are taken into the samples.
            average_down();
            const size_t row = static_cast<size_t>(width_) * 3;
            before_stars.resize(row * static_cast<size_t>(height_));
            for (int y = 0; y < height_; ++y)
                std::memcpy(&before_stars[row * static_cast<size_t>(y)], frame_image->line[y], row);
        }
        return flags;
    }
    if (!samples_hold_picture_) {
        // The background so far; samples are filled from it as objects cover them.
        const size_t row = static_cast<size_t>(width_) * 3;
        background.resize(row * static_cast<size_t>(height_));
        for (int y = 0; y < height_; ++y)
            std::memcpy(&background[row * static_cast<size_t>(y)], frame_image->line[y], row);
        covered.assign(static_cast<size_t>(height_), CoveredRow{});
        samples_hold_picture_ = true;
    }
    saved_->params = params;
    saved_->frame = frame_image;
    frame_image = kept_samples;
    scale_pixel_fields(kind, k_);
    // Into the samples only: the screen shows the frame averaged down after the object.
    return (flags | RENDER_TO_IMAGE) & ~RENDER_TO_DISPLAY;
}

void FrameSamples::after(int kind)
{
    if (!active() || drawn_kind_ == 0)
        return;
    drawn_kind_ = 0;
    if (kind == KIND_STAR_FIELD) {
        if (samples_hold_picture_)
            repeat_changed();
        return;
    }
    params = saved_->params;
    frame_image = saved_->frame;
    end_pixel_scaling();
    if ((flags_ & RENDER_TO_DISPLAY) && preview_sink) {
        average_down();
        show();
    }
}

void FrameSamples::finish()
{
    if (active() && samples_hold_picture_)
        average_down();
}

// Pixels x0 to x1 of row y: their background into their own samples (the last column's and the
// last row's also into the samples past the frame's edge).
void FrameSamples::repeat_span(int y, int x0, int x1)
{
    if (x1 <= x0)
        return;
    const int k = k_, w = width_;
    BITMAP* s = kept_samples;
    const uint8_t* from = &background[static_cast<size_t>(w) * 3 * static_cast<size_t>(y)];
    const int sx0 = x0 * k;
    const int sx1 = x1 == w ? s->w : x1 * k;
    const int sy0 = y * k;
    const int sy1 = y == height_ - 1 ? s->h : sy0 + k;
    uint8_t* first = s->line[sy0];
    for (int sx = sx0; sx < sx1; ++sx)
        std::memcpy(first + 3 * sx, from + 3 * std::min(sx / k, w - 1), 3);
    for (int sy = sy0 + 1; sy < sy1; ++sy)
        std::memcpy(s->line[sy] + 3 * sx0, first + 3 * sx0, 3 * static_cast<size_t>(sx1 - sx0));
}

// Pixels x0 to x1 of row y into its covered spans: what the spans it reaches or touches leave
// between them is filled and they become one; past the spans a row keeps, the two closest join.
void FrameSamples::cover_span(int y, int x0, int x1)
{
    if (x1 <= x0)
        return;
    CoveredRow& row = covered[static_cast<size_t>(y)];
    int i = 0;
    while (i < row.count && row.end[i] < x0)
        ++i;
    int j = i;
    int n0 = x0, n1 = x1;
    if (j < row.count && row.first[j] < n0)
        n0 = row.first[j];
    int filled = n0;   // the new span is filled up to here
    for (; j < row.count && row.first[j] <= x1; ++j) {
        repeat_span(y, filled, row.first[j]);
        filled = std::max(filled, row.end[j]);
        n1 = std::max(n1, row.end[j]);
    }
    repeat_span(y, filled, n1);
    // Spans i to j - 1 are now [n0, n1).
    int first[CoveredRow::SPANS_MAX + 1], end[CoveredRow::SPANS_MAX + 1];
    int n = 0;
    for (int m = 0; m < i; ++m, ++n)
        first[n] = row.first[m], end[n] = row.end[m];
    first[n] = n0, end[n] = n1, ++n;
    for (int m = j; m < row.count; ++m, ++n)
        first[n] = row.first[m], end[n] = row.end[m];
    if (n > CoveredRow::SPANS_MAX) {
        int closest = 0;
        for (int m = 1; m + 1 < n; ++m)
            if (first[m + 1] - end[m] < first[closest + 1] - end[closest])
                closest = m;
        repeat_span(y, end[closest], first[closest + 1]);
        end[closest] = end[closest + 1];
        for (int m = closest + 1; m + 1 < n; ++m)
            first[m] = first[m + 1], end[m] = end[m + 1];
        --n;
    }
    row.count = n;
    for (int m = 0; m < n; ++m)
        row.first[m] = first[m], row.end[m] = end[m];
}

void FrameSamples::cover(int kind, const KindStep& step)
{
    if (!active() || kind == KIND_STAR_FIELD || !samples_hold_picture_)
        return;
    // The pixels of the samples it may touch, one more on each side.
    int x0 = 0, y0 = 0, x1 = width_, y1 = height_;
    long long reach[4];
    if (!samples_cover_whole_frame && object_reach(kind, step, reach)) {
        // Samples to pixels, rounded outwards (the reach is within a billion either way).
        const double k = k_;
        auto low = [k](long long sample, int size) {
            return static_cast<int>(std::clamp(std::floor(static_cast<double>(sample) / k) - 1.0, 0.0,
                                               static_cast<double>(size)));
        };
        auto high = [k](long long sample, int size) {
            return static_cast<int>(std::clamp(std::ceil(static_cast<double>(sample) / k) + 1.0, 0.0,
                                               static_cast<double>(size)));
        };
        x0 = low(reach[0], width_);
        y0 = low(reach[1], height_);
        x1 = high(reach[2], width_);
        y1 = high(reach[3], height_);
    }
    const int kx0 = x0, kx1 = x1;
    for_row_blocks(y0, y1, [=, this](long long first, long long end) {
        for (long long yy = first; yy < end; ++yy) {
            const int y = static_cast<int>(yy);
            cover_span(y, kx0, kx1);
        }
    });
}

// The pixels a star field changed, into their own samples and the background.
void FrameSamples::repeat_changed()
{
    const size_t row = static_cast<size_t>(width_) * 3;
    BITMAP* s = kept_samples;
    for (int y = 0; y < height_; ++y) {
        const uint8_t* now = frame_image->line[y];
        const uint8_t* was = &before_stars[row * static_cast<size_t>(y)];
        const int sy_end = y == height_ - 1 ? s->h : (y + 1) * k_;
        for (int x = 0; x < width_; ++x) {
            if (std::memcmp(now + 3 * x, was + 3 * x, 3) == 0)
                continue;
            std::memcpy(&background[row * static_cast<size_t>(y) + 3 * static_cast<size_t>(x)],
                        now + 3 * x, 3);
            const int sx_end = x == width_ - 1 ? s->w : (x + 1) * k_;
            for (int sy = y * k_; sy < sy_end; ++sy)
                for (int sx = x * k_; sx < sx_end; ++sx)
                    std::memcpy(s->line[sy] + 3 * sx, now + 3 * x, 3);
        }
    }
}

// Pixels x0 to x1 of a row, each the mean of its K x K samples (K sample rows from `lines`); a
// pixel whose samples all still hold the background `bg` they were filled with keeps its bytes.
// K is a constant so that the loops over a pixel's samples unroll.
namespace {
template <int K>
void average_span(const uint8_t* const* lines, const uint8_t* bg, uint8_t* to, int x0, int x1)
{
    constexpr int total = K * K;
    for (int x = x0; x < x1; ++x) {
        const size_t at = static_cast<size_t>(K) * 3 * static_cast<size_t>(x);
        const uint8_t* b = bg + 3 * x;
        int sum[3] = {0, 0, 0};
        int changed = 0;   // any sample's bytes other than the background's
        for (int j = 0; j < K; ++j) {
            const uint8_t* p = lines[j] + at;
            for (int i = 0; i < K; ++i, p += 3) {
                sum[0] += p[0];
                sum[1] += p[1];
                sum[2] += p[2];
                changed |= (p[0] ^ b[0]) | (p[1] ^ b[1]) | (p[2] ^ b[2]);
            }
        }
        uint8_t* q = to + 3 * x;
        if (!changed) {
            std::memcpy(q, b, 3);
            continue;
        }
        for (int c = 0; c < 3; ++c)
            q[c] = static_cast<uint8_t>((sum[c] + total / 2) / total);
    }
}
}  // namespace

// Each pixel the mean of its K x K samples.  A pixel whose samples all still hold the background
// they were filled with keeps that background's bytes.
void FrameSamples::average_down()
{
    const int k = k_, h = height_;
    const size_t row = static_cast<size_t>(width_) * 3;
    const BITMAP* s = kept_samples;
    BITMAP* out = frame_image;
    void (*const average)(const uint8_t* const*, const uint8_t*, uint8_t*, int, int) =
        k == 2 ? average_span<2> : k == 3 ? average_span<3> : average_span<4>;
    for_row_blocks(0, h, [=](long long first, long long end) {
        for (long long y = first; y < end; ++y) {
            const uint8_t* bg = &background[row * static_cast<size_t>(y)];
            // Outside the covered spans no object drew: the frame holds the background there.
            const CoveredRow& spans = covered[static_cast<size_t>(y)];
            const uint8_t* lines[ANTIALIAS_MAX];
            for (int j = 0; j < k; ++j)
                lines[j] = s->line[y * k + j];
            for (int span = 0; span < spans.count; ++span)
                average(lines, bg, out->line[y], spans.first[span], spans.end[span]);
        }
    });
}

// The frame so far on the preview, pixel for pixel (a frame larger than the preview is shown
// scaled by the frame driver after each object).
void FrameSamples::show()
{
    if (!preview_sink || frame_exceeds_preview())
        return;
    const FrameTarget frame =
        frame_image_target(width_, height_, RENDER_TO_DISPLAY, T(T_PREVIEW_RGB) != 0);
    std::vector<int> colours(static_cast<size_t>(width_));
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x)
            frame.preview_colour(PreviewRule::BLACK_AS_ZERO, frame.get(x, y),
                                 &colours[static_cast<size_t>(x)]);
        preview_sink->plot_run(0, y, colours.data(), width_);
    }
}
