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
// the object list (ok), else they stay as they were: missing, damaged, or too_large (a frame
// larger than FRAME_SIDE_MAX on a side, with the size it asks for).
FileOutcome read_project(const char* name);
// Project file name from S0: the name up to its first "." or "/" followed by ".CFG".
void project_file_name(char* out, int size);
