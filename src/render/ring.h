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

// What the ring set-up works out for one pass: everything render_ring reads.  Set by prepare_ring.
struct RingSetup {
    int drawable;            // 0 when the map store has no image to sample: nothing is drawn
    int image_type;          // how the image is read: MAP_RING_PROFILE or MAP_RING_FACE_ON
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
    double aspect;           // ASPECT RATIO: a frame pixel's width over its height
    double turn_deg;         // the image's turn at this frame, 0..360 degrees
    double lighting_limit;   // LIGHTING LIMIT: how much the image's brightness hides behind it
    int shadow_on;           // PLANET SHADOW: the planet's shadow falls on the ring
    int subpixel;            // SUBPIXELLATION: a pixel averages the cells to its far corner
    double shift;            // how far the exact centre lies from (cx, cy): -0.5 while the frame
                             // is supersampled with an even K, else 0 (model/pixel_fields.h)
    int fine;                // HIGH QUALITY: the image read bilinearly, the planet's shadow soft
    int samples;             // K: samples a frame pixel takes each way while supersampled, else 1
    MapView image;           // the ring's image (the map store's cells: drawn before the next load)
    MapPalette palette;      // the image's colours
    int travelled;           // 1 when a free ring was placed by its travel: `placement` is where
    ViewPlacement placement;
};

// The two steps of a ring's set-up, which set_up_ring takes in turn:
// - load_ring_image puts the ring's image into the map store: an entry of the ring table, or a
//   plain band of one colour; returns how the image is read, or -1 when its entry could not be
//   loaded (reported; never drawn with another's);
// - prepare_ring makes the record for `pass` from the parameter set and the map store, changing
//   nothing.  `planet` is the planet just set up for a locked pass; a free ring takes only the
//   last prepared planet's light direction and latitude from it (its shadow test reads them; its
//   shadow radius keeps the shadow off).
int load_ring_image();
RingSetup prepare_ring(RingPass pass, const PlanetSetup& planet, int image_type);
// set_up_ring also leaves a travelling free ring's placement in last_placement.
RingSetup set_up_ring(RingPass pass, const PlanetSetup& planet);

// Draws a ring set up just before (its image must still be in the store): blended into the
// target's image whatever its to_image says, and shown on its preview.  Returns 0.
int render_ring(const RingSetup& ring, const FrameTarget& target);
// When set, a ring supersampled in high quality visits every pixel of its box, not only those its
// rows' outlines may reach: the frame a test compares the outlined one with.
extern bool ring_rows_visit_whole_box;
// Drops what render_ring keeps of still rings between frames (a test draws afresh with it).
void forget_kept_rings();
// How many times a ring was drawn from what was kept, since the start.
unsigned long long kept_rings_taken();
