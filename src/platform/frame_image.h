// frame_image.h -- the FrameImage every frame is rendered into, its largest size, the targets the
// renderers draw it through, and the preview sink the interface points at the screen.
//
// This is where the graphics library meets the frame target (platform/frame_target.h): the image
// is a library bitmap, and the screen colours of the preview come from the library here.
// Renderers draw into the FrameImage with no screen at all when the flags hold only
// RENDER_TO_IMAGE, so that tests and the batch renderer run headless.
#pragma once

#include <allegro.h>
#include <cstdint>

#include "platform/frame_size.h"
#include "platform/frame_target.h"

enum RenderFlags : int {
    RENDER_TO_IMAGE = 1,    // write pixels into the FrameImage
    RENDER_TO_DISPLAY = 2,  // also show each pixel on the preview at the same position
};

// The 24-bit image (blue, green, red per pixel) every frame is drawn into, sized to the frame:
// a frame uses its top-left WIDTH x HEIGHT pixels.
extern BITMAP*& frame_image;    // made by size_frame_image (platform.frame_image)

// Makes frame_image width x height (each 1 to FRAME_SIDE_MAX), cleared to black, unless it is
// that size already (then it is left as it is); 0, or -1 when it cannot be made, and then there
// is none.
int size_frame_image(int width, int height);

// Clears the FrameImage to black, as clear_to_color(frame_image, 0) does (within its clipping
// rectangle), a row at a time.
void clear_frame_image();

// Leaves the FrameImage's pixels out of the processes this one forks from now on: a child finds
// its image there at its size, but black where whole pages of it lie (fresh zero pages; the
// pages at its two ends, shared with other memory, keep their bytes), so a fork copies little
// of the image's page table and the child's first clear copies none of its pages.  For a child
// that clears the image before it draws (every drawn frame does); the image in this process
// stays as it is.
void frame_image_not_inherited();

extern const PreviewSink*& preview_sink;   // null = no screen (batch renderer, headless tests)

// The library's screen colour value of a colour: its depth and, in 8 bits, its palette.
int library_colour(int r, int g, int b);

// The FrameImage's top-left width x height pixels (each held within 0 and the image's size; none
// without an image) as a target: into the image with RENDER_TO_IMAGE, on the preview sink (when
// there is one) with RENDER_TO_DISPLAY, in colour or grey as PREVIEW RGB says.
FrameTarget frame_image_target(int width, int height, int flags, bool preview_in_colour);

// Stores a pixel in the FrameImage; does not clip (callers test 0 <= x < WIDTH, 0 <= y < HEIGHT).
// For the tests and tools that prime an image; the renderers write through their target.
inline void plot_frame_pixel(int x, int y, int r, int g, int b)
{
    FrameTarget whole;
    whole.pixels = frame_image->line[0];
    whole.stride = frame_image->h > 1 ? frame_image->line[1] - frame_image->line[0] : 0;
    whole.width = frame_image->w;
    whole.height = frame_image->h;
    whole.put(x, y, {r, g, b});
}
