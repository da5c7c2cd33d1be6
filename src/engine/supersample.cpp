// supersample.cpp -- the objects of a frame drawn K times finer each way and averaged down.
#include "supersample.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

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
        repeat_all();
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

// Every pixel's background into its own samples (and the samples past the frame's last pixel,
// which the last pixel's own take), and kept as the background the samples came from.
void FrameSamples::repeat_all()
{
    const size_t row = static_cast<size_t>(width_) * 3;
    background.resize(row * static_cast<size_t>(height_));
    for (int y = 0; y < height_; ++y)
        std::memcpy(&background[row * static_cast<size_t>(y)], frame_image->line[y], row);
    const int k = k_, w = width_, h = height_;
    BITMAP* s = kept_samples;
    const size_t sample_row = static_cast<size_t>(s->w) * 3;
    // Each frame row once into its first sample row, then that row copied into the others.
    for_row_blocks(0, h, [=](long long first, long long end) {
        for (long long y = first; y < end; ++y) {
            const uint8_t* from = &background[row * static_cast<size_t>(y)];
            const long long sy0 = y * k;
            const long long sy_end = y == h - 1 ? s->h : sy0 + k;
            uint8_t* to = s->line[sy0];
            for (int sx = 0; sx < s->w; ++sx)
                std::memcpy(to + 3 * sx, from + 3 * std::min(sx / k, w - 1), 3);
            for (long long sy = sy0 + 1; sy < sy_end; ++sy)
                std::memcpy(s->line[sy], to, sample_row);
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

// Each pixel the mean of its K x K samples.  A pixel whose samples all still hold the background
// they were filled with keeps that background's bytes.
void FrameSamples::average_down()
{
    const int k = k_, w = width_, h = height_;
    const int total = k * k;
    const size_t row = static_cast<size_t>(w) * 3;
    const size_t block = static_cast<size_t>(k) * 3;   // a pixel's samples along a sample row
    const BITMAP* s = kept_samples;
    BITMAP* out = frame_image;
    for_row_blocks(0, h, [=](long long first, long long end) {
        // The background repeated as the samples were filled: one row of K samples a pixel.
        std::vector<uint8_t> expected(block * static_cast<size_t>(w));
        for (long long y = first; y < end; ++y) {
            const uint8_t* bg = &background[row * static_cast<size_t>(y)];
            for (int x = 0; x < w; ++x)
                for (int i = 0; i < k; ++i)
                    std::memcpy(&expected[block * static_cast<size_t>(x) + 3 * static_cast<size_t>(i)],
                                bg + 3 * x, 3);
            uint8_t* to = out->line[y];
            for (int x = 0; x < w; ++x) {
                const size_t at = block * static_cast<size_t>(x);
                bool untouched = true;
                for (int j = 0; j < k && untouched; ++j)
                    untouched = std::memcmp(s->line[y * k + j] + at, &expected[at], block) == 0;
                uint8_t* q = to + 3 * x;
                if (untouched) {
                    std::memcpy(q, bg + 3 * x, 3);
                    continue;
                }
                int sum[3] = {0, 0, 0};
                for (int j = 0; j < k; ++j) {
                    const uint8_t* p = s->line[y * k + j] + at;
                    for (int i = 0; i < k; ++i, p += 3) {
                        sum[0] += p[0];
                        sum[1] += p[1];
                        sum[2] += p[2];
                    }
                }
                for (int c = 0; c < 3; ++c)
                    q[c] = static_cast<uint8_t>((sum[c] + total / 2) / total);
            }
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
