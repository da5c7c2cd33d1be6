// project.h -- the project file "%s.CFG": save, load and the start-up offer.
#pragma once

int save_project();
int load_project();
int report_file_error(int kind, const char* file_name);
// Start-up: asks whether to load the project named by PROJECT NAME and loads it on yes.
void offer_project_load();
// Project file name from S0: the name up to its first "." or "/" followed by ".CFG".
void project_file_name(char* out, int size);
