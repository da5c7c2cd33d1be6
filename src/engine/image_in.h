// image_in.h -- reading pictures: the backdrop laid into the FrameImage and the bitmap object's
// picture, both optionally frame-numbered sequences and optionally from BITMAP PATH.
#pragma once

#include <allegro.h>
#include <cstdint>

#include "model/picture.h"
#include "model/picture_view.h"

// What a picture load returns when the picture the frame needs is missing and the user did not
// choose to go on: the frame stops there.  (0 is a picture loaded, or gone on without.)
constexpr int PICTURE_REFUSED = -2;

// Puts `p` in place of the last picture (taking it over; null for none), with the size as read, as
// putting back a frame's carried state does.  It is then known to come from no file, so the next
// bitmap object reads its file again.
void put_picture(BITMAP* p, int width, int height);

// The last picture as the bitmap renderer reads it (no rows before the first): its rows, size and
// depth, the palette of the last 8-bit load, and the library's channel layout for its depth.
PictureView loaded_picture_view();

int find_numbered_file(const char* name);
int load_bitmap_picture(const char* file);
int load_backdrop(const char* file);
int read_bmp_header(const char* name);
int load_pcx_to_map_store(const char* name);

// Checks a BMP, TGA or PCX picture (by its extension) before it goes to the library's loader:
// sizes in range, a layout the loader decodes within its buffers, and no data missing.
// 0 when it may be loaded, 1 when it must be refused.
int check_picture_file(const char* name);
