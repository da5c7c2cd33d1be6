// carried_state.cpp -- the snapshot of what one frame leaves for the next: taking it and putting
// it back, item by item as carried_state.h lists them.
#include "carried_state.h"

#include <cstring>

#include "engine/image_in.h"
#include "model/surface_map.h"

PlanetLight& last_planet = scene.carried.last_planet;

void PictureDeleter::operator()(BITMAP* b) const
{
    if (b)
        destroy_bitmap(b);
}

// A pixel-for-pixel copy of a memory bitmap, in its own colour depth; null when it cannot be made.
static BITMAP* copy_picture(const BITMAP* from)
{
    if (!from)
        return nullptr;
    const int depth = bitmap_color_depth(const_cast<BITMAP*>(from));
    BITMAP* to = create_bitmap_ex(depth, from->w, from->h);
    if (!to)
        return nullptr;
    const size_t row_bytes = static_cast<size_t>(from->w) * static_cast<size_t>((depth + 7) / 8);
    for (int y = 0; y < from->h; ++y)
        std::memcpy(to->line[y], from->line[y], row_bytes);
    return to;
}

void capture_frame_carry(FrameCarry& out)
{
    out.params = params;
    for (int s = 0; s < OBJECT_SLOTS; ++s)
        out.draw_distance[s] = objects.object_slots[s].draw_distance;

    out.map_cells.clear();
    if (surface_map.store) {
        out.map_cells.resize(static_cast<size_t>(MAP_STORE_WIDTH) * MAP_STORE_HEIGHT);
        for (int y = 0; y < MAP_STORE_HEIGHT; ++y)
            std::memcpy(&out.map_cells[static_cast<size_t>(y) * MAP_STORE_WIDTH],
                        surface_map.store->line[y], MAP_STORE_WIDTH);
    }
    std::memcpy(out.map_palette, surface_map.palette, sizeof out.map_palette);
    out.map_width = surface_map.width;
    out.map_height = surface_map.height;
    out.map_full_globe = surface_map.full_globe;

    out.colour_conversion = get_color_conversion();

    out.carried = scene.carried;
    out.carried.picture = nullptr;   // the snapshot's own copy is `picture`
    out.picture.reset(copy_picture(scene.carried.picture));

}

void restore_frame_carry(const FrameCarry& in)
{
    params = in.params;
    for (int s = 0; s < OBJECT_SLOTS; ++s)
        objects.object_slots[s].draw_distance = in.draw_distance[s];

    if (surface_map.store &&
        in.map_cells.size() == static_cast<size_t>(MAP_STORE_WIDTH) * MAP_STORE_HEIGHT) {
        for (int y = 0; y < MAP_STORE_HEIGHT; ++y)
            std::memcpy(surface_map.store->line[y],
                        &in.map_cells[static_cast<size_t>(y) * MAP_STORE_WIDTH], MAP_STORE_WIDTH);
    }
    std::memcpy(surface_map.palette, in.map_palette, sizeof surface_map.palette);
    surface_map.width = in.map_width;
    surface_map.height = in.map_height;
    surface_map.full_globe = in.map_full_globe;

    set_color_conversion(in.colour_conversion);

    put_picture(copy_picture(in.picture.get()), in.carried.picture_width,
                in.carried.picture_height);
    std::memcpy(scene.carried.load_palette, in.carried.load_palette,
                sizeof scene.carried.load_palette);
    scene.carried.last_placement = in.carried.last_placement;
    scene.carried.last_planet = in.carried.last_planet;
}
