// quality.h -- how finely a frame is drawn: the specified picture, or the high-quality one with
// smooth map reading, stars with size and colour, the ring's shadow and filtered pictures; and
// whether the objects are supersampled.
//
// Both settings live in places of the parameter set that the project file always held and that
// projects made before them hold as 0: HIGH QUALITY is toggle T18 and ANTIALIAS is integer I20,
// so every older project draws the specified picture, byte for byte.  The batch renderer may
// override both for one run.
#pragma once

constexpr int ANTIALIAS_MAX = 4;   // samples a side at most: 16 per pixel

struct PictureQuality {
    bool high;       // the high-quality picture (HIGH QUALITY on)
    int antialias;   // K: the objects are drawn K x K times finer and averaged down; 1 = off
};

// The quality the frame engine draws with: the project's settings, or the run's overrides.
// ANTIALIAS 0 (every older project), 1 or below is off; above ANTIALIAS_MAX is ANTIALIAS_MAX.
PictureQuality picture_quality();

// ANTIALIAS K brought into 1..ANTIALIAS_MAX, as picture_quality reads it.
int antialias_factor(int stored);

// Overrides of one run (the batch renderer's --quality and --antialias): `high` -1 keeps the
// project's HIGH QUALITY, 0 or 1 sets it; `antialias` 0 keeps the project's ANTIALIAS, 1 to
// ANTIALIAS_MAX sets it.  Values outside those ranges are taken as "keep".
void override_picture_quality(int high, int antialias);

// The limits of the ANTIALIAS item, 0 to ANTIALIAS_MAX: the defaults file was laid out before the
// item existed and holds 0 to 0 there.  Called after the defaults file is read.
void set_quality_limits();
