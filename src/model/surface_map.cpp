// surface_map.cpp -- owns the map store: the one 8-bit image that planet and ring maps are loaded
// into and sampled from.
#include "surface_map.h"

#include <allegro.h>


int create_map_store()
{
    if (surface_map.store)
        return 0;
    surface_map.store = create_bitmap_ex(8, MAP_STORE_WIDTH, MAP_STORE_HEIGHT);
    if (!surface_map.store)
        return -1;
    clear_to_color(surface_map.store, 0);
    return 0;
}

int map_cell(int x, int y)
{
    return surface_map.store->line[y][x];
}

uint8_t* map_store_row(int y)
{
    return surface_map.store->line[y];
}

void fill_map_store(int first_row, int colour_index)
{
    if (surface_map.store)
        rectfill(surface_map.store, 0, first_row, MAP_STORE_WIDTH - 1, MAP_STORE_HEIGHT - 1,
                 colour_index);
}

int map_width_in_store()
{
    int w = surface_map.width;
    if (w < 0)
        return 0;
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
    if (!surface_map.store)
        return v;
    v.cells = surface_map.store->line[0];
    v.stride = surface_map.store->line[1] - surface_map.store->line[0];
    v.width = map_width_in_store();
    v.height = map_height_in_store();
    return v;
}

int check_surface_map_state()
{
    int broken = 0;
    if (!surface_map.store)
        return 1;
    if (bitmap_color_depth(surface_map.store) != 8)
        ++broken;
    if (surface_map.store->w != MAP_STORE_WIDTH || surface_map.store->h != MAP_STORE_HEIGHT)
        ++broken;
    if (surface_map.width < 0 || surface_map.width > MAP_STORE_WIDTH)
        ++broken;
    if (surface_map.height < 0 || surface_map.height > MAP_STORE_HEIGHT)
        ++broken;
    return broken;
}
