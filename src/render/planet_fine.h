// planet_fine.h -- the planet of the high-quality picture: the same globe, placed, turned and lit
// as the specified renderer does it, with its surface read smoothly and its limb covering each
// pixel by how much of the pixel lies inside.
//
// - The map: the true-colour map beside the map file when the planet's entry has one, else the
//   map store; either read bilinearly (columns wrapping round a whole globe), where the
//   specified renderer takes one cell.
// - The lighting: from the lit side's exact angle rather than its map column, so that the
//   terminator has no steps.
// - The limb: a pixel the outline crosses takes the globe's colour by the share of it inside
//   (its distance from the outline), over what the frame held.
#pragma once

#include "render/planet.h"

#include <vector>

#include "model/colour_maps.h"
#include "render/ring.h"

// The shadow a ring locked to the planet casts on it: how much of the light the ring holds back
// at each radius, from its image and LIGHTING LIMIT as the ring renderer makes it opaque.
struct RingShade {
    double outer = 0.0;            // the ring's outer radius, pixels; 0 = no ring
    std::vector<float> opacity;    // at radius (i + 0.5) / size of outer, 0 (clear) to 1
};

// The shade of a ring just set up (its image still in the map store); none for a ring that is
// not drawn.
RingShade ring_shade_of(const RingSetup& ring);

// Draws a planet set up just before, as render_planet does, into the target; `big` is the
// true-colour map of its entry (width 0 for none: its map is read instead); `ring`, the ring
// locked to it, throws its shadow on the lit side (outer 0: none).  Returns 0.
int render_planet_fine(const PlanetSetup& planet, const ColourMap& big, const RingShade& ring,
                       const FrameTarget& target);

// Drops what is kept of still globes between frames.
void forget_kept_fine_globes();
