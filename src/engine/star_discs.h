// star_discs.h -- the stars of the high-quality picture: each a small disc, a point spread whose
// peak and radius follow the star's brightness, in the colour of its spectrum.
//
// The catalogue gives each star one colour: its black-body colour from the B-V index, scaled by
// an intensity that follows its magnitude (full for every star brighter than magnitude 0.5).  A
// disc takes that colour's hue (the colour over its brightest channel) and its intensity (the
// brightest channel over 255) times the star's twinkle and BRIGHTNESS factor.
#pragma once

#include "platform/frame_target.h"

#include <cstdint>

struct StarSpread {
    double peak;     // the centre's share of the full colour, 0..1
    double sigma;    // radius of the spread, pixels (the Gaussian's standard deviation)
    int reach;       // pixels either side of the centre the disc is drawn out to
};

// The spread of a star of this intensity (1 = the catalogue's brightest at factor 1): the peak
// is the intensity up to 1, and the radius grows with it, so a bright star is a wider disc
// rather than a brighter point.
StarSpread star_spread(double intensity);

// Max-blends the disc of a star of catalogue colour `rgb` (red, green, blue) times `factor`,
// centred at (cx, cy) (pixel (x, y) covers x..x+1, y..y+1), into the target's image and preview
// as it asks, touching only pixels of the rectangle x0 <= x < x1, y0 <= y < y1.  A star
// whose three channels are 0 draws nothing.
void draw_star_disc(double cx, double cy, const uint8_t rgb[3], double factor, int x0, int y0,
                    int x1, int y1, const FrameTarget& target);
