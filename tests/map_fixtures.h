// map_fixtures.h -- shared helpers of the planet and ring tests: a tiny map file written into the
// test's folder and read as the program's map directory, and the frame set-up they draw into.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "engine/frame.h"
#include "engine/object_kinds.h"
#include "model/defaults.h"
#include "model/mapfile.h"
#include "model/objects.h"
#include "model/params.h"
#include "model/surface_map.h"
#include "support/frame_pixels.h"
#include "support/headless.h"

struct FixtureEntry {
    std::string name;             // at most 11 characters
    int type;                     // map type byte
    int palette_entry;            // for types 1 and 3
    int zero_sub, night_index;    // the descriptor's two palette bytes
    int full;                     // full-globe flag of the "AM" extension
    int w, h;                     // image size
    std::vector<uint8_t> cells;   // w x h indexes, top row first
    uint8_t palette[256][3];      // written for types 2, 4, 14, 15, 16
};

inline void put_le(std::vector<uint8_t>& out, size_t at, long v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out[at + static_cast<size_t>(i)] = static_cast<uint8_t>((v >> (8 * i)) & 255);
}

// Writes an "AM" map file: `planets` planet entries first, then the rings, whose ring table
// numbers them in file order.  The header's count (the entry limit) covers every entry; the
// extension lists `planets` planets.
inline void write_map_file(const std::string& name, const std::vector<FixtureEntry>& entries,
                           int planets)
{
    const int count = static_cast<int>(entries.size());
    const int rings = count - planets;
    std::vector<uint8_t> out(static_cast<size_t>(580 + 16 * count + 2 + 48 + 4 + 96), 0);
    put_le(out, 0, count, 2);   // the entry limit: rings must be selectable too
    put_le(out, 2, count, 2);
    for (int i = 0; i < count; ++i) {
        const FixtureEntry& e = entries[static_cast<size_t>(i)];
        put_le(out, static_cast<size_t>(4 + 2 * i), e.w, 2);
        put_le(out, static_cast<size_t>(100 + 2 * i), e.h, 2);
        uint8_t* d = &out[static_cast<size_t>(580 + 16 * i)];
        std::memcpy(d, e.name.c_str(), e.name.size());
        d[12] = static_cast<uint8_t>(e.palette_entry);
        d[13] = static_cast<uint8_t>(e.type);
        d[14] = static_cast<uint8_t>(e.zero_sub);
        d[15] = static_cast<uint8_t>(e.night_index);
    }
    size_t ext = static_cast<size_t>(580 + 16 * count);
    out[ext] = 'A';
    out[ext + 1] = 'M';
    for (int i = 0; i < count; ++i)
        out[ext + 2 + static_cast<size_t>(i)] =
                static_cast<uint8_t>(entries[static_cast<size_t>(i)].full);
    put_le(out, ext + 50, planets, 2);
    put_le(out, ext + 52, rings, 2);
    for (int r = 0; r < rings; ++r)
        put_le(out, ext + 54 + static_cast<size_t>(2 * r), planets + r, 2);
    for (int i = 0; i < count; ++i) {
        const FixtureEntry& e = entries[static_cast<size_t>(i)];
        size_t start = out.size();
        out.resize(start + 4);
        put_le(out, start, e.w, 2);
        put_le(out, start + 2, e.h, 2);
        out.insert(out.end(), e.cells.begin(), e.cells.end());
        if (e.type != 1 && e.type != 3)
            out.insert(out.end(), &e.palette[0][0], &e.palette[0][0] + 768);
        put_le(out, static_cast<size_t>(196 + 4 * i), static_cast<long>(start), 4);
        put_le(out, static_cast<size_t>(388 + 4 * i), static_cast<long>(out.size() - start), 4);
    }
    std::FILE* f = std::fopen(name.c_str(), "wb");
    std::fwrite(out.data(), 1, out.size(), f);
    std::fclose(f);
}

// Makes the written file the program's map directory.
inline bool use_map_file(const std::string& name)
{
    reset_map_directory();
    std::snprintf(map_file_name, sizeof map_file_name, "%s", name.c_str());
    return read_map_directory() == 1;
}

// A 640 x 480 frame, square pixels, nothing travelling, at frame 10 of a range starting at 10.
inline void frame_setup()
{
    headless_start(640, 24);
    enter_temp_dir();
    reset_map_directory();
    I(I_WIDTH) = 640;
    I(I_HEIGHT) = 480;
    I(I_THIS_FRAME) = 10;
    object_start_frame = 10;
    object_end_frame = 20;
    R(R_ASPECT_RATIO) = 1.0;  // ASPECT RATIO
    R(R_PIXELS_PER_DEGREE) = 10.0;  // PIXELS/DEGREE
    R(R_REF_DISTANCE) = 100.0; // REF DISTANCE
    R(R_TRAVEL_DISTANCE) = 0.0;  // TRAVEL DISTANCE
    clear_to_color(frame_image, 0);
}
