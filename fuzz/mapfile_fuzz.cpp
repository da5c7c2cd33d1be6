// Fuzz target: any bytes as the planet and ring map file.  Reading the directory and loading
// every entry must stay inside the file and the 640 x 256 map store.
#include "model_fuzz_common.h"
#include "model/mapfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = fuzz_model_start();
    (void)started;
    fuzz_write("novanim1.top", data, size);
    std::snprintf(map_file_name, sizeof map_file_name, "./novanim1.top");
    reset_map_directory();
    if (!read_map_directory())
        return 0;
    for (int n = -1; n <= MAP_ENTRIES_MAX; ++n) {
        load_map_entry(n);
        load_map_entry_with_palette(n);
        map_directory_name(n);
        map_directory_full(n);
    }
    int rings = build_ring_table();
    for (int r = -1; r <= rings; ++r)
        map_directory_ring_entry(r);
    if (surface_map.width < 0 || surface_map.width > MAP_STORE_WIDTH || surface_map.height < 0 ||
        surface_map.height > MAP_STORE_HEIGHT)
        std::abort();
    return 0;
}
