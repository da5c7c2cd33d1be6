// frame.h -- the frame generation driver: the FrameImage every frame is rendered into, the render
// flags, and the entry points the menus call (PREVIEW, DOFRAME, DOALL, F2).
//
// The engine draws into the FrameImage with no screen at all when the flags hold only
// RENDER_TO_IMAGE, so that tests and the batch renderer run headless.
#pragma once

#include <allegro.h>
#include <cstdint>

enum RenderFlags : int {
    RENDER_TO_IMAGE = 1,    // write pixels into the FrameImage
    RENDER_TO_DISPLAY = 2,  // also plot each pixel on the draw_target at the same position
};

constexpr int ABORT_CODE = 27;  // a picture the frame needs was refused

// The 24-bit image (blue, green, red per pixel) created once at the largest frame size:
// screen width x (3 * screen width / 4).  A frame uses its top-left WIDTH x HEIGHT pixels.
extern BITMAP* frame_image;    // created by create_frame_image at start-up
extern int max_frame_width;    // largest frame width, set by create_frame_image
extern int max_frame_height;   // largest frame height, set by create_frame_image

// Creates frame_image; returns 0, or -1 when it cannot be created.
int create_frame_image(int screen_width);

// Working values of the object being drawn, set by the driver after its record is loaded.
extern int object_start_frame;        // START FRAME of the object being drawn
extern int object_end_frame;          // END FRAME of the object being drawn
extern char tga_name[64];             // "%s%03d.tga" of THIS FRAME; set by make_output_names
extern char bmp_name[64];             // "%s%03d.bmp" of THIS FRAME; set by make_output_names
extern int32_t locked_ring_slots[64]; // rings locked to the planet being drawn; set by locked_rings

// The frame size every renderer clips against: WIDTH (I4) and HEIGHT (I5), held inside the
// FrameImage (a project file may carry any value; only the dialogs enforce the limits) and at
// least 0.
int frame_width();
int frame_height();

// Stores a pixel in the FrameImage; does not clip (callers test 0 <= x < WIDTH, 0 <= y < HEIGHT).
inline void plot_frame_pixel(int x, int y, int r, int g, int b)
{
    uint8_t* p = frame_image->line[y] + 3 * x;
    p[0] = (uint8_t)b;
    p[1] = (uint8_t)g;
    p[2] = (uint8_t)r;
}

// One pixel on the draw_target, in colour with PREVIEW RGB on, else in grey.
void preview_pixel(int x, int y, int r, int g, int b);

void make_output_names();
int generate_frame(int flags);
int generate_all(int flags);
int preview_scene(int flags);
void preview_object(int kind);
void show_debug_info(int kind, int position);

// Progress reporting of a frame run: the batch renderer installs its own, called once per frame
// with THIS FRAME; null = draw the "Frame %d" text on the draw_target as the interface does.
extern void (*frame_progress_hook)(int frame);
