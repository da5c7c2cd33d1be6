// project.h -- the project file "%s.CFG": save and load.
//
// Loading asks nothing and shows nothing: read_project says what it came to, and whoever loads
// (the interface's LOAD PROJECT, the batch renderer) asks and tells as it must.
#pragma once

#include "platform/outcome.h"

int save_project();
// PROJECT NAME (S0) cut at its first "." or "/", as a load takes it.
void cut_project_name();
// Reads project file `name` whole and checks it; only a sound file replaces the parameter set and
// the object list (ok), else they stay as they were (missing, damaged).
FileOutcome read_project(const char* name);
// A frame larger than the frame image is brought down to it: true when WIDTH and HEIGHT were
// changed, with the size the project asked for.
bool fit_frame_to_image(int* asked_width, int* asked_height);
// Project file name from S0: the name up to its first "." or "/" followed by ".CFG".
void project_file_name(char* out, int size);
