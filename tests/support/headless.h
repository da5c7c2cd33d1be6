// headless.h -- test support: the library started with no display, a memory bitmap as the draw
// target, and temporary working folders.
#pragma once

#include <allegro.h>
#include <string>
#include <vector>

// Starts the library without a display (once per process), sets the colour depth, points the
// draw target at a fresh memory bitmap of width x (3/4 width), loads the fonts from the build's
// data folder when they are there, sets the cell size and builds the palette and colour table.
// Sets up the window table (no window open, hit map -1, menu bar with no menu open) and registers
// the drawn message boxes, as the program's start-up does.
// Also resets the parameter set and the object list, and creates the frame image and map store.
void headless_start(int width = 640, int depth = 8);

// The memory bitmap standing in for the screen.
BITMAP* headless_screen();

// Every pixel of the headless screen, row by row, as the library reads them.
std::vector<int> screen_pixels();

// Full name of a file in the build's data folder.
std::string data_path(const std::string& name);

// Makes a fresh empty folder under the system's temporary folder and changes into it; the folder
// goes when the process ends (NOVANIM_KEEP_TEST_DIRS=1 keeps it).
std::string enter_temp_dir();

// Copies a data file from the build's data folder into the current folder.  Returns false when
// the data file is not there.
bool copy_data_file(const std::string& name);
