// angles.cpp -- the angle, travel and view placement helpers every renderer shares.  They keep no
// state but the last placement, which PREVIEW DEBUG shows.
#include "angles.h"

#include <cmath>

#include "model/params.h"

SphereView sphere_view(double lat_rad)
{
    return {std::cos(-lat_rad), std::sin(-lat_rad)};
}

double angle_rad(double x, double y)
{
    // On an axis atan(y / x) is undefined or ambiguous: take the axis angle directly.
    if (x == 0.0) {
        if (y < 0.0)
            return PI * 1.5;
        if (y > 0.0)
            return PI * 0.5;
        return 0.0;
    }
    if (y == 0.0)
        return x < 0.0 ? PI : 0.0;
    double a = std::atan(y / x);
    if (x < 0.0)
        return a + PI;
    if (y < 0.0)
        return a + 2.0 * PI;
    return a;
}

void angle_deg(double x, double y, double* out)
{
    // A vertical vector is nudged off the axis so the division stays finite; (0, 5) gives just
    // under 90 degrees.
    if (x == 0.0)
        x = 0.00001;
    double a = std::atan(y / x);
    if (x < 0.0)
        a += PI;
    if (a < 0.0)
        a += 2.0 * PI;
    *out = a * (180.0 / PI);
}

void sphere_rotate(const SphereView& view, double v, double u, double* lon, double* lat)
{
    // c and s: cosine and sine of the negated central latitude of the planet being drawn.
    const double c = view.cos_lat;
    const double s = view.sin_lat;
    double x = std::sin(v) * c - std::cos(v) * std::cos(u) * s;
    double y = -std::cos(v) * std::sin(u);
    double l = angle_rad(x, y);
    // angle_rad is already in [0, 2 pi); the loops only guard against rounding at the ends.
    // A NaN input fails both tests and falls straight through.
    while (l < 0.0)
        l += 2.0 * PI;
    while (l > 2.0 * PI)
        l -= 2.0 * PI;
    double q = c * std::cos(v) * std::cos(u) + std::sin(v) * s;
    // Rounding can push the sum a hair past +-1, where asin has no value.
    if (q > 1.0)
        q = 1.0;
    if (q < -1.0)
        q = -1.0;
    *lon = l;
    *lat = std::asin(q);
}

double travel_offset(double distance, int type, int start, int end)
{
    double span = static_cast<double>(end) - static_cast<double>(start);
    if (span == 0.0)
        span = 0.1;   // a one-frame range still moves, by a tenth-frame span
    // frames since the object's start frame
    double d = static_cast<double>(I(I_THIS_FRAME)) - static_cast<double>(start);
    switch (type) {
    case TRAVEL_ACCEL:
        return distance * d * d / (span * span);
    case TRAVEL_DECEL:
        return distance - distance * d * d / (span * span);
    case TRAVEL_SINE:   // Sine and Cosine follow the same curve
    case TRAVEL_COSINE:
        return distance * std::sin(TRAVEL_PERIOD * d / span);
    default:  // Linear (and anything unknown): a distance per frame
        return distance * d;
    }
}

double faded_light(double light, int fade, int start, int end)
{
    double span = static_cast<double>(end) - static_cast<double>(start);
    if (!(span > 0.0))
        span = 1.0;
    const int frame = I(I_THIS_FRAME);
    if (fade == FADE_IN)
        return light * (static_cast<double>(frame) - start) / span;
    if (fade == FADE_OUT)
        return light * (static_cast<double>(end) - frame) / span;
    return light;
}

ViewPlacement place_in_view(double cx, double cy, double reference_distance, double travelled,
                            double travel_angle, double vertical_angle, double distance_if_zero)
{
    const int w = I(I_WIDTH);
    const int h = I(I_HEIGHT);
    const double p = R(R_PIXELS_PER_DEGREE);  // pixels per degree of view
    const double k = DEG_TO_RAD;
    const bool perspective = T(T_X_PERSPECTIVE) != 0;

    // The direction of the set centre, as view angles.
    double theta = ((w / 2 - cx) / p + 90.0) * k;
    double e = ((h / 2 - cy) / p) * k;
    double y = reference_distance * std::tan(e);
    if (vertical_angle != 0.0)
        y += std::tan(vertical_angle * k) * travelled;
    double x = reference_distance * std::cos(theta);
    double z = perspective ? reference_distance * std::sin(theta) : reference_distance;

    // Move along the travel angle (0 = straight away from the viewer).
    double beta = (travel_angle + 90.0) * k;
    x += std::cos(beta) * travelled;
    z += std::sin(beta) * travelled;

    double az;
    angle_deg(x, z, &az);
    double distance = perspective ? std::hypot(x, z) : z;
    if (distance == 0.0)
        distance = distance_if_zero;

    ViewPlacement v{};
    v.pos_x = w / 2.0 - (az - 90.0) * p;
    v.pos_y = h / 2.0 - (std::atan(y / distance) / k) * p;
    v.centre_x = truncate_to_int(v.pos_x);
    v.centre_y = truncate_to_int(v.pos_y);
    v.distance = distance;
    v.scale = reference_distance / distance;
    return v;
}
