// comet.h -- comet set-up and renderer: coma, tails, halo and torus.
#pragma once

#include "model/choice_values.h"

#include "model/angles.h"
#include "platform/frame_target.h"


// What the comet set-up works out for one frame: everything render_comet reads.  Set by
// prepare_comet.
struct CometSetup {
    int cx, cy;          // centre of the comet's box in frame pixels
    double hc, wc;       // real height and width of the shape in pixels
    int wi, hi;          // integer width and height (the plot size PREVIEW DEBUG shows)
    int valid;           // 1 when the sizes are positive, finite and fit an int; else not drawn
    int shape;           // the CometType drawn: a tail comet narrower than its head is a halo
    double aspect;       // ASPECT RATIO: a frame pixel's width over its height
    double tail_angle;   // TAIL ANGLE, degrees
    double light;        // ILLUMINATION, faded over the comet's frame range
    Rgb mid, edge;       // MID COLOUR and EDGE COLOUR, from the colour table
    int travelled;       // 1 when placed by its travel: `placement` is where its head went
    ViewPlacement placement;
    double shift;        // how far the exact centre lies from (cx, cy): -0.5 while the frame is
                         // supersampled with an even K, else 0 (model/pixel_fields.h)
    int samples;         // K: samples a frame pixel takes each way while supersampled, else 1
};

// The comet of the parameter set for THIS FRAME: placed in the view and lit; changes nothing.
// set_up_comet also leaves a travelling comet's placement in last_placement (model/angles.h).
CometSetup prepare_comet();
CometSetup set_up_comet();

// Draws the comet into the target's image (whatever its to_image says) and on its preview.
// Returns 0; 1 when nothing could be drawn (no valid size, aspect or angle, or no image).
int render_comet(const CometSetup& comet, const FrameTarget& target);

// Drops the comets' kept radii (tests compare a comet drawn from them with one drawn afresh);
// and how many times a comet was drawn from them, since the start.
void forget_kept_comets();
unsigned long long kept_comets_taken();
