// Fuzz target: any bytes as the planet and ring map file.  Reading the directory and loading
// every entry stays inside the file and the 640 x 256 map store, and every planet and ring the
// directory offers is drawn, as a PLANET or RING NUMBER selects it.
#include <cstdio>
#include <cstdlib>

#include "harness.h"
#include "model/mapfile.h"
#include "model/objects.h"
#include "model/params.h"
#include "model/surface_map.h"

static void check_store()
{
    if (surface_map.width < 0 || surface_map.width > MAP_STORE_WIDTH || surface_map.height < 0 ||
        surface_map.height > MAP_STORE_HEIGHT)
        std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_start();
    fuzz_reset_state();
    fuzz_write("fuzz.top", data, size);
    std::snprintf(map_file_name, sizeof map_file_name, "./fuzz.top");
    reset_map_directory();
    if (read_map_directory()) {
        for (int n = -1; n <= MAP_ENTRIES_MAX; ++n) {
            load_map_entry(n);
            check_store();
            load_map_entry_with_palette(n);
            check_store();
            map_directory_name(n);
            map_directory_full(n);
            map_directory_type(n);
        }
        int rings = build_ring_table();
        for (int r = -1; r <= rings; ++r)
            map_directory_ring_entry(r);
        // One frame with a planet of every number the directory offers (and one beyond) and a
        // free ring of every ring number.
        fuzz_place_in_small_frame();
        for (int n = 0; n <= planet_map_count && n < OBJECT_SLOTS / 2; ++n) {
            I(I_PLANET_NUMBER) = n;
            insert_object(KIND_PLANET);
        }
        for (int r = 0; r <= rings && r < OBJECT_SLOTS / 2 - 1; ++r) {
            I(I_RING_NUMBER) = r;
            I(I_RING_LOCK) = 0;
            insert_object(KIND_RING);
        }
        fuzz_render_small_frame();
    }
    return 0;
}
