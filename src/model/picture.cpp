// picture.cpp -- the conversions between the two palette forms the picture and the map store use.
#include "picture.h"


void palette_6_to_8(const Palette6& pal, uint8_t out[256][3])
{
    for (int i = 0; i < 256; ++i) {
        out[i][0] = static_cast<uint8_t>(pal[i].r * 4);
        out[i][1] = static_cast<uint8_t>(pal[i].g * 4);
        out[i][2] = static_cast<uint8_t>(pal[i].b * 4);
    }
}

void palette_8_to_6(const uint8_t in[256][3], Palette6& pal)
{
    for (int i = 0; i < 256; ++i) {
        pal[i].r = static_cast<uint8_t>(in[i][0] / 4);
        pal[i].g = static_cast<uint8_t>(in[i][1] / 4);
        pal[i].b = static_cast<uint8_t>(in[i][2] / 4);
    }
}
