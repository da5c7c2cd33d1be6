// map_view.h -- a read-only look at the cells of an 8-bit map (the map store's, or any other
// block of palette indexes a caller holds): what the planet and ring set-ups hand their renderers.
#pragma once

#include <cstddef>
#include <cstdint>

struct MapView {
    const uint8_t* cells = nullptr;   // cell (0, 0): one palette index a byte
    ptrdiff_t stride = 0;             // bytes from one row of cells to the next
    int width = 0;                    // the map in use, in cells
    int height = 0;                   // (its rows)

    // One cell; no bounds test (callers keep 0 <= x < width, 0 <= y < height).
    int at(int x, int y) const { return cells[y * stride + x]; }
};

// A palette of 256 colours: red, green, blue 0..255 each.
using MapPalette = uint8_t[256][3];
