// choice_values.h -- the values of the choice lists (model/params.h, ChoiceListId): what the
// integer parameter a list sets holds for each of its names, in the list's order.  The list's
// names are in params.cpp, which checks that each list has as many names as its values here.
#pragma once

// SKY: FADE TYPE.
enum SkyFade : int { SKY_FADE_NONE = 0, SKY_FADE_LINEAR = 1, SKY_FADE_POLAR = 2 };
constexpr int SKY_FADE_COUNT = 3;

// SKY: STARS ENABLE.
enum StarView : int { STARS_OFF = 0, STARS_NORTH = 1, STARS_SOUTH = 2 };
constexpr int STAR_VIEW_COUNT = 3;

// COMET: COMET TYPE.
enum CometType : int {
    COMET_COMA = 0,      // a glowing ellipse, quadratic fall-off
    COMET_TAIL_RHS = 1,  // round head on the left, elliptical tail to the right
    COMET_TAIL_LHS = 2,  // round head on the right, tail to the left
    COMET_HALO = 3,      // an ellipse with a linear fall-off
    COMET_TORUS = 4,     // transparent at centre and rim, opaque half-way out
};
constexpr int COMET_TYPE_COUNT = 5;

// COMET and BITMAP: FADE FUNCTION, the light over the object's frame range.
enum LightFade : int {
    FADE_STEADY = 0,   // the light stays whole (also any number not listed)
    FADE_IN = 1,       // rises from 0 at the start frame
    FADE_OUT = 2,      // falls to 0 at the end frame
};
constexpr int LIGHT_FADE_COUNT = 3;

// The frame files' format (no menu item).
enum ImageFormat : int { IMAGE_FORMAT_BMP = 0, IMAGE_FORMAT_PCX = 1, IMAGE_FORMAT_TGA = 2 };
constexpr int IMAGE_FORMAT_COUNT = 3;

// BITMAP: TRANS FUNCTION, the transparency ramps.
enum TransFunction : int {
    TRANS_FLAT = 0,    // TRANSPARENCY everywhere
    TRANS_LEFT = 1,    // transparent at the left edge, opaque from the middle rightward
    TRANS_RIGHT = 2,   // the mirror of Left
    TRANS_TOP = 3,     // transparent at the top edge, opaque from the middle downward
    TRANS_BOTTOM = 4,  // the mirror of Top
    TRANS_PIXEL = 5,   // dark pixels transparent in proportion to their darkness
};
constexpr int TRANS_FUNCTION_COUNT = 6;

// COMET and BITMAP: TRAVEL TYPE, the travel curves.
enum TravelType : int {
    TRAVEL_LINEAR = 0,   // a distance per frame (also any number not listed)
    TRAVEL_ACCEL = 1,    // the whole distance over the range, starting slowly
    TRAVEL_DECEL = 2,    // the full distance at the start, none at the end
    TRAVEL_SINE = 3,     // out and back along a sine
    TRAVEL_COSINE = 4,   // the same curve as Sine
};
constexpr int TRAVEL_TYPE_COUNT = 5;

// OPTIONS: LIST FONT, the fonts of the item lists (the interface's font table holds more).
constexpr int LIST_FONT_CHOICES = 6;
