// defaults.h -- the defaults file novanim3.dat.
#pragma once

#include <cstdint>

#include "platform/outcome.h"

// Name of the defaults file, "novanim3.dat"; looked up in the working folder, then the data
// folders.  Tests give a path ("./novanim3.dat") to pin it to the working folder.
extern char (&defaults_file_name)[64];

// The map palette the defaults file brought (red, green, blue 0..255); plain planets and rings
// take their colours from it.  Set by load_defaults.
extern uint8_t (&defaults_map_palette)[256][3];

// 8-bit RGB of the colour indexes the engine uses (the FADE and comet colours): the interface
// palette's colours (init_palette), then the colour table of the defaults file (load_defaults),
// with white at 255 (the start-up).
extern uint8_t (&ui_palette_rgb)[256][3];

// Reads novanim3.dat: values and limits, the two map images and the two palettes.  A missing or
// malformed file leaves the parameter values and limits zero; the outcome says which it was.
FileOutcome load_defaults();
