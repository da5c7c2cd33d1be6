// picture.cpp -- owns the loaded picture and the palette of the last 8-bit load.
#include "picture.h"

char picture_name[128]{};   // full name of the file being loaded; set by the picture reader
BITMAP* picture{};          // the picture last loaded by load_bitmap; freed by the next load
int picture_width{};        // size of the last picture read, as its reader limited it
int picture_height{};       // (its height)
PALETTE load_palette{};     // palette filled by the last load_bitmap (6-bit components)

void palette_6_to_8(const PALETTE pal, uint8_t out[256][3])
{
    for (int i = 0; i < 256; ++i) {
        out[i][0] = (uint8_t)(pal[i].r * 4);
        out[i][1] = (uint8_t)(pal[i].g * 4);
        out[i][2] = (uint8_t)(pal[i].b * 4);
    }
}

void palette_8_to_6(const uint8_t in[256][3], PALETTE pal)
{
    for (int i = 0; i < 256; ++i) {
        pal[i].r = (unsigned char)(in[i][0] / 4);
        pal[i].g = (unsigned char)(in[i][1] / 4);
        pal[i].b = (unsigned char)(in[i][2] / 4);
        pal[i].filler = 0;
    }
}
