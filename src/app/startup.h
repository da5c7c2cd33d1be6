// startup.h -- the start-up loader the program and the batch renderer share.
#pragma once

// Creates the frame image and the map store, reads the defaults and the map directory with
// their messages, scans the file lists and draws the menu bar.  0, or -1 when the frame image or
// the map store cannot be created.
int startup_load(int screen_width);
