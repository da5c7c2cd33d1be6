// Fuzz target: any bytes as the fonts datafile nvrs.dat.  The structure check runs on them; the
// program's own load (find, open, check, then the graphics library's loader) must agree with it,
// and every font of a datafile it takes is used as the interface uses it: measured, and every
// character drawn into the memory screen.
#include <allegro.h>
#include <cstdlib>

#include "harness.h"
#include "model/binary_reader.h"
#include "ui/draw.h"
#include "ui/resource_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_start();
    BinaryReader r;
    reader_open_memory(r, data, size, RESOURCE_FILE_NAME);
    const bool accepted = check_resource_datafile(r) == 0;
    fuzz_write(RESOURCE_FILE_NAME, data, size);
    DATAFILE* fonts = load_resource_datafile();
    if ((fonts != nullptr) != accepted)
        std::abort();   // the check took a file the library then refused, or the other way
    if (!fonts)
        return 0;
    char line[256];
    for (int c = 1; c < 256; ++c)
        line[c - 1] = static_cast<char>(c);
    line[255] = 0;
    for (int i = 0; i < RESOURCE_FONT_COUNT; ++i) {
        FONT* f = static_cast<FONT*>(fonts[i].dat);
        if (text_height(f) < 1 || text_length(f, line) < 0)
            std::abort();
        textout_ex(draw_target, f, line, -40, 10, 15, -1);
        textout_ex(draw_target, f, "NOVANIM 0123", 5, 100, 15, 7);
    }
    unload_datafile(fonts);
    return 0;
}
