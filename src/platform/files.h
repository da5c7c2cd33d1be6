// files.h -- the file-name layer: DOS-style names on this system.
//
// Project files, pictures and paths are written the DOS way ("\NOVANIM\SHIP.TGA", "NOVANIM.CFG"),
// and DOS file names are case-blind.  Every open of a user-named file and every directory search
// goes through here: backslashes become slashes, and a name that does not exist as written is
// matched case-blind, component by component, against the folder's entries.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// The name as this system should open it: the existing file it names case-blind, or (when there
// is none) the name with backslashes turned into slashes, for creating a new file.
std::string resolve_path(const char* name);

// fopen of a name as this system spells it.  For reading ("r" modes) only a regular file opens:
// a named pipe, a folder or a device is a file that does not open, found so without waiting.
// Writing modes are plain fopen.
FILE* open_regular_file(const char* path, const char* mode);

// open_regular_file of resolve_path(name).
FILE* open_file(const char* name, const char* mode);

// True when the name (case-blind) names an existing regular file.
bool file_exists(const char* name);

// file_exists, also giving the name resolve_path makes of it (when `path` is not null): one look
// at the file for both.
bool regular_file_path(const char* name, std::string* path);

// True when `name` matches the DOS wildcard `pattern` ('*' any run, '?' one character), case-blind.
bool wildcard_match(const char* pattern, const char* name);

// The directory search: the names (without folder) of the regular files matching the pattern's
// last component in the pattern's folder ("*.CFG", "\NOVANIM\*.TGA"), sorted case-blind, at most
// `limit` of them.
std::vector<std::string> find_files(const char* pattern, size_t limit = 4096);
