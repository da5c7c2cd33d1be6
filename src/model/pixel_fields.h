// pixel_fields.h -- the part of the field map that says which of a kind's values are measured in
// frame pixels: where its centre is (columns, rows), how large it is (pixels across), and the
// frame's own size and scale.  Drawing an object K times finer each way (supersampling) scales
// exactly these values and nothing else.
//
// Frame pixel x is made of samples K x to K x + K - 1, whose middle is K x + (K - 1) / 2.  A
// position is mapped onto that middle: column x becomes K x + (K - 1) / 2 for odd K; for even K
// the middle lies between two samples, and a whole position becomes K x + K / 2, half a sample
// past it (samples_origin), which a renderer that places its object between samples takes back
// (placement_shift).  The frame size becomes the size whose integer half is the mapped integer
// half of the frame, so that what is placed relative to the frame's centre (travel with
// perspective, PHASE ADJUST) lands where it did.
#pragma once

// Where the samples of frame column (row) 0 have their centre, for K samples a side.
int samples_origin(int k);

// The frame size (WIDTH or HEIGHT) as the objects drawn with K samples a side see it: at least
// the K x size (+1 for even K) samples that the frame's pixels take.
int samples_frame_size(int size, int k);

// Scales the values of an object of `kind` just loaded into the parameter set, and the frame's
// size (WIDTH, HEIGHT) and PIXELS/DEGREE, for drawing with K samples a side.  A ring locked to a
// planet keeps RING WIDTH and RING HEIGHT (percentages of its planet); a star field is drawn at
// the frame's own size and has nothing to scale.  K = 1 changes nothing.
void scale_pixel_fields(int kind, int k);

// How far the exact place of an object lies from the whole sample it is placed at, in samples
// (added to its centre): -0.5 while an object is drawn with an even K, else 0.  Set by
// scale_pixel_fields, back to 0 by end_pixel_scaling.
double placement_shift();
void end_pixel_scaling();

// K while an object is drawn with K samples a side, else 1: a renderer's own limits in frame
// pixels (a travelling comet's widest, a picture's widest) are this many samples.
int pixel_scale();
