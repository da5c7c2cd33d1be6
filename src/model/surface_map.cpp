// surface_map.cpp -- owns the map store: the one 8-bit image that planet and ring maps are loaded
// into and sampled from.
#include "surface_map.h"

#include "platform/cell_image.h"

// Keeps one shared image behind surface_map.store and takes a fresh view of it on each access, so
// create_map_store has to succeed before map_cell or map_store_row is used. Those two index the
// cells directly, while map_in_store and check_surface_map_state first test that the store exists.
int create_map_store()
{
    // A repeated call keeps the existing image with its cells and still reports success.
    if (surface_map.store)
        return 0;
    surface_map.store = create_cell_image(MAP_STORE_WIDTH, MAP_STORE_HEIGHT);
    return surface_map.store ? 0 : -1;
}

int map_cell(int x, int y)
{
    const CellImageView v = cell_image_view(surface_map.store);
    return v.cells[y * v.stride + x];
}

uint8_t* map_store_row(int y)
{
    const CellImageView v = cell_image_view(surface_map.store);
    return v.cells + y * v.stride;
}

void fill_map_store(int first_row, int colour_index)
{
    fill_cell_rows(surface_map.store, first_row, colour_index);
}

int map_width_in_store()
{
    int w = surface_map.width;
    if (w < 0)
        return 0;
    // A width of 700 gives 640 and -5 gives 0; surface_map.width itself is left as it was.
    return w > MAP_STORE_WIDTH ? MAP_STORE_WIDTH : w;
}

int map_height_in_store()
{
    int h = surface_map.height;
    if (h < 0)
        return 0;
    return h > MAP_STORE_HEIGHT ? MAP_STORE_HEIGHT : h;
}

MapView map_in_store()
{
    MapView v;
    const CellImageView store = cell_image_view(surface_map.store);
    if (!store.cells)
        return v;
    v.cells = store.cells;
    v.stride = store.stride;
    v.width = map_width_in_store();
    v.height = map_height_in_store();
    return v;
}

int check_surface_map_state()
{
    int broken = 0;
    const CellImageView store = cell_image_view(surface_map.store);
    if (!store.cells)
        return 1;
    if (store.depth != 8)
        ++broken;
    if (store.width != MAP_STORE_WIDTH || store.height != MAP_STORE_HEIGHT)
        ++broken;
    // Tests the raw field, because map_width_in_store would hide a value out of range.
    if (surface_map.width < 0 || surface_map.width > MAP_STORE_WIDTH)
        ++broken;
    if (surface_map.height < 0 || surface_map.height > MAP_STORE_HEIGHT)
        ++broken;
    return broken;
}
