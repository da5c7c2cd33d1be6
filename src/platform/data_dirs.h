// data_dirs.h -- where the program's read-only data files are found when they are not in the
// working folder: the NOVANIM_DATA folder, the build's data folder beside the executable, and the
// installed share/novanim folder.
//
// The read-only files (the fonts datafile, the defaults file, the map file, the star catalogue,
// the help file) are looked up in the working folder first, so a folder of the user's own with its
// own copies wins; projects, pictures and frames are never looked up here.
#pragma once

#include <string>
#include <vector>

// Environment variable naming a data folder to search before the built-in ones.
constexpr const char* DATA_DIR_VARIABLE = "NOVANIM_DATA";

// The folders searched after the working folder, in order, each without a trailing slash; folders
// that do not exist are left out.
std::vector<std::string> data_dirs();

// True while the data folders are searched (the default); tests that show what happens without a
// data file turn it off, so only the working folder counts.
extern bool& data_dirs_enabled;   // platform.data_dirs_enabled

// The name to open for data file `name`: the name itself when it exists in the working folder
// (case-blind, through the file-name layer), else the full name in the first data folder that has
// it, else `name` unchanged (so that the caller's "not found" message names it as typed).
std::string find_data_file(const char* name);

// The installed data folders that exist: share/novanim beside the executable's bin/ folder and
// the one the install rules name.  The build's data folder and NOVANIM_DATA are not among them.
std::vector<std::string> installed_data_dirs();

// True when `folder` (made or not yet) is `dir` or lies inside it, links and ".." followed as far
// as the folders exist; false when either cannot be resolved.
bool folder_inside(const std::string& folder, const std::string& dir);

// True when frames written to `folder` would land in an installed data folder, which belongs to
// the package manager and is never written.
bool in_installed_data_dir(const std::string& folder);
