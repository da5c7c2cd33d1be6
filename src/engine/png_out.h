// png_out.h -- writing frames as lossless 24-bit PNG files through libpng.
#pragma once

#include <allegro.h>

// A 24-bit bitmap as an 8-bit-a-channel RGB PNG (no alpha, no gamma or time chunks, so the same
// pixels always give the same bytes).  The file is written under a temporary name in its folder
// and renamed when whole: 0, or -1 with neither the file nor the temporary left.
int write_png_24(const char* file, BITMAP* image);

// The frame (the top-left WIDTH x HEIGHT of the frame image) as a PNG file at `path`, resolved
// through the file-name layer as the TGA and BMP writers resolve theirs.  0 or -1.
int write_frame_png(const char* path);
