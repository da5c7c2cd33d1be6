// image_out.h -- writing frames (24-bit TGA, 8-bit BMP).
#pragma once

#include <allegro.h>

#include "model/picture.h"

extern Palette6& startup_palette;  // the screen palette saved by startup_load

// A 24-bit bitmap as an uncompressed TGA file, byte for byte what the library's save_tga writes,
// from the rows as they lie in memory.  0, or -1 with no file left when it could not be written.
int write_tga_24(const char* file, BITMAP* image);

int write_frame_tga(const char* path);
int write_frame_bmp(const char* path);
// What write_frame_bmp leaves behind besides its file: the library's colour conversion mode set to
// the reduction to 256 colours.  A frame walked past without its files does the same.
void frame_bmp_side_effects();
