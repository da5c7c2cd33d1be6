// Fuzz target: any bytes as the defaults file novanim3.dat.  Whatever it brings becomes the
// parameter set's first values and limits and the plain planet and ring maps; an object of every
// kind is then inserted from those values, as the menus' INSERT does, and the frame drawn at the
// size the program starts with (at most 640 x 480), where the first values place the objects.
#include <cstdio>
#include <cstdlib>

#include "harness.h"
#include "model/defaults.h"
#include "model/objects.h"
#include "model/params.h"
#include "model/surface_map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_start();
    fuzz_reset_state();
    fuzz_write("novanim3.dat", data, size);
    std::snprintf(defaults_file_name, sizeof defaults_file_name, "./novanim3.dat");
    load_defaults();
    if (surface_map.width < 0 || surface_map.width > MAP_STORE_WIDTH || surface_map.height < 0 ||
        surface_map.height > MAP_STORE_HEIGHT || check_params_state() != 0)
        std::abort();
    for (int menu = KIND_STAR_FIELD; menu <= KIND_BITMAP; ++menu)
        insert_object(menu);
    fuzz_render_frame(640, 480);
    return 0;
}
