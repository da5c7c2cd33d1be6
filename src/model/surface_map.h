// surface_map.h -- the one 8-bit map store shared by the planet and ring renderers, the map file
// loader and the PCX backdrop.
#pragma once

#include <cstdint>

#include "model/map_view.h"

struct BITMAP;   // the graphics library's image: only its owners (engine, tests) look inside

constexpr int MAP_STORE_WIDTH = 640;
constexpr int MAP_STORE_HEIGHT = 256;

struct SurfaceMap {
    BITMAP* store;             // 8-bit 640 x 256 image; created by startup_load
    uint8_t palette[256][3];   // red, green, blue 0..255 of the map store's colours
    int width;                 // width of the map in use, pixels
    int height;                // height of the map in use, rows
    int full_globe;            // 1 = the map covers the whole globe, 0 = a face map
};

extern SurfaceMap& surface_map;

// Creates the map store; returns 0, or -1 when it cannot be created.
int create_map_store();

// One cell of the store; no bounds test (callers keep 0 <= x < 640, 0 <= y < 256).
int map_cell(int x, int y);

// Row y of the store's cells (0 <= y < 256), for the loaders that fill it.
uint8_t* map_store_row(int y);

// Fills the store's rows first_row..255 (all of them from 0) with one palette index.
void fill_map_store(int first_row, int colour_index);

// The size of the map in use, cut to what the store can hold (a loader never makes it larger;
// the cut keeps every renderer's lookups inside the store whatever a caller set).
int map_width_in_store();
int map_height_in_store();

// The map in use as a view of the store's cells (its size as above); an empty view without a
// store.  It shows what the store holds at the time it is read, so it is read before the next load.
MapView map_in_store();

// Asserts the store's invariants: the store exists, is 8-bit and 640 x 256, and width and height
// lie within it.  Returns 0 when they hold, else the number of broken invariants.
int check_surface_map_state();
