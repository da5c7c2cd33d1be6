// project_load.h -- LOAD PROJECT as the program does it: the question, the load, and the boxes
// that tell what came of it.
#pragma once

// Loads the project PROJECT NAME names after asking "Load project NAME.CFG?", telling a missing,
// damaged or too large file in its box.  0 loaded, 1 declined, -1 not loaded.
int load_project();
// Start-up: asks whether to load the project named by PROJECT NAME and loads it on yes.
void offer_project_load();
