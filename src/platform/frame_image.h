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

// The 24-bit image (blue, green, red per pixel) created once at the largest frame size:
// screen width x (3 * screen width / 4).  A frame uses its top-left WIDTH x HEIGHT pixels.
extern BITMAP* frame_image;    // created by create_frame_image at start-up
extern int max_frame_width;    // largest frame width, set by create_frame_image
extern int max_frame_height;   // largest frame height, set by create_frame_image

// Creates frame_image (again, when there is one); returns 0, or -1 when it cannot be created.
int create_frame_image(int screen_width);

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
