// ring.h -- the ring renderer: free rings and rings locked to a planet, drawn in two passes.
#pragma once

#include "render/planet.h"

// How a ring is drawn: on its own, or locked to the planet just prepared, in two passes round it.
enum RingPass : int {
    RING_FREE = 0,            // the whole ring, on its own turn in the draw order
    RING_LOCKED_BEHIND = 1,   // the half the planet then covers, drawn before the planet
    RING_LOCKED_FRONT = 2,    // the other half, drawn after the planet
};

// The halves of a ring's plane a pass draws.
enum RingHalf : int {
    RING_BOTH_HALVES = 0,   // a free ring
    RING_UPPER_HALF = 1,    // in-plane y >= 0
    RING_LOWER_HALF = 2,    // the rest
};

// What the ring set-up works out for one pass, handed to render_ring.  Set by prepare_ring.
struct RingSetup {
    int drawable;            // 0 when the map store has no image to sample: nothing is drawn
    int image_type;          // how the image is read: 14 radial profile, 15 face on
    long long cx, cy;        // centre in frame pixels
    double width;            // RW: ring diameter across, pixels
    double height;           // RH: its height on the screen, pixels, positive
    long long box_height;    // rows of the ring's box before it is turned, at least 2
    double pole_deg;         // the ring plane's polar angle: the planet's, 90 for a free ring
    double eq_diam;          // the diameter the shadow is squeezed by: the planet's, RW when free
    double shadow_radius;    // beyond it no shadow falls; 0.1 for a free ring
    double phase_rad;        // light direction of the planet (free: of the last planet prepared)
    double lat_rad;          // view latitude of the planet (free: of the last planet prepared)
    RingHalf half;           // the half this pass draws
};

// Loads the ring's image into the map store and sizes and places it for `pass`.  `planet` is the
// planet just prepared for a locked pass; a free ring takes only the last prepared planet's light
// direction and latitude from it (its shadow test reads them; its shadow radius keeps the shadow
// off).
RingSetup prepare_ring(RingPass pass, const PlanetSetup& planet);

// Draws a prepared ring: always into the frame image, with RENDER_TO_DISPLAY also on the
// draw_target.  Returns 0.
int render_ring(const RingSetup& ring, int flags);
// Drops what render_ring keeps of still rings between frames (a test draws afresh with it).
void forget_kept_rings();
// How many times a ring was drawn from what was kept, since the start.
unsigned long long kept_rings_taken();
