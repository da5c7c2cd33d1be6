// Fuzz target: any text as the map tool's list.  The tool either refuses it with a message and
// status 1 or writes a map file; a written file must be one the program reads back whole: its
// directory loads, every entry fits the file and the map store, and every planet and ring in it
// is drawn.  Two small pictures (an 8-bit and a 24-bit PCX, p.pcx and q.pcx) lie beside the list.
#include "maps_tool.h"

#include "harness.h"
#include "model/mapfile.h"
#include "model/objects.h"
#include "model/params.h"
#include "model/surface_map.h"

constexpr long CELL_BUDGET = 64 * 64 * 6;   // larger lists are only parsed: scaling and quantising
                                            // a 640 x 256 map takes the tool a second

// A w x h PCX: 8 bits per plane, `planes` planes, every row stored without run-length packets
// (bytes below 0xC0), with a grey 256-entry palette when it has one plane.
static void write_pcx(const char* name, int w, int h, int planes)
{
    std::vector<uint8_t> d(128, 0);
    d[0] = 10;
    d[1] = 5;
    d[2] = 1;
    d[3] = 8;
    d[8] = static_cast<uint8_t>(w - 1);
    d[10] = static_cast<uint8_t>(h - 1);
    d[65] = static_cast<uint8_t>(planes);
    d[66] = static_cast<uint8_t>(w);
    for (int y = 0; y < h; ++y)
        for (int p = 0; p < planes; ++p)
            for (int x = 0; x < w; ++x)
                d.push_back(static_cast<uint8_t>((x * 37 + y * 11 + p * 50) % 0xC0));
    if (planes == 1) {
        d.push_back(12);
        for (int i = 0; i < 256; ++i)
            for (int c = 0; c < 3; ++c)
                d.push_back(static_cast<uint8_t>(i));
    }
    fuzz_write(name, d.data(), d.size());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool pictures = false;
    fuzz_start();
    if (!pictures) {
        write_pcx("p.pcx", 16, 8, 1);
        write_pcx("q.pcx", 16, 8, 3);
        pictures = true;
    }
    fuzz_reset_state();
    fuzz_write("fuzz.maps", data, size);
    std::remove("fuzz.top");
    const long cells = maps_list_cells("fuzz.maps");
    if (cells < 0 || cells > CELL_BUDGET)
        return 0;
    if (run_make_maps("fuzz.maps", "fuzz.top") != 0)
        return 0;

    // What the tool wrote, read by the program.
    std::snprintf(map_file_name, sizeof map_file_name, "./fuzz.top");
    reset_map_directory();
    if (!read_map_directory())
        std::abort();   // the tool wrote a map file the program refuses
    for (int n = 0; n < map_directory.entry_count; ++n) {
        if (!map_directory.entries[n].usable)
            std::abort();
        load_map_entry(n);   // a map that borrows a palette is stored without one
        if (surface_map.width != map_directory.entry_width[n] ||
            surface_map.height != map_directory.entry_height[n])
            std::abort();
    }
    const int rings = build_ring_table();
    fuzz_place_in_small_frame();
    for (int n = 0; n < planet_map_count && n < OBJECT_SLOTS / 2; ++n) {
        I(I_PLANET_NUMBER) = n;
        insert_object(KIND_PLANET);
    }
    for (int r = 0; r < rings && r < OBJECT_SLOTS / 2 - 1; ++r) {
        I(I_RING_NUMBER) = r;
        I(I_RING_LOCK) = 0;
        insert_object(KIND_RING);
    }
    fuzz_render_small_frame();
    return 0;
}
