// image_out.h -- writing frames (24-bit TGA, 8-bit BMP) and the screen copy.
#pragma once

#include <allegro.h>

extern PALETTE startup_palette;  // the screen palette saved by startup_load

int write_frame_tga(const char* path);
int write_frame_bmp(const char* path);
int save_screen_copy();
