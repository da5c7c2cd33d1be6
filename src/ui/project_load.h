// project_load.h -- LOAD PROJECT as the program does it: the question, the load, and the boxes
// that tell what came of it.
#pragma once

// Loads the project PROJECT NAME names after asking "Load project NAME.CFG?", telling a missing
// or damaged file in its box; a frame larger than the frame image is then brought down to it,
// whatever the answer, and said so.  0 loaded, 1 not asked for, -1 the file failed.
int load_project();
// Start-up: asks whether to load the project named by PROJECT NAME and loads it on yes.
void offer_project_load();
