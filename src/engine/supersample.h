// supersample.h -- anti-aliasing by supersampling: the objects of a frame drawn K times finer each
// way into an image of samples, over the background drawn at the frame's own size and repeated
// K x K, then averaged down into the FrameImage.
//
// The background (the backdrop, and each star field's fade and stars) is drawn into the
// FrameImage as always; its pixels are repeated into the samples before an object is drawn over
// them.  Planets, rings, comets and bitmaps are drawn into the samples with every pixel value of
// theirs scaled (model/pixel_fields.h).  A pixel is then the mean of its K x K samples; a pixel
// none of whose samples an object changed keeps its exact background bytes.  A pixel an object
// covers wholly may be kept as one colour instead of K x K samples (platform/sampled_pixels.h):
// its samples are made only when a later object draws a part of it.
//
// A star field drawn after (nearer than) objects is drawn into the FrameImage over the picture so
// far, and the pixels it changes are repeated into the samples again.
#pragma once

struct KindStep;

// K that fits a frame of this size: the wanted K (1 to 4), lowered until the samples stay within
// SAMPLES_MAX.
int fitting_antialias(int wanted, int width, int height);
constexpr long long SAMPLES_MAX = 128LL * 1024 * 1024;   // samples of one frame, 384 MiB

// When set, the samples of every pixel no object has opened hold its background and are averaged
// down too, so that a sample an object writes outside the pixels opened for it shows in the
// frame (it is lost otherwise): the frame a test compares the covered frames with.  Which pixels
// are opened, kept whole or left alone is the same either way.
extern bool samples_cover_whole_frame;

// The supersampling of one frame, from the first object to the last.  Inactive (everything
// drawn as always) for K = 1 and for a frame walked without drawing.
class FrameSamples {
public:
    // For a frame of the FrameImage's WIDTH x HEIGHT, K from picture_quality().  `flags` are
    // the frame's RenderFlags.
    FrameSamples(int flags, bool walking);
    ~FrameSamples();
    FrameSamples(const FrameSamples&) = delete;
    FrameSamples& operator=(const FrameSamples&) = delete;

    // 0, or -1 when the samples could not be made (no memory; said in a box).
    int status() const { return status_; }
    bool active() const { return k_ > 1; }

    // Around the drawing of one object of `kind`, after its record was loaded: before() returns
    // the flags to draw it with, after() puts the frame back.  A star field is drawn at the
    // frame's size; any other kind into the samples, with its pixel values scaled until after().
    int before(int kind, int flags);
    void after(int kind);

    // Between an object's set-up and its drawing: the pixels it may touch (object_reach, or the
    // whole frame) are opened, their samples made from the background or their whole colour
    // where they are not made yet.  Only pixels opened or drawn whole are averaged down; the
    // others keep their background.
    void cover(int kind, const KindStep& step);

    // Averages the samples down into the FrameImage (once the last object is drawn).
    void finish();

private:
    void repeat_changed();
    void average_down();
    void show();

    int k_ = 1;
    int status_ = 0;
    int flags_ = 0;
    int width_ = 0, height_ = 0;   // the frame, pixels
    bool samples_hold_picture_ = false;   // the background was taken (samples fill as covered)
    int drawn_kind_ = 0;                  // the kind between before() and after(), 0 = none
    struct Saved;
    Saved* saved_ = nullptr;              // the parameter set and FrameImage of before()
};
