// bitmap_fine.h -- the bitmap of the high-quality picture: the same picture, placed, lit, faded
// and made transparent as the specified renderer does it, but filtered so that its black
// background (which PLOT BLACK leaves out) never bleeds into the picture's edge.
//
// Each frame pixel reads the picture with its black pixels as clear and every other pixel as
// opaque: scaled up, bilinearly between the four pixels about its centre; scaled down, as the
// mean over the picture pixels it covers.  Colour and cover are read together (the colour
// weighted by its cover), so a pixel at the picture's edge takes the picture's colour and lets the
// frame through by the share that is clear, where the specified renderer darkens it.  With PLOT
// BLACK on, black is opaque as the rest.
#pragma once

#include "render/bitmap.h"

// Draws the picture as render_bitmap does, into the target.  Returns 0; 1 when nothing could be
// drawn.
int render_bitmap_fine(const BitmapSetup& bitmap, const FrameTarget& target);
