// colour_maps.h -- the true-colour maps beside the map file, and the bilinear reading of maps.
//
// The map tool writes, beside a map file ("novanim1.top"), a colour map file of its own
// ("novanim1.tcm"): for a planet whose picture holds more than its 640 x 256 map, the same part of
// the globe in true colour, up to 8192 x 4096.  In high quality the planet renderer reads it
// instead of the map store; the map file itself never changes for it.
//
// The colour map file, little-endian:
//   0   4          "NVTC"
//   4   2          version, 1
//   6   2          entry count n, at most 48 (the map file's entries, in their order)
//   8   28 x n     per entry: name (12 bytes, NUL-terminated, as in the map file), width and
//                  height of its map (32 bits each; 0 and 0 when it has none), the map's position
//                  in the file (64 bits)
//   then the maps: height rows of width x (red, green, blue) bytes, top row first.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

constexpr int COLOUR_MAP_MAX_WIDTH = 8192;
constexpr int COLOUR_MAP_MAX_HEIGHT = 4096;
constexpr int COLOUR_MAP_ENTRIES_MAX = 48;   // as many as a map file has

// One true-colour map, pointing into the kept bytes read from its file: valid until the next
// colour_map_of_entry or forget_colour_maps.  width 0 = no map.
struct ColourMap {
    int width = 0;
    int height = 0;
    const uint8_t* rgb = nullptr;   // width x height x 3 bytes, red, green, blue, top row first
};

// What a colour map file says about its entries, after every figure was checked against its size.
struct ColourMapTable {
    int count = 0;                                    // entries described, 0..48
    char names[COLOUR_MAP_ENTRIES_MAX][13] = {};      // each entry's name, NUL-terminated
    ColourMap maps[COLOUR_MAP_ENTRIES_MAX] = {};      // each entry's map, or width 0
};

// Reads a colour map file's `size` bytes into `table`: 0 when it is sound, -1 when it is not a
// colour map file or one of its figures does not fit (a size beyond 8192 x 4096, a map running
// past the end of the file); then the table is empty.
int parse_colour_maps(const uint8_t* data, size_t size, ColourMapTable* table);

// The colour map file that goes with a map file: its name with ".tcm" in place of the extension.
std::string colour_map_file_name(const std::string& map_file);

// The true-colour map of map entry n, from the colour map file beside the map file in use
// (map_file_name, looked for as every data file is), kept while the file is unchanged: its head
// and entry table are read, and of its maps only those asked for.  No map
// (width 0) when there is no such file, when it gives entry n none, or when its entry n is named
// otherwise than `entry_name` (a colour map file of another map file).  A damaged file is
// reported once ("Error reading %s file.") and gives no maps.
ColourMap colour_map_of_entry(int n, const char* entry_name);

// Gives the kept colour map file's memory back.
void forget_colour_maps();

// ---- bilinear reading
//
// A map's cell (i, j) covers columns i to i+1 and rows j to j+1; its colour is the colour at its
// centre (i + 0.5, j + 0.5), and between centres the colour runs linearly in both directions.
// Columns wrap round (longitude) when `wrap` is set, else the edge column continues; rows never
// wrap (the poles): above the first centre and below the last the edge row continues.  A point
// that is no number reads cell (0, 0).

// The two cells either side of position p along an axis of `n` cells and the share of the
// second: cell centres at i + 0.5, wrapping round or held at the edges.  In the header, with the
// readers, so that a renderer's pixel loop has them inline: they are most of a smooth globe's
// time.
struct MapBetween {
    int first, second;
    double share;   // 0 at the first cell's centre, 1 at the second's
};

inline MapBetween map_between(double p, int n, bool wrap)
{
    if (!std::isfinite(p))
        return {0, 0, 0.0};
    double x = p - 0.5;
    if (wrap) {
        // Nearly every point lies within a turn of the map: no division for those.
        if (x < 0.0 && x >= -n)
            x += n;
        else if (x >= n && x < 2.0 * n)
            x -= n;
        else if (!(x >= 0.0 && x < n)) {
            x = std::fmod(x, static_cast<double>(n));
            if (x < 0.0)
                x += n;
        }
        // fmod's result lies in (-n, n); after the shift it is in [0, n], n itself only by
        // rounding.  x is not negative here, so truncating is its floor.
        int i = static_cast<int>(x);
        double f = x - i;
        if (i >= n) {
            i = 0;
            f = 0.0;
        }
        return {i, i + 1 < n ? i + 1 : 0, f};
    }
    if (!(x > 0.0))
        return {0, 0, 0.0};
    if (x >= n - 1)
        return {n - 1, n - 1, 0.0};
    const int i = static_cast<int>(x);   // 0 < x < n - 1: its floor
    return {i, i + 1 < n ? i + 1 : i, x - i};
}

// Linear in both directions between four cells' channels.
inline void map_mix(const uint8_t* p00, const uint8_t* p01, const uint8_t* p10, const uint8_t* p11,
                    double across, double down, double out[3])
{
    for (int k = 0; k < 3; ++k) {
        const double top = p00[k] + (p01[k] - p00[k]) * across;
        const double bottom = p10[k] + (p11[k] - p10[k]) * across;
        out[k] = top + (bottom - top) * down;
    }
}

// The colour at (u, v) of a true-colour map with width > 0; out[] in 0..255.
inline void sample_colour_map(const ColourMap& map, double u, double v, bool wrap, double out[3])
{
    const MapBetween c = map_between(u, map.width, wrap);
    const MapBetween r = map_between(v, map.height, false);
    const size_t w = static_cast<size_t>(map.width);
    const uint8_t* row0 = map.rgb + static_cast<size_t>(r.first) * w * 3;
    const uint8_t* row1 = map.rgb + static_cast<size_t>(r.second) * w * 3;
    const size_t c0 = static_cast<size_t>(c.first) * 3, c1 = static_cast<size_t>(c.second) * 3;
    map_mix(row0 + c0, row0 + c1, row1 + c0, row1 + c1, c.share, r.share, out);
}

// The colour at (u, v) of an indexed map of `width` x `height` cells (rows[j][i] an index into
// `colours`, which the caller has made from the map's palette).
inline void sample_indexed_map(const uint8_t* const* rows, int width, int height,
                               const uint8_t (*colours)[3], double u, double v, bool wrap,
                               double out[3])
{
    const MapBetween c = map_between(u, width, wrap);
    const MapBetween r = map_between(v, height, false);
    const uint8_t* row0 = rows[r.first];
    const uint8_t* row1 = rows[r.second];
    map_mix(colours[row0[c.first]], colours[row0[c.second]], colours[row1[c.first]],
            colours[row1[c.second]], c.share, r.share, out);
}
