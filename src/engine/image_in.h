// image_in.h -- reading pictures: the backdrop laid into the FrameImage and the bitmap object's
// picture, both optionally frame-numbered sequences and optionally from BITMAP PATH.
#pragma once

#include <allegro.h>
#include <cstdint>

extern char picture_name[128];   // full name of the file being loaded
extern BITMAP* picture;          // the picture last loaded by load_bitmap; null before the first
extern int picture_width;        // size of the last picture read
extern int picture_height;       // (its height)
extern PALETTE load_palette;     // palette filled by the last load_bitmap (6-bit components)

int find_numbered_file(const char* name);
int load_bitmap_picture(const char* file);
int load_backdrop(const char* file);
int read_bmp_header(const char* name);
int load_pcx_to_map_store(const char* name);
void palette_6_to_8(const PALETTE pal, uint8_t out[256][3]);
void palette_8_to_6(const uint8_t in[256][3], PALETTE pal);

// Checks a BMP, TGA or PCX picture (by its extension) before it goes to the library's loader:
// sizes in range, a layout the loader decodes within its buffers, and no data missing.
// 0 when it may be loaded, 1 when it must be refused.
int check_picture_file(const char* name);
