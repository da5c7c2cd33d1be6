// resource_file.h -- the resource datafile nvrs.dat: its whole structure checked through the
// bounded reader before the graphics library's datafile loader is given the file.
//
// The library's loader trusts every count and size in a datafile, so a cut or damaged file ends
// it (and the program) with a crash.  The check takes only the form the font tool writes: the
// uncompressed datafile ("slh.", "ALL.", an object count), each object a FONT with its NAME-style
// properties, each font in the multi-range form of 1-bit glyphs covering the printable ASCII
// characters, every size inside the object and the object inside the file.
#pragma once

#include <cstddef>

struct BinaryReader;
struct DATAFILE;

constexpr const char* RESOURCE_FILE_NAME = "nvrs.dat";

// 0 when the bytes from the reader's position on are a datafile of that form, else -1.
int check_resource_datafile(BinaryReader& r);

// Finds nvrs.dat (working folder, then the data folders), opens it (a regular file only), checks
// it and only then has the library load it; null when any step fails or the loaded datafile does
// not hold its fonts.  The caller owns the result (unload_datafile).
DATAFILE* load_resource_datafile();
