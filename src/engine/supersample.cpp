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
#include "platform/file_cache.h"
#include "platform/frame_image.h"
#include "platform/report.h"
#include "platform/row_threads.h"
#include "platform/sampled_pixels.h"

namespace {

// The image of samples, kept from frame to frame while the frame's size and K stay: a fresh one
// each frame would be hundreds of megabytes made and given back again.
BITMAP* kept_samples = nullptr;

// The picture before a star field drawn over objects.
std::vector<uint8_t> before_stars;

// Each frame pixel's state and whole colour, and the rows' touched columns (platform/
// sampled_pixels.h).  A sample of a BACKGROUND pixel is left from an earlier frame and never read;
// so is a whole colour of a pixel that is not WHOLE (its memory is not cleared, nor even touched
// where no pixel is ever whole).  The background is the FrameImage itself: while objects are
// drawn into the samples it changes only where a star field drawn over them changes it, and
// then the pixels it changed are BACKGROUND again.
std::vector<uint8_t> pixel_states;
FileBytes whole_colours;
std::vector<int> touched_first, touched_end;
SampledPixels plane;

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
        sampled_frame = nullptr;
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
        // The background so far, in the FrameImage; samples are filled from it as objects
        // cover them.  Every pixel BACKGROUND: those of the last frame's touched columns are
        // cleared again (the others are), unless the frame's size changed.
        const size_t pixels = static_cast<size_t>(width_) * static_cast<size_t>(height_);
        if (pixel_states.size() == pixels && touched_first.size() == static_cast<size_t>(height_)) {
            for (int y = 0; y < height_; ++y) {
                const int first = touched_first[static_cast<size_t>(y)];
                const int end = touched_end[static_cast<size_t>(y)];
                if (first < end)
                    std::memset(&pixel_states[static_cast<size_t>(y) * static_cast<size_t>(width_) +
                                              static_cast<size_t>(first)],
                                SampledPixels::BACKGROUND, static_cast<size_t>(end - first));
            }
        } else {
            pixel_states.assign(pixels, SampledPixels::BACKGROUND);
        }
        whole_colours.resize(3 * pixels);
        touched_first.assign(static_cast<size_t>(height_), width_);
        touched_end.assign(static_cast<size_t>(height_), 0);
        plane = SampledPixels{};
        plane.k = k_;
        plane.width = width_;
        plane.height = height_;
        plane.state = pixel_states.data();
        plane.whole = whole_colours.data();
        plane.background = frame_image->line[0];
        plane.background_stride =
            frame_image->h > 1 ? frame_image->line[1] - frame_image->line[0] : static_cast<ptrdiff_t>(3 * width_);
        plane.sample_lines = kept_samples->line;
        plane.sample_width = kept_samples->w;
        plane.sample_height = kept_samples->h;
        plane.touched_first = touched_first.data();
        plane.touched_end = touched_end.data();
        samples_hold_picture_ = true;
        if (samples_cover_whole_frame)
            for (int y = 0; y < height_; ++y)
                for (int x = 0; x < width_; ++x)
                    plane.fill(x, y, plane.background_at(x, y));
    }
    saved_->params = params;
    saved_->frame = frame_image;
    frame_image = kept_samples;
    sampled_frame = &plane;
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
    sampled_frame = nullptr;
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

void FrameSamples::cover(int kind, const KindStep& step)
{
    if (!active() || kind == KIND_STAR_FIELD || !samples_hold_picture_)
        return;
    // The planet's step opens what its renderers that write samples only may touch itself
    // (the high-quality globe keeps whole pixels), and so do the comet and the high-quality
    // picture, which keep the pixels wholly inside them whole.
    const bool opens_itself = kind == KIND_PLANET || kind == KIND_COMET ||
                              (kind == KIND_BITMAP && picture_quality().high);
    if (opens_itself)
        return;
    long long reach[4];
    if (object_reach(kind, step, reach))
        plane.open_samples(reach[0], reach[1], reach[2], reach[3]);
    else
        plane.open_box(0, 0, width_, height_);
}

// The pixels a star field changed are BACKGROUND again: their background is what it left in the
// frame.
void FrameSamples::repeat_changed()
{
    const size_t row = static_cast<size_t>(width_) * 3;
    for (int y = 0; y < height_; ++y) {
        const uint8_t* now = frame_image->line[y];
        const uint8_t* was = &before_stars[row * static_cast<size_t>(y)];
        for (int x = 0; x < width_; ++x) {
            if (std::memcmp(now + 3 * x, was + 3 * x, 3) == 0)
                continue;
            const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
            pixel_states[at] = SampledPixels::BACKGROUND;
            if (samples_cover_whole_frame)
                plane.fill(x, y, now + 3 * x);
        }
    }
}

// Pixels x0 to x1 of a row, each the mean of its K x K samples (K sample rows from `lines`), or
// its whole colour; a BACKGROUND pixel is left as the frame holds it (averaged from its samples
// too for the whole-frame check, BackgroundSampled, which filled them).  K is a constant so that
// the loops over a pixel's samples unroll.
namespace {
template <int K, bool BackgroundSampled>
void average_span(const uint8_t* const* lines, const uint8_t* state, const uint8_t* whole,
                  uint8_t* to, int x0, int x1)
{
    constexpr int total = K * K;
    for (int x = x0; x < x1; ++x) {
        if (!BackgroundSampled && state[x] == SampledPixels::BACKGROUND)
            continue;
        uint8_t* q = to + 3 * x;
        if (state[x] == SampledPixels::WHOLE) {
            std::memcpy(q, whole + 3 * x, 3);
            continue;
        }
        const size_t at = static_cast<size_t>(K) * 3 * static_cast<size_t>(x);
        int sum[3] = {0, 0, 0};
        for (int j = 0; j < K; ++j) {
            const uint8_t* p = lines[j] + at;
            for (int i = 0; i < K; ++i, p += 3) {
                sum[0] += p[0];
                sum[1] += p[1];
                sum[2] += p[2];
            }
        }
        for (int c = 0; c < 3; ++c)
            q[c] = static_cast<uint8_t>((sum[c] + total / 2) / total);
    }
}
}  // namespace

// Each pixel the mean of its K x K samples, or its whole colour.  A BACKGROUND pixel keeps the
// background the frame holds (the mean of samples all alike is their colour, byte for byte).
void FrameSamples::average_down()
{
    const int k = k_, h = height_, w = width_;
    const BITMAP* s = kept_samples;
    BITMAP* out = frame_image;
    using Average = void (*)(const uint8_t* const*, const uint8_t*, const uint8_t*, uint8_t*, int, int);
    const bool all_columns = samples_cover_whole_frame;
    const Average average =
        all_columns ? (k == 2 ? average_span<2, true> : k == 3 ? average_span<3, true> : average_span<4, true>)
                    : (k == 2 ? average_span<2, false> : k == 3 ? average_span<3, false> : average_span<4, false>);
    for_row_blocks(0, h, [=](long long first, long long end) {
        for (long long y = first; y < end; ++y) {
            const size_t at = static_cast<size_t>(y) * static_cast<size_t>(w);
            const uint8_t* lines[ANTIALIAS_MAX];
            for (int j = 0; j < k; ++j)
                lines[j] = s->line[y * k + j];
            average(lines, &pixel_states[at], &whole_colours[3 * at], out->line[y],
                    all_columns ? 0 : touched_first[static_cast<size_t>(y)],
                    all_columns ? w : touched_end[static_cast<size_t>(y)]);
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
