// quality.cpp -- the picture quality settings: read from the parameter set (T18, I20) unless the
// run overrides them.
#include "quality.h"

#include "model/params.h"

namespace {
struct QualityOverride {
    int high = -1;       // -1 = the project's HIGH QUALITY
    int antialias = 0;   // 0 = the project's ANTIALIAS
};
QualityOverride quality_override;
}  // namespace

int antialias_factor(int stored)
{
    return stored < 1 ? 1 : stored > ANTIALIAS_MAX ? ANTIALIAS_MAX : stored;
}

PictureQuality picture_quality()
{
    PictureQuality q;
    q.high = quality_override.high >= 0 ? quality_override.high != 0 : T(T_HIGH_QUALITY) != 0;
    q.antialias = antialias_factor(quality_override.antialias > 0 ? quality_override.antialias
                                                                  : I(I_ANTIALIAS));
    return q;
}

void override_picture_quality(int high, int antialias)
{
    quality_override.high = high == 0 || high == 1 ? high : -1;
    quality_override.antialias = antialias >= 1 && antialias <= ANTIALIAS_MAX ? antialias : 0;
}

void set_quality_limits()
{
    params.int_min[I_ANTIALIAS] = 0;
    params.int_max[I_ANTIALIAS] = ANTIALIAS_MAX;
}
