// project.h -- the project file "%s.CFG": save, load and the start-up offer.
#pragma once

int save_project();
// Loads the project file of PROJECT NAME, all of it or (a short, damaged or refused file)
// nothing; 0, 1 when declined, -1 when not loaded.  A frame larger than FRAME_SIDE_MAX on a side
// is refused with report_frame_too_large.
int load_project();
constexpr int PROJECT_TOO_LARGE = -2;   // the reader's code for a frame above the largest
// The box of a project refused for its frame size: "%dx%d exceeds Page size!", the largest
// frame, "PROJECT NOT LOADED!".
void report_frame_too_large(int width, int height);
int report_file_error(int kind, const char* file_name);
// Start-up: asks whether to load the project named by PROJECT NAME and loads it on yes.
void offer_project_load();
// Project file name from S0: the name up to its first "." or "/" followed by ".CFG".
void project_file_name(char* out, int size);
