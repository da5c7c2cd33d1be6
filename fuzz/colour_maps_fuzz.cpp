// Fuzz target: any bytes as the colour map file beside the map file.  The reader keeps every map
// it accepts inside the file, and reading each accepted map bilinearly anywhere (edges, seams,
// far outside, no number at all) stays inside it and gives colours in 0..255; the same bytes
// found as the file beside the real map file give the same maps.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "harness.h"
#include "model/colour_maps.h"
#include "model/mapfile.h"

static void check_colour(const double c[3])
{
    for (int k = 0; k < 3; ++k)
        if (!(c[k] >= 0.0 && c[k] <= 255.0))
            std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_start();
    ColourMapTable table;
    if (parse_colour_maps(data, size, &table) != 0) {
        if (table.count != 0)
            std::abort();
        return 0;
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (int n = 0; n < table.count; ++n) {
        const ColourMap& m = table.maps[n];
        if (m.width == 0)
            continue;
        if (m.rgb < data ||
            m.rgb + static_cast<size_t>(m.width) * static_cast<size_t>(m.height) * 3 > data + size)
            std::abort();
        const double w = m.width, h = m.height;
        const double points[][2] = {{0, 0}, {w, h}, {w / 2, h / 2}, {0.25, h - 0.25},
                                    {w - 0.5, 0.5}, {-w * 1e6, 3 * h}, {1e300, -1e300},
                                    {nan, 1}, {1, nan}};
        for (const auto& p : points)
            for (bool wrap : {true, false}) {
                double c[3];
                sample_colour_map(m, p[0], p[1], wrap, c);
                check_colour(c);
            }
    }
    // As the file beside the map file in use: every entry the reader gives is one it accepted.
    std::snprintf(map_file_name, sizeof map_file_name, "./fuzz.top");
    fuzz_write("fuzz.tcm", data, size);
    for (int n = -1; n <= COLOUR_MAP_ENTRIES_MAX; ++n) {
        const ColourMap m = colour_map_of_entry(n, nullptr);
        if (m.width != (n >= 0 && n < table.count ? table.maps[n].width : 0))
            std::abort();
    }
    forget_colour_maps();
    return 0;
}
