// data_files.h -- where the program's read-only files are found (fonts, defaults, map file, star
// catalogue, help file): the working directory first, then the program's data folder.
//
// The data folder is $NOVANIM_DATA when set, else the "data" folder beside the program (where the
// build and the install put the files).  Project files, pictures and frames do not come through
// here: they stay in the working directory.
#pragma once

#include <cstdio>
#include <string>

// The name to open for read-only data file `name`: the working-directory file when it exists
// (case-blind), else the data folder's, else `name` itself (so an open fails as for a missing file).
std::string locate_data_file(const char* name);

// fopen(locate_data_file(name), "rb").
FILE* open_data_file(const char* name);
