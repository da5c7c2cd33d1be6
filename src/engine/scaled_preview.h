// scaled_preview.h -- a frame larger than the preview, shown whole: the FrameImage scaled down to
// fit the preview with an area-average filter (each shown pixel is the mean of the frame pixels
// it covers, parts of pixels counted by the part covered).
//
// A frame that fits the preview is shown as it is drawn, pixel for pixel, by the renderers
// themselves; a larger one is drawn into the FrameImage only and shown through here.
#pragma once

#include <cstdint>
#include <vector>

// Whether the frame (WIDTH x HEIGHT within the FrameImage) is larger than the preview on either
// side; false without a preview.
bool frame_exceeds_preview();

// The size a w x h frame is shown at to fit a pw x ph preview, keeping its shape: the side that
// binds is the preview's, the other at least one pixel.
struct ScaledSize {
    int width;
    int height;
};
ScaledSize scaled_size(int w, int h, int pw, int ph);

// The area average of `rows` (h rows of w pixels, three bytes each, in any fixed channel order)
// at dw x dh pixels, dw <= w and dh <= h: dh rows of dw pixels, three bytes each, same order,
// rounded to nearest.
std::vector<uint8_t> area_average(const uint8_t* const* rows, int w, int h, int dw, int dh);

// Shows the frame drawn so far in the FrameImage on the preview, scaled down to fit it, from its
// top-left corner: in colour with PREVIEW RGB on, else in grey as the renderers show theirs.
void show_frame_scaled();
