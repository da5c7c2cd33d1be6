// box.h -- the box a renderer draws in: the extent of a turned outline, the steps of the box that
// fall inside the frame, and the wrapping of image indexes the box reaches past.
#pragma once

#include <cmath>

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
        return (int)v;
    if (v < 0 && v >= -(long long)size)
        return (int)(v + size);
    long long r = v % size;
    return (int)(r < 0 ? r + size : r);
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

// The width and height in frame pixels of an outline half_w wide and half_h high, turned by
// turn_deg degrees with its x widened by the pixel aspect: each corner is truncated to a pixel
// and the extremes start at the centre (0).  With limit > 0 a corner `limit` or more pixels out
// (or not a number) is refused.  Returns 0, or 1 when a corner was refused.
int turned_box(double half_w, double half_h, double turn_deg, double asp, double limit,
               long long* width, long long* height);
