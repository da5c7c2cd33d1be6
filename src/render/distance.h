// distance.h -- a distance compared with a limit through squares, so that the square root of
// hypot is paid only where the answer is close: every answer is the one hypot itself gives.
#pragma once

#include <cmath>

// Relative slack between the sum of squares and the squared limit below which the squares do not
// decide: far above their rounding (a few parts in 1e16) and hypot's own (under one unit in the
// last place), so a decision taken on the squares is the one the rounded hypot takes.
constexpr double SQUARES_SLACK = 1e-12;
constexpr double SQUARES_FLOOR = 1e-290;   // squared limits below this may have lost bits

// +1 when hypot(x, y) is surely above `limit`, -1 when surely below, 0 when the squares cannot
// tell (near the limit, or any value not finite, huge or tiny enough to leave the double range).
inline int compare_by_squares(double x, double y, double limit)
{
    const double s = x * x + y * y;
    const double l = limit * limit;
    if (!(limit > 0.0) || !std::isfinite(s) || !std::isfinite(l) || !(l >= SQUARES_FLOOR))
        return 0;
    if (s > l * (1.0 + SQUARES_SLACK))
        return 1;
    if (s < l * (1.0 - SQUARES_SLACK))
        return -1;
    return 0;
}

// hypot(x, y) > limit, decided as hypot decides it.
inline bool hypot_exceeds(double x, double y, double limit)
{
    const int c = compare_by_squares(x, y, limit);
    return c != 0 ? c > 0 : std::hypot(x, y) > limit;
}

// hypot(x, y) < limit, decided as hypot decides it.
inline bool hypot_below(double x, double y, double limit)
{
    const int c = compare_by_squares(x, y, limit);
    return c != 0 ? c < 0 : std::hypot(x, y) < limit;
}
