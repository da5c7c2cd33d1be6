// frame_image.h -- the FrameImage every frame is rendered into, its largest size, the one pixel
// write into it, and the on-screen preview where renderers show their pixels as they draw them.
//
// Renderers draw into the FrameImage with no screen at all when the flags hold only
// RENDER_TO_IMAGE, so that tests and the batch renderer run headless.
#pragma once

#include <allegro.h>
#include <cstdint>

enum RenderFlags : int {
    RENDER_TO_IMAGE = 1,    // write pixels into the FrameImage
    RENDER_TO_DISPLAY = 2,  // also show each pixel on the preview at the same position
};

// The largest frame on either side, whatever the screen: 8K video (7680x4320) and square
// frames up to 8192 fit, and an 8192x8192 frame is 192 MiB.
constexpr int FRAME_SIDE_MAX = 8192;

// The 24-bit image (blue, green, red per pixel) every frame is drawn into, sized to the frame:
// a frame uses its top-left WIDTH x HEIGHT pixels.
extern BITMAP* frame_image;    // made by size_frame_image

// Makes frame_image width x height (each 1 to FRAME_SIDE_MAX), cleared to black, unless it is
// that size already (then it is left as it is); 0, or -1 when it cannot be made, and then there
// is none.
int size_frame_image(int width, int height);

// Clears the FrameImage to black, as clear_to_color(frame_image, 0) does (within its clipping
// rectangle), a row at a time.
void clear_frame_image();

// Stores a pixel in the FrameImage; does not clip (callers test 0 <= x < WIDTH, 0 <= y < HEIGHT).
inline void plot_frame_pixel(int x, int y, int r, int g, int b)
{
    uint8_t* p = frame_image->line[y] + 3 * x;
    p[0] = (uint8_t)b;
    p[1] = (uint8_t)g;
    p[2] = (uint8_t)r;
}

// Where the preview goes: the interface's screen (or a test's memory bitmap standing in for it).
// The interface sets it whenever it points its drawing somewhere, and clears it when there is
// nowhere to draw; the renderers only ever see this.
struct PreviewSink {
    void (*plot)(int x, int y, int colour);                     // one pixel, a screen colour value
    void (*plot_run)(int x, int y, const int* colours, int n);  // n pixels of a row from x on, as n plots
    void (*clear)();                                            // the whole preview to colour 0
    void (*text)(int x, int y, int colour, const char* text);   // a line in the current font
    int width;                                                  // size of the preview in pixels
    int height;                                                 // (its height)
};
extern const PreviewSink* preview_sink;   // null = no screen (batch renderer, headless tests)

// One pixel on the preview, in colour (PREVIEW RGB on) or in grey; nothing without a preview.
inline void preview_pixel(int x, int y, int r, int g, int b, bool in_colour)
{
    if (!preview_sink)
        return;
    if (in_colour) {
        preview_sink->plot(x, y, makecol(r, g, b));
    } else {
        const int v = (r + g + b) / 3;
        preview_sink->plot(x, y, makecol(v, v, v));
    }
}
