// comet.h -- comet placement and renderer: coma, tails, halo and torus.
#pragma once

#include "platform/frame_target.h"

extern int comet_plot_width;    // plot size of the last placement (PREVIEW DEBUG)
extern int comet_plot_height;   // (its height)

// The shapes of COMET TYPE (I23).
enum CometType : int {
    COMET_COMA = 0,      // a glowing ellipse, quadratic fall-off
    COMET_TAIL_RHS = 1,  // round head on the left, elliptical tail to the right
    COMET_TAIL_LHS = 2,  // round head on the right, tail to the left
    COMET_HALO = 3,      // an ellipse with a linear fall-off
    COMET_TORUS = 4,     // transparent at centre and rim, opaque half-way out
};

// Placement of the comet being drawn: set by place_comet, read by render_comet; lives until the
// next comet is placed.
struct CometPlacement {
    int cx, cy;      // centre of the comet's box in frame pixels (place_comet)
    double hc, wc;   // real height and width of the shape in pixels (place_comet)
    int wi, hi;      // integer width and height (place_comet)
    int valid;       // 1 when the sizes are positive, finite and fit an int; else nothing is drawn
};
extern CometPlacement comet_place;

// Computes comet_place for THIS FRAME from the comet values of the parameter set.
void place_comet();

// Draws the placed comet into the frame image (always) and, with RENDER_TO_DISPLAY, on the
// preview.  Returns 0; 1 when nothing could be drawn (no valid size or screen aspect).
int render_comet(const FrameTarget& target);
