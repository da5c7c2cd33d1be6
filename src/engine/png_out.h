// png_out.h -- writing frames as lossless 24-bit PNG files through libpng.
#pragma once

#include <allegro.h>

// A 24-bit bitmap as an 8-bit-a-channel RGB PNG (no alpha, no gamma or time chunks, so the same
// pixels always give the same bytes), written into `file`: 0, or -1 with no file left.
int write_png_24(const char* file, BITMAP* image);

// The frame (the top-left WIDTH x HEIGHT of the frame image) as a PNG file at `path`, resolved
// through the file-name layer as the TGA and BMP writers resolve theirs, and written whole or not
// at all (write_whole_file).  0 or -1.
int write_frame_png(const char* path);
