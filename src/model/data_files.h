// data_files.h -- opening the program's read-only data files (defaults file, map file) through the
// data folder lookup of platform/data_dirs.h: the working folder first, then the data folders.
#pragma once

#include <cstdio>
#include <string>

// The name to open for read-only data file `name` (find_data_file).
std::string locate_data_file(const char* name);

// locate_data_file(name) opened for reading; null when it cannot be opened or is no regular file
// (a named pipe in its place is found without waiting).
FILE* open_data_file(const char* name);
