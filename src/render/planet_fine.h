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

#include "model/colour_maps.h"

// Draws a planet set up just before, as render_planet does, into the target; `big` is the
// true-colour map of its entry (width 0 for none: its map is read instead).  Returns 0.
int render_planet_fine(const PlanetSetup& planet, const ColourMap& big, const FrameTarget& target);

// Drops what is kept of still globes between frames.
void forget_kept_fine_globes();
