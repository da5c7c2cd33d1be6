// platform_sampled_pixels_test.cpp -- the frame pixels of a supersampled frame: opening makes a
// pixel's own samples (the last column's and row's past the frame's edge too) from its whole
// colour or its background, a pixel of one colour is seen whole whatever its state, and a box
// of samples opens the pixels owning them and one more each side, held within the frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/sampled_pixels.h"

namespace {

constexpr uint8_t UNTOUCHED = 0xEE;   // what a sample holds until something writes it

// A frame of w x h pixels at K samples a pixel, its sample image a few samples larger each way
// (as the frame's is), every pixel BACKGROUND with a colour of its own.
struct Frame {
    int k, w, h, sw, sh;
    std::vector<uint8_t> state, whole, background, samples;
    std::vector<uint8_t*> lines;
    std::vector<int> first, end;
    SampledPixels pixels;

    Frame(int k_, int w_, int h_, int extra)
        : k(k_), w(w_), h(h_), sw(w_ * k_ + extra), sh(h_ * k_ + extra),
          state(static_cast<size_t>(w * h), SampledPixels::BACKGROUND),
          whole(static_cast<size_t>(3 * w * h), 0), background(static_cast<size_t>(3 * w * h)),
          samples(static_cast<size_t>(3 * sw * sh), UNTOUCHED), first(static_cast<size_t>(h), w),
          end(static_cast<size_t>(h), 0)
    {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Rgb c = background_of(x, y);
                uint8_t* p = &background[static_cast<size_t>(3 * (y * w + x))];
                p[0] = static_cast<uint8_t>(c.b);
                p[1] = static_cast<uint8_t>(c.g);
                p[2] = static_cast<uint8_t>(c.r);
            }
        for (int y = 0; y < sh; ++y)
            lines.push_back(&samples[static_cast<size_t>(3 * sw * y)]);
        pixels.k = k;
        pixels.width = w;
        pixels.height = h;
        pixels.state = state.data();
        pixels.whole = whole.data();
        pixels.background = background.data();
        pixels.background_stride = 3 * w;
        pixels.sample_lines = lines.data();
        pixels.sample_width = sw;
        pixels.sample_height = sh;
        pixels.touched_first = first.data();
        pixels.touched_end = end.data();
    }
    static Rgb background_of(int x, int y) { return {10 + x, 20 + y, 30 + x + y}; }
    Rgb sample(int sx, int sy) const
    {
        const uint8_t* p = lines[static_cast<size_t>(sy)] + 3 * sx;
        return {p[2], p[1], p[0]};
    }
    void set_sample(int sx, int sy, Rgb c)
    {
        uint8_t* p = lines[static_cast<size_t>(sy)] + 3 * sx;
        p[0] = static_cast<uint8_t>(c.b);
        p[1] = static_cast<uint8_t>(c.g);
        p[2] = static_cast<uint8_t>(c.r);
    }
};

const Rgb NOT_WRITTEN{UNTOUCHED, UNTOUCHED, UNTOUCHED};

TEST(SampledPixels, OpeningMakesThePixelsOwnSamplesAndTheEdgesSamplesPastTheFrame)
{
    Frame f(2, 3, 2, 3);   // 3 x 2 pixels, samples 9 x 7: the last column and row own 5 each way
    const Rgb red{200, 10, 10};
    f.pixels.put_whole(2, 1, red);
    EXPECT_EQ(f.pixels.state_at(2, 1), SampledPixels::WHOLE);
    for (int sy = 0; sy < f.sh; ++sy)   // a whole pixel makes no samples
        for (int sx = 0; sx < f.sw; ++sx)
            ASSERT_EQ(f.sample(sx, sy), NOT_WRITTEN) << sx << "," << sy;

    f.pixels.open(2, 1);   // from its whole colour, out to the image's edge
    f.pixels.open(0, 0);   // from its background
    f.pixels.open(0, 0);   // again: its samples stay as they are
    for (int sy = 0; sy < f.sh; ++sy)
        for (int sx = 0; sx < f.sw; ++sx) {
            SCOPED_TRACE(testing::Message() << "sample " << sx << "," << sy);
            if (sx >= 4 && sy >= 2)
                EXPECT_EQ(f.sample(sx, sy), red);
            else if (sx < 2 && sy < 2)
                EXPECT_EQ(f.sample(sx, sy), Frame::background_of(0, 0));
            else
                EXPECT_EQ(f.sample(sx, sy), NOT_WRITTEN);
        }
    EXPECT_EQ(f.state[0], SampledPixels::SAMPLES);
    EXPECT_EQ(f.state[1], SampledPixels::BACKGROUND);
    // Only the pixels written or opened fall within their rows' touched columns.
    EXPECT_EQ(f.first[0], 0);
    EXPECT_EQ(f.end[0], 1);
    EXPECT_EQ(f.first[1], 2);
    EXPECT_EQ(f.end[1], 3);
    // The last pixel's samples past the edge are never its colour's: its K x K are.
    f.set_sample(8, 6, {0, 0, 0});
    EXPECT_EQ(f.pixels.colour(2, 1), red);
    EXPECT_EQ(f.pixels.state_at(2, 1), SampledPixels::WHOLE);
}

