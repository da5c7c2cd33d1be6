// pack_writer.h -- a picture the graphics library writes (its savers write into a packfile) put
// into a file with writes of our own, so that a write that fails says why.  The library's own file
// packfile keeps no reason: a full disk or a file size limit fails its buffered writes unnoticed
// or leaves errno to whatever ran last.
#pragma once

#include <functional>

#include <allegro.h>

// Creates or empties `file` and hands `save` a packfile whose bytes go into it (buffered, in the
// order written).  0 when the saver returned 0 and every byte reached the file; the saver's
// non-zero result; or -1 with errno telling why the file could not be made or written (a part
// written may be left: write it under write_whole_file's temporary name).
int write_through_pack(const char* file, const std::function<int(PACKFILE*)>& save);
