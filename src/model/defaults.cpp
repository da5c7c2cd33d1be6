// defaults.cpp -- the only reader of the defaults file novanim3.dat, which gives the parameter set
// its first values and limits, the map store its first two maps and the colour indexes their RGB.
#include "defaults.h"

#include <cstdio>
#include <cstring>

#include "model/binary_reader.h"
#include "model/data_files.h"
#include "model/params.h"
#include "model/quality.h"
#include "model/surface_map.h"


// Column of the map store where image 1 starts.
constexpr int IMAGE1_COLUMN = 320;

// Everything of the file, read and checked before any of it is used.
struct DefaultsFile {
    double real_values[REAL_PARAM_COUNT];   // R0..R39
    double real_max[REAL_PARAM_COUNT];      // upper limits
    double real_min[REAL_PARAM_COUNT];      // lower limits
    int32_t int_values[INT_PARAM_COUNT];    // I0..I39
    int32_t int_max[INT_PARAM_COUNT];       // upper limits
    int32_t int_min[INT_PARAM_COUNT];       // lower limits
    int32_t toggles[TOGGLE_COUNT];          // T0..T19
    int w[2], h[2];                         // size of image 0 and image 1
    uint8_t rows[2][MAP_STORE_HEIGHT][MAP_STORE_WIDTH];  // image rows, left-aligned
    uint8_t map_palette[256][3];            // palette of the map store
    uint8_t colour_table[256][3];           // colours of the colour-index parameters
};

// Reads one image (width, height, rows); -1 when it is short or larger than the store allows.
static int read_image(BinaryReader& r, DefaultsFile& d, int k, int max_width)
{
    d.w[k] = read_i16(r);
    d.h[k] = read_i16(r);
    if (r.failed || d.w[k] < 0 || d.w[k] > max_width || d.h[k] < 0 || d.h[k] > MAP_STORE_HEIGHT)
        return -1;
    for (int y = 0; y < d.h[k]; ++y)
        read_block(r, d.rows[k][y], static_cast<size_t>(d.w[k]));
    return r.failed ? -1 : 0;
}

static int read_defaults(BinaryReader& r, DefaultsFile& d)
{
    read_f64_array(r, d.real_values, REAL_PARAM_COUNT);
    read_f64_array(r, d.real_max, REAL_PARAM_COUNT);
    read_f64_array(r, d.real_min, REAL_PARAM_COUNT);
    read_i32_array(r, d.int_values, INT_PARAM_COUNT);
    read_i32_array(r, d.int_max, INT_PARAM_COUNT);
    read_i32_array(r, d.int_min, INT_PARAM_COUNT);
    read_i32_array(r, d.toggles, TOGGLE_COUNT);
    if (r.failed || read_image(r, d, 0, MAP_STORE_WIDTH) != 0)
        return -1;
    read_block(r, d.map_palette, sizeof d.map_palette);
    if (r.failed || read_image(r, d, 1, MAP_STORE_WIDTH - IMAGE1_COLUMN) != 0)
        return -1;
    read_block(r, d.colour_table, sizeof d.colour_table);
    return r.failed ? -1 : 0;
}

FileOutcome load_defaults()
{
    FILE* f = open_data_file(defaults_file_name);
    if (!f) {
        // Without the file the values and limits stay zero and the program goes on.
        return FileOutcome{FileStatus::missing, FileRole::defaults, defaults_file_name};
    }
    static DefaultsFile d;
    std::memset(&d, 0, sizeof d);
    BinaryReader r;
    reader_open_file(r, f, defaults_file_name);
    int rc = read_defaults(r, d);
    std::fclose(f);
    if (rc != 0) {
        // A short or oversized file is not used at all, rather than half of it.
        return FileOutcome{FileStatus::damaged, FileRole::defaults, defaults_file_name};
    }

    std::memcpy(params.real_params, d.real_values, sizeof d.real_values);
    std::memcpy(params.real_max, d.real_max, sizeof d.real_max);
    std::memcpy(params.real_min, d.real_min, sizeof d.real_min);
    std::memcpy(params.int_params, d.int_values, sizeof d.int_values);
    std::memcpy(params.int_max, d.int_max, sizeof d.int_max);
    std::memcpy(params.int_min, d.int_min, sizeof d.int_min);
    std::memcpy(params.toggles, d.toggles, sizeof d.toggles);
    set_quality_limits();

    // Image 0 at the left edge of the store, image 1 from column 320 of the same rows.
    if (surface_map.store) {
        for (int y = 0; y < d.h[0]; ++y)
            std::memcpy(map_store_row(y), d.rows[0][y], static_cast<size_t>(d.w[0]));
        for (int y = 0; y < d.h[1]; ++y)
            std::memcpy(map_store_row(y) + IMAGE1_COLUMN, d.rows[1][y],
                        static_cast<size_t>(d.w[1]));
        // Until a map entry is loaded the renderers sample image 0.
        surface_map.width = d.w[0];
        surface_map.height = d.h[0];
        surface_map.full_globe = d.w[0] > 256 ? 1 : 0;
    }
    std::memcpy(surface_map.palette, d.map_palette, sizeof d.map_palette);
    std::memcpy(defaults_map_palette, d.map_palette, sizeof d.map_palette);
    std::memcpy(ui_palette_rgb, d.colour_table, sizeof d.colour_table);
    return FileOutcome{FileStatus::ok, FileRole::defaults, defaults_file_name};
}
