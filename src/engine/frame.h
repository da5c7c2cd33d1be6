// frame.h -- the frame generation driver: draws a frame's objects far to near through their
// renderers into the FrameImage (platform/frame_image.h), and the entry points the menus call
// (PREVIEW, DOFRAME, DOALL, F2).
#pragma once

#include <cstdint>

#include "engine/image_in.h"
#include "platform/frame_image.h"

extern char tga_name[64];             // "%s%03d.tga" of THIS FRAME; set by make_output_names
extern char bmp_name[64];             // "%s%03d.bmp" of THIS FRAME; set by make_output_names
extern int32_t locked_ring_slots[64]; // rings locked to the planet being drawn; set by locked_rings

void make_output_names();
int generate_frame(int flags);
int generate_all(int flags);
int preview_scene(int flags);
// F2: the object being edited (the values of the menu of `kind`), drawn on the preview alone.
// can_preview_object tells whether there is anything to draw; the menu waits and restores.
bool can_preview_object(int kind);
void preview_object(int kind);
void show_debug_info(int kind, int position);

// Progress reporting of a frame run: the batch renderer installs its own, called once per frame
// with THIS FRAME; null = draw the "Frame %d" text on the preview as the interface does.
extern void (*frame_progress_hook)(int frame);
