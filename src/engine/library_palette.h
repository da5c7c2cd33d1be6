// library_palette.h -- the model's palettes as the graphics library's own type and back, for the
// library calls that fill or read one (its picture loaders and savers, the screen palette).
#pragma once

#include <allegro.h>

#include "model/picture.h"

// Red, green and blue of every entry, 0..63 both sides; the library's fourth byte of an entry is
// left 0 going to the library and dropped coming back.
void to_library_palette(const Palette6& in, PALETTE out);
void from_library_palette(const PALETTE in, Palette6& out);
