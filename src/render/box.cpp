// box.cpp -- the extent of a turned outline, shared by the planet, ring and comet renderers, and
// the plain turn of a box's columns the planet and ring renderers test their outline with.
#include "box.h"

#include <cmath>

#include "model/angles.h"

int turned_box(double half_w, double half_h, double turn_deg, double asp, double limit,
               long long* width, long long* height)
{
    // Corners in the order y = half_h, -half_h; for each x = -half_w, half_w.
    int min_x = 0, max_x = 0, min_y = 0, max_y = 0;
    const double ys[2] = {half_h, -half_h};
    const double xs[2] = {-half_w, half_w};
    for (double y0 : ys) {
        for (double x0 : xs) {
            const double r = std::hypot(x0, y0);
            double g;
            angle_deg(x0, y0, &g);
            g = (g + turn_deg) * DEG_TO_RAD;
            const double fx = std::cos(g) * r * asp;
            const double fy = std::sin(g) * r;
            if (limit > 0.0 && !(std::fabs(fx) < limit && std::fabs(fy) < limit))
                return 1;
            const int px = truncate_to_int(fx);
            const int py = truncate_to_int(fy);
            min_x = px < min_x ? px : min_x;
            max_x = px > max_x ? px : max_x;
            min_y = py < min_y ? py : min_y;
            max_y = py > max_y ? py : max_y;
        }
    }
    *width = static_cast<long long>(max_x) - min_x;
    *height = static_cast<long long>(max_y) - min_y;
    return 0;
}

PlainTurn plain_turn(BoxSpan cols, long long hw, double asp, double turn_deg, double shift)
{
    PlainTurn t;
    t.sin_t = std::sin(turn_deg * DEG_TO_RAD);
    t.cos_t = std::cos(turn_deg * DEG_TO_RAD);
    const long long count = cols.end - cols.first;
    t.dx.resize(static_cast<size_t>(count));
    t.dx_cos.resize(static_cast<size_t>(count));
    t.dx_sin.resize(static_cast<size_t>(count));
    for (long long i = 0; i < count; ++i) {
        // A shift of 0 leaves every offset the very double it was.
        t.dx[static_cast<size_t>(i)] = (static_cast<double>(cols.first + i - hw) - shift) / asp;
        t.dx_cos[static_cast<size_t>(i)] = t.dx[static_cast<size_t>(i)] * t.cos_t;
        t.dx_sin[static_cast<size_t>(i)] = t.dx[static_cast<size_t>(i)] * t.sin_t;
    }
    return t;
}
