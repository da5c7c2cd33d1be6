// picture.h -- the picture last loaded for a bitmap object and the palette of the last 8-bit load:
// what the picture reader leaves for the bitmap renderer.  The map loader fills the same palette
// when it loads an entry with its own palette, so an 8-bit picture drawn after it takes those
// colours.
#pragma once

#include <cstdint>

struct BITMAP;   // the graphics library's image: only the engine, which loads it, looks inside

// One colour of a palette as the library's 8-bit loads leave it: red, green and blue of 0..63.
struct Rgb6 {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
};
using Palette6 = Rgb6[256];

extern char (&picture_name)[128];   // full name of the file being loaded; set by the picture reader
extern BITMAP*& picture;          // the picture last loaded by load_bitmap; null before the first
extern int& picture_width;        // size of the last picture read
extern int& picture_height;       // (its height)
extern Palette6& load_palette;    // palette filled by the last 8-bit load (6-bit components)

// 6-bit palette components to 8-bit red, green, blue (times 4), and back (divided by 4).
void palette_6_to_8(const Palette6& pal, uint8_t out[256][3]);
void palette_8_to_6(const uint8_t in[256][3], Palette6& pal);
