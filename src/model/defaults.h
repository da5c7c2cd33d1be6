// defaults.h -- the defaults file and the start-up loader.
#pragma once

#include <cstdint>

// Name of the defaults file, "novanim3.dat"; looked up in the working folder, then the data
// folders.  Tests give a path ("./novanim3.dat") to pin it to the working folder.
extern char defaults_file_name[64];

// The map palette the defaults file brought (red, green, blue 0..255); plain planets and rings
// take their colours from it.  Set by load_defaults.
extern uint8_t defaults_map_palette[256][3];

// Reads novanim3.dat: values and limits, the two map images and the two palettes.  A missing or
// malformed file is reported in a message box; the parameter values and limits are then zero.
void load_defaults();
// The start-up loader; 0, or -1 when the frame image or the map store cannot be created.
int startup_load(int screen_width);
