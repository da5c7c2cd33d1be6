// box.h -- the box a renderer draws in: the extent of a turned outline, the steps of the box that
// fall inside the frame, and the wrapping of image indexes the box reaches past.
#pragma once

#include <cmath>
#include <vector>

// The steps of one box dimension that lie inside [0, limit): the pixel loops never visit a row
// or column that would be skipped, however large the object.
struct BoxSpan {
    long long first;  // first step inside the frame
    long long end;    // one past the last
};

// The span of a box dimension of `size` steps whose step 0 falls on frame row or column `start`;
// empty (end == first) when none of it is inside.
inline BoxSpan clip_span(long long start, long long size, int limit)
{
    BoxSpan s{0, size};
    if (start < 0)
        s.first = -start;
    if (start + size > limit)
        s.end = limit - start;
    if (s.end < s.first)
        s.end = s.first;
    return s;
}

// Non-negative remainder of a column or row that may lie far outside the image.  Nearly every
// index is inside or one turn off, where a compare gives the remainder without a division.
inline int wrap_index(long long v, int size)
{
    if (v >= 0 && v < size)
        return static_cast<int>(v);
    if (v < 0 && v >= -static_cast<long long>(size))
        return static_cast<int>(v + size);
    long long r = v % size;
    return static_cast<int>(r < 0 ? r + size : r);
}

// fmod(v, size) for a size above 0, without the library call in the two common cases: fmod's
// result is exact, and so are v itself for 0 <= v < size and v - size for size <= v < 2 size.
inline double wrap_position(double v, double size)
{
    if (v >= 0.0 && v < size)
        return v;
    if (v >= size && v < 2.0 * size)
        return v - size;
    return std::fmod(v, size);
}

// A box's columns turned by a plain rotation: the cheap stand-in for the exact turn of a pixel
// (an arctangent, a sine and a cosine) with which the planet and ring renderers drop, before any
// trigonometry, the pixels surely outside their outline.  The two differ by less than 1e-5 of a
// pixel plus 1e-8 of the distance from the centre (the arctangent nudges a vertical vector 1e-5
// off the axis; all else is rounding while the turn stays within a million degrees).
struct PlainTurn {
    double sin_t, cos_t;          // sine and cosine of the turn
    std::vector<double> dx;       // each clipped column's offset from the centre, over the aspect
    std::vector<double> dx_cos;   // dx times the turn's cosine
    std::vector<double> dx_sin;   // dx times its sine
};

// The plain turn by turn_deg of the columns `cols` of a box whose centre column is hw (moved by
// `shift` columns: an object placed between samples, model/pixel_fields.h), with pixels asp
// wide: the same expressions as a pixel would evaluate, so the same doubles.
PlainTurn plain_turn(BoxSpan cols, long long hw, double asp, double turn_deg, double shift = 0.0);

// Whether the plain turn's error bound holds for this turn and outline.
inline bool plain_turn_applies(double turn_deg, double q, double a)
{
    return std::fabs(turn_deg) <= 1e6 && std::isfinite(q) && std::isfinite(a);
}

// How far past an outline of radius a, squashed by q_abs, a pixel at most `dist` from the centre
// must lie by the plain turn to lie past it by the exact one too.
inline double plain_turn_margin(double q_abs, double dist, double a)
{
    constexpr double TURN_ERROR_FIXED = 1e-4;   // pixels, covers the arctangent's nudge
    constexpr double TURN_ERROR_SCALED = 1e-8;  // of the distance, covers the rounding
    return (1.0 + q_abs) * (TURN_ERROR_FIXED + TURN_ERROR_SCALED * dist) + 1e-9 * std::fabs(a);
}

// The width and height in frame pixels of an outline half_w wide and half_h high, turned by
// turn_deg degrees with its x widened by the pixel aspect: each corner is truncated to a pixel
// and the extremes start at the centre (0).  With limit > 0 a corner `limit` or more pixels out
// (or not a number) is refused.  Returns 0, or 1 when a corner was refused.
int turned_box(double half_w, double half_h, double turn_deg, double asp, double limit,
               long long* width, long long* height);
