// library_palette.cpp -- the model's palettes to and from the graphics library's.
#include "engine/library_palette.h"


void to_library_palette(const Palette6& in, PALETTE out)
{
    for (int i = 0; i < PAL_SIZE; ++i)
        out[i] = RGB{in[i].r, in[i].g, in[i].b, 0};
}

void from_library_palette(const PALETTE in, Palette6& out)
{
    for (int i = 0; i < PAL_SIZE; ++i)
        out[i] = Rgb6{in[i].r, in[i].g, in[i].b};
}
