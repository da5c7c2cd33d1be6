// angles.h -- angle constants and the angle, travel and view placement helpers shared by every
// renderer and the draw order.
#pragma once

#include "model/choice_values.h"

constexpr double PI = 3.1415926535898;
constexpr double DEG_TO_RAD = 0.017453292519943;  // the program's degree factor
constexpr double TWO_PI = 6.2831853071796;        // the program's value of two pi
constexpr double RAD_TO_DEG = 360.0 / TWO_PI;     // degrees per radian, from two pi
constexpr double TRAVEL_PERIOD = 6.28;            // the period of the Sine and Cosine travel types

struct ViewPlacement {
    double pos_x, pos_y;      // screen position, pixels
    int centre_x, centre_y;   // pos_x, pos_y truncated
    double distance;          // distance after travelling
    double scale;             // reference distance / distance
};

// The last placement made; PREVIEW DEBUG shows it.
extern ViewPlacement& last_placement;

// The view of a globe from its central latitude, as sphere_rotate turns a point by it.
struct SphereView {
    double cos_lat;   // cos(-latitude)
    double sin_lat;   // sin(-latitude)
};
SphereView sphere_view(double lat_rad);

// Real to integer, truncating toward zero like a C cast, but defined for every input: values past
// the int range are held at its ends and NaN becomes 0, so a wild parameter cannot invoke
// undefined behaviour in a pixel loop.
inline int truncate_to_int(double v)
{
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return 2147483647;
    if (v <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int>(v);
}

double angle_rad(double x, double y);
void angle_deg(double x, double y, double* out);
void sphere_rotate(const SphereView& view, double v, double u, double* lon, double* lat);
// How far a travelling object has gone at THIS FRAME along curve `type` (TravelType) over its
// frame range start..end, for a TRAVEL DISTANCE of `distance`.
double travel_offset(double distance, int type, int start, int end);
// A light factor at THIS FRAME under a fade (LightFade) over the object's frame range
// start..end: FADE_IN rises from 0 at start, FADE_OUT falls to 0 at end, anything else leaves it
// whole.  A range of no length counts as one frame.
double faded_light(double light, int fade, int start, int end);
// Where an object at (cx, cy) at reference_distance stands in the view once it has travelled
// `travelled` along travel_angle (and vertical_angle): its centre, distance and scale.  Records
// nothing: the set-ups that place an object leave the result in last_placement themselves.
ViewPlacement place_in_view(double cx, double cy, double reference_distance, double travelled,
                            double travel_angle, double vertical_angle, double distance_if_zero);
