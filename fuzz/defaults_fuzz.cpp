// Fuzz target: any bytes as the defaults file novanim3.dat.
#include "model_fuzz_common.h"
#include "model/defaults.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = fuzz_model_start();
    (void)started;
    fuzz_write("novanim3.dat", data, size);
    std::snprintf(defaults_file_name, sizeof defaults_file_name, "./novanim3.dat");
    load_defaults();
    if (surface_map.width < 0 || surface_map.width > MAP_STORE_WIDTH || surface_map.height < 0 ||
        surface_map.height > MAP_STORE_HEIGHT)
        std::abort();
    return 0;
}
