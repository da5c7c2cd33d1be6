// harness.h -- what every fuzz target shares: the program's headless start-up (the library with
// no display, a memory bitmap as the screen, fonts, palette, windows, the start-up loader with the
// real data files), message boxes answered as the batch renderer answers them, a private working
// folder, and the small frame through which a target uses what its reader accepted.
#pragma once

#include <cstddef>
#include <cstdint>

// Starts once per process (later calls do nothing) at a 640 x 480 screen and 8-bit colour and
// enters a fresh temporary folder, which stays the working folder.  The data files come from the
// NOVANIM_DATA folder, or the build's data folder when the variable is not set.
void fuzz_start();

// Writes the bytes as file `name` in the working folder (aborts when it cannot).
void fuzz_write(const char* name, const uint8_t* data, size_t size);

// Message boxes seen since the last call (each box answered, none drawn).
int fuzz_boxes_seen();

// Renders THIS FRAME of what the object list and parameter set hold, into the FrameImage only
// (no draw target), as DOFRAME does, with the frame kept small and the files written into the
// working folder under the name FUZZ; the files are removed again.  Returns generate_frame's
// result.  Aborts when the state checks of the parameter set or object list fail afterwards.
int fuzz_render_small_frame();

// The same at up to max_width x max_height (still within the frame image): a frame the size a
// project was composed for, where its objects are.
int fuzz_render_frame(int max_width, int max_height);

// Sets the PLANET and RING values so that an inserted planet or free ring stands in the middle of
// the small frame at a size that fills it, at THIS FRAME, without travel.
void fuzz_place_in_small_frame();

// Puts the parameter set back to the state after start-up (values and limits of the defaults
// file) and empties the object list, so one input cannot steer the next.
void fuzz_reset_state();

// Splits the input into a first part of `first` bytes (or all of it when shorter) and the rest.
struct FuzzSplit {
    const uint8_t* a;   // first part
    size_t a_size;
    const uint8_t* b;   // the rest
    size_t b_size;
};
FuzzSplit fuzz_split(const uint8_t* data, size_t size, size_t first);
