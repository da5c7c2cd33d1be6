// pixel_fields.cpp -- which values of each kind are frame pixels, and their scaling for
// supersampling.
#include "pixel_fields.h"

#include <cmath>
#include <iterator>

#include "model/object_record.h"
#include "model/params.h"

namespace {

enum PixelMeaning : int {
    PIXEL_COLUMN,   // a column of the frame: mapped to the samples' column of its centre
    PIXEL_ROW,      // a row of the frame
    PIXEL_LENGTH,   // a length in pixels (a diameter, a size, a scale of picture pixels)
};

struct PixelField {
    int kind;              // the object kind whose value it is
    bool real;             // R<n>, else I<n>
    int n;                 // the parameter
    PixelMeaning meaning;
    bool free_ring_only;   // a locked ring's value is a percentage of its planet's size
};

const PixelField pixel_fields[] = {
    {KIND_PLANET, false, I_PLANET_X_CENTRE, PIXEL_COLUMN, false},
    {KIND_PLANET, false, I_PLANET_Y_CENTRE, PIXEL_ROW, false},
    {KIND_PLANET, true, R_PLANET_DIAMETER, PIXEL_LENGTH, false},
    {KIND_RING, false, I_RING_X_CENTRE, PIXEL_COLUMN, true},
    {KIND_RING, false, I_RING_Y_CENTRE, PIXEL_ROW, true},
    {KIND_RING, false, I_RING_WIDTH, PIXEL_LENGTH, true},
    {KIND_RING, false, I_RING_HEIGHT, PIXEL_LENGTH, true},
    {KIND_COMET, false, I_COMET_X_CENTRE, PIXEL_COLUMN, false},
    {KIND_COMET, false, I_COMET_Y_CENTRE, PIXEL_ROW, false},
    {KIND_COMET, true, R_COMET_DIAMETER, PIXEL_LENGTH, false},
    // A picture's scale is frame pixels per picture pixel.
    {KIND_BITMAP, false, I_BITMAP_X_CENTRE, PIXEL_COLUMN, false},
    {KIND_BITMAP, false, I_BITMAP_Y_CENTRE, PIXEL_ROW, false},
    {KIND_BITMAP, true, R_BITMAP_X_SCALE, PIXEL_LENGTH, false},
    {KIND_BITMAP, true, R_BITMAP_Y_SCALE, PIXEL_LENGTH, false},
};

// An integer position or length times k (plus the origin), held inside the int range.
int32_t scaled_int(int32_t v, int k, int origin)
{
    const long long s = static_cast<long long>(v) * k + origin;
    return static_cast<int32_t>(s < INT32_MIN ? INT32_MIN : s > INT32_MAX ? INT32_MAX : s);
}

double shift = 0.0;   // placement_shift of the object being drawn
int scale = 1;        // pixel_scale of the object being drawn

}  // namespace

double placement_shift()
{
    return shift;
}

void end_pixel_scaling()
{
    shift = 0.0;
    scale = 1;
}

int pixel_scale()
{
    return scale;
}

int samples_origin(int k)
{
    return k % 2 == 0 ? k / 2 : (k - 1) / 2;
}

int samples_frame_size(int size, int k)
{
    // Odd, so that its integer half is the mapped half: 2 (K (size / 2) + origin) + 1.
    const long long s = 2LL * (static_cast<long long>(k) * (size / 2) + samples_origin(k)) + 1;
    return static_cast<int>(s > INT32_MAX ? INT32_MAX : s);
}

void scale_pixel_fields(int kind, int k)
{
    if (k <= 1)
        return;
    const int origin = samples_origin(k);
    shift = k % 2 == 0 ? -0.5 : 0.0;
    scale = k;
    I(I_WIDTH) = samples_frame_size(I(I_WIDTH), k);
    I(I_HEIGHT) = samples_frame_size(I(I_HEIGHT), k);
    R(R_PIXELS_PER_DEGREE) *= k;
    const bool locked_ring = kind == KIND_RING && I(I_RING_LOCK) != 0;
    for (const PixelField& f : pixel_fields) {
        if (f.kind != kind || (f.free_ring_only && locked_ring))
            continue;
        if (f.real) {
            R(f.n) *= k;   // no real pixel field is a position
        } else {
            I(f.n) = scaled_int(I(f.n), k, f.meaning == PIXEL_LENGTH ? 0 : origin);
        }
    }
}