// A pixel is of one colour when it is BACKGROUND or WHOLE, or when its samples are made and all
// alike; else it is the mean of its samples, rounded as the frame averages them.
TEST(SampledPixels, APixelOfOneColourIsSeenWholeWhateverItsState)
{
    struct Case {
        const char* what;
        int reds[4];           // its four samples' red (green and blue 50), or -1: not opened
        bool whole;            // put whole (red 90) before
        uint8_t state;         // as state_at says
        Rgb colour;            // as colour says
    };
    const Case cases[] = {
        {"never drawn", {-1, -1, -1, -1}, false, SampledPixels::BACKGROUND, Frame::background_of(1, 0)},
        {"whole", {-1, -1, -1, -1}, true, SampledPixels::WHOLE, {90, 50, 50}},
        {"samples all alike", {70, 70, 70, 70}, false, SampledPixels::WHOLE, {70, 50, 50}},
        {"one sample apart", {70, 70, 70, 71}, false, SampledPixels::SAMPLES, {70, 50, 50}},
        {"a mean rounded up", {70, 70, 71, 71}, false, SampledPixels::SAMPLES, {71, 50, 50}},
        {"a mean rounded down", {10, 200, 30, 41}, false, SampledPixels::SAMPLES, {70, 50, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Frame f(2, 2, 1, 3);
        if (c.whole)
            f.pixels.put_whole(1, 0, {90, 50, 50});
        if (c.reds[0] >= 0) {
            f.pixels.open(1, 0);
            for (int i = 0; i < 4; ++i)
                f.set_sample(2 + i % 2, i / 2, {c.reds[i], 50, 50});
        }
        EXPECT_EQ(f.pixels.state_at(1, 0), c.state);
        EXPECT_EQ(f.pixels.colour(1, 0), c.colour);
        Rgb seen{};
        EXPECT_EQ(f.pixels.uniform(1, 0, &seen), c.state != SampledPixels::SAMPLES);
        if (c.state != SampledPixels::SAMPLES) {
            EXPECT_EQ(seen, c.colour);
        }
        // The mean a renderer stores for samples it worked out itself is the same.
        if (c.reds[0] >= 0) {
            SampleSum sum;
            for (int red : c.reds)
                sum.add({red, 50, 50});
            EXPECT_EQ(sum.mean(), c.colour);
        }
    }
}

TEST(SampledPixels, ABoxOfSamplesOpensTheirPixelsAndOneMoreEachSideWithinTheFrame)
{
    Frame f(2, 6, 4, 3);
    f.pixels.open_samples(6, 2, 8, 4);   // samples 6..7 x 2..3: pixels 3 x 1, then 2..4 x 0..2
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
            const bool inside = x >= 2 && x <= 4 && y <= 2;
            EXPECT_EQ(f.state[static_cast<size_t>(y * 6 + x)],
                      inside ? SampledPixels::SAMPLES : SampledPixels::BACKGROUND);
            if (inside) {
                EXPECT_EQ(f.sample(2 * x + 1, 2 * y + 1), Frame::background_of(x, y));
            }
        }

    // Far out either way it is held within the frame: all of it, or none.
    Frame g(2, 3, 2, 3);
    g.pixels.open_samples(-4000000000LL, -4000000000LL, 4000000000LL, 4000000000LL);
    for (uint8_t s : g.state)
        EXPECT_EQ(s, SampledPixels::SAMPLES);
    Frame n(2, 3, 2, 3);
    n.pixels.open_samples(1000000, 1000000, 2000000, 2000000);
    for (uint8_t s : n.state)
        EXPECT_EQ(s, SampledPixels::BACKGROUND);
}

}  // namespace
