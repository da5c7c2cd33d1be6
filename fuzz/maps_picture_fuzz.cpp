// Fuzz target: any bytes as a picture the map tool reads (its own PCX reader, or the image
// library for the other formats), made into a small whole-globe planet map, a face map and a
// ring profile; what the tool writes is read back by the program.
#include "maps_tool.h"

#include <cstdlib>

#include "harness.h"
#include "model/mapfile.h"

static const char LIST[] =
    "planet Globe full in.pic size=32x16\n"
    "planet Face face in.pic size=16x16 lon=-90:90\n"
    "ring Band profile edge=100 size=8x16\n"
    "image in.pic 10 100\n"
    "image in.pic 20 60 axis=y\n";

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool listed = false;
    fuzz_start();
    if (!listed) {
        fuzz_write("picture.maps", reinterpret_cast<const uint8_t*>(LIST), sizeof LIST - 1);
        listed = true;
    }
    // The image library decodes a picture of any size its header claims, filling what the file
    // lacks; the tool then needs 12 bytes a pixel, as it must for a real picture that large (the
    // NASA maps are 20000 pixels wide).  Pictures claimed above 4 million pixels are left out
    // here: they test only the machine's memory.  The library's info gives a BMP stored top row
    // first (a negative height in its header) a negative height, which the decoder takes as its
    // size: the sides are counted without their signs.
    int w = 0, h = 0, channels = 0;
    if (stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &channels) &&
        std::llabs(static_cast<long long>(w)) * std::llabs(static_cast<long long>(h)) > (1LL << 22))
        return 0;
    fuzz_write("in.pic", data, size);
    std::remove("picture.top");
    if (run_make_maps("picture.maps", "picture.top") != 0)
        return 0;
    std::snprintf(map_file_name, sizeof map_file_name, "./picture.top");
    reset_map_directory();
    if (!read_map_directory() || map_directory.entry_count != 3)
        std::abort();
    for (int n = 0; n < 3; ++n) {
        if (!map_directory.entries[n].usable)
            std::abort();
        load_map_entry_with_palette(n);
    }
    return 0;
}
