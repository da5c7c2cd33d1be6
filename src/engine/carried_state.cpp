// carried_state.cpp -- the snapshot of what one frame leaves for the next: taking it and putting
// it back, item by item as carried_state.h lists them.
#include "carried_state.h"

#include <cstring>
#include <type_traits>

#include "engine/image_in.h"
#include "model/surface_map.h"

// Copies the between-frame state out of the live globals into a FrameCarry and back, and turns a
// FrameCarry into one flat block of bytes and back. Capture and restore work on the same items;
// pictures pass through copy_picture both ways, so snapshot and live scene never share a bitmap.
// Packing writes a fixed-size head, then the optional map cells, then the optional picture rows,
// and the head's flags and sizes tell unpacking which parts follow. Unpacking fills only a
// FrameCarry; the live state changes when that is given to restore_frame_carry.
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
    // The cast is there because the library's depth query takes a non-const pointer; the bitmap is
    // only read.
    const int depth = bitmap_color_depth(const_cast<BITMAP*>(from));
    BITMAP* to = create_bitmap_ex(depth, from->w, from->h);
    if (!to)
        return nullptr;
    // Depth is rounded up to whole bytes: 15 bits gives (15 + 7) / 8 = 2 bytes a pixel, 24 bits
    // gives 3.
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

    // Cleared first so that a FrameCarry used again doesn't keep an earlier snapshot's cells when
    // there is no store now; an empty vector is the mark for "no store".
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
    // The assignment above also copied the live pointer, which the snapshot doesn't own; left in
    // place it would dangle once the scene changes its picture.
    out.carried.picture = nullptr;   // the snapshot's own copy is `picture`
    // Null when there is no picture and also when the copy could not be made; reset frees a
    // picture held from an earlier capture.
    out.picture.reset(copy_picture(scene.carried.picture));

}

void restore_frame_carry(const FrameCarry& in)
{
    params = in.params;
    for (int s = 0; s < OBJECT_SLOTS; ++s)
        objects.object_slots[s].draw_distance = in.draw_distance[s];

    // Cells go back only when a store exists and the snapshot holds a full set; otherwise the
    // store's present cells stay, while palette and size below are restored regardless.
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

    // A fresh copy is handed over, so the snapshot keeps its own bitmap and can be restored again.
    put_picture(copy_picture(in.picture.get()), in.carried.picture_width,
                in.carried.picture_height);
    // The rest of the record is copied member by member: assigning in.carried whole would
    // overwrite the live picture pointer with the snapshot's null one.
    std::memcpy(scene.carried.load_palette, in.carried.load_palette,
                sizeof scene.carried.load_palette);
    scene.carried.last_placement = in.carried.last_placement;
    scene.carried.last_planet = in.carried.last_planet;
}

// ---- the snapshot as bytes: a head with every fixed-size item, then the store's cells (when
// there is a store), then the picture's rows (when there is a picture), each row w pixels wide.
namespace {

constexpr uint32_t PACKED_CARRY_MAGIC = 0x4e564353;   // "NVCS"
// With both sides at 65536 and 4 bytes a pixel the picture comes to 2^34 bytes, so the size sums
// cannot wrap in a 64-bit size_t.
constexpr int PACKED_PICTURE_SIDE_MAX = 1 << 16;       // a picture's side the head may give

struct PackedCarryHead {
    uint32_t magic;
    uint32_t has_map_cells;      // 1: MAP_STORE_WIDTH x MAP_STORE_HEIGHT cells follow
    uint64_t total_bytes;        // the whole block, head included
    int32_t picture_depth;       // 0: no picture; else 8, 15, 16, 24 or 32 bits a pixel
    int32_t picture_w, picture_h;
    ParameterSet params;
    double draw_distance[OBJECT_SLOTS];
    uint8_t map_palette[256][3];
    int32_t map_width, map_height, map_full_globe;
    int32_t colour_conversion;
    SceneCarried carried;        // with its picture pointer cleared
};
static_assert(std::is_trivially_copyable_v<PackedCarryHead>, "the head is copied as bytes");

constexpr size_t MAP_CELL_BYTES = static_cast<size_t>(MAP_STORE_WIDTH) * MAP_STORE_HEIGHT;

// Bytes of one pixel at a colour depth the library keeps in memory; 0 for any other depth.
size_t pixel_bytes(int depth)
{
    switch (depth) {
    case 8: return 1;
    case 15:
    case 16: return 2;
    case 24: return 3;
    case 32: return 4;
    default: return 0;
    }
}

size_t picture_row_bytes(const BITMAP* b)
{
    return static_cast<size_t>(b->w) * pixel_bytes(bitmap_color_depth(const_cast<BITMAP*>(b)));
}

}  // namespace

// For example, a 100 x 50 picture at 24 bits adds 100 * 3 * 50 = 15000 bytes to the head and any
// cells.
size_t packed_frame_carry_bytes(const FrameCarry& in)
{
    size_t bytes = sizeof(PackedCarryHead);
    if (!in.map_cells.empty())
        bytes += MAP_CELL_BYTES;
    if (const BITMAP* b = in.picture.get())
        bytes += picture_row_bytes(b) * static_cast<size_t>(b->h);
    return bytes;
}

// Every refusal comes before the first write, so a return of 0 leaves `to` untouched.
size_t pack_frame_carry(const FrameCarry& in, unsigned char* to, size_t capacity)
{
    const BITMAP* pic = in.picture.get();
    if (pic && (pixel_bytes(bitmap_color_depth(const_cast<BITMAP*>(pic))) == 0 ||
                pic->w > PACKED_PICTURE_SIDE_MAX || pic->h > PACKED_PICTURE_SIDE_MAX))
        return 0;
    // The size function counts a full store for any non-empty vector, and the copy below reads
    // that much, so a vector of another length must be turned away here.
    if (!in.map_cells.empty() && in.map_cells.size() != MAP_CELL_BYTES)
        return 0;
    const size_t bytes = packed_frame_carry_bytes(in);
    if (bytes > capacity)
        return 0;

    PackedCarryHead head{};
    head.magic = PACKED_CARRY_MAGIC;
    head.has_map_cells = in.map_cells.empty() ? 0 : 1;
    head.total_bytes = bytes;
    head.picture_depth = pic ? bitmap_color_depth(const_cast<BITMAP*>(pic)) : 0;
    head.picture_w = pic ? pic->w : 0;
    head.picture_h = pic ? pic->h : 0;
    head.params = in.params;
    std::memcpy(head.draw_distance, in.draw_distance, sizeof head.draw_distance);
    std::memcpy(head.map_palette, in.map_palette, sizeof head.map_palette);
    head.map_width = in.map_width;
    head.map_height = in.map_height;
    head.map_full_globe = in.map_full_globe;
    head.colour_conversion = in.colour_conversion;
    head.carried = in.carried;
    // An address means nothing in another process, and unpack_frame_carry refuses a head whose
    // pointer is not null.
    head.carried.picture = nullptr;
    std::memcpy(to, &head, sizeof head);

    unsigned char* at = to + sizeof head;
    if (head.has_map_cells) {
        std::memcpy(at, in.map_cells.data(), MAP_CELL_BYTES);
        at += MAP_CELL_BYTES;
    }
    if (pic) {
        const size_t row = picture_row_bytes(pic);
        for (int y = 0; y < pic->h; ++y, at += row)
            std::memcpy(at, pic->line[y], row);
    }
    return bytes;
}

// Checks the head, then builds the picture in a local owner, and touches `out` only after the last
// refusal.
bool unpack_frame_carry(const unsigned char* from, size_t bytes, FrameCarry& out)
{
    PackedCarryHead head;
    if (!from || bytes < sizeof head)
        return false;
    std::memcpy(&head, from, sizeof head);
    if (head.magic != PACKED_CARRY_MAGIC || head.total_bytes != bytes || head.has_map_cells > 1)
        return false;
    size_t picture_bytes = 0;
    // One non-zero field is enough to claim a picture, and then all three must be valid: depth 0
    // with width 10 is refused because its pixel size is 0.
    if (head.picture_depth != 0 || head.picture_w != 0 || head.picture_h != 0) {
        const size_t pixel = pixel_bytes(head.picture_depth);
        if (pixel == 0 || head.picture_w < 1 || head.picture_h < 1 ||
            head.picture_w > PACKED_PICTURE_SIDE_MAX || head.picture_h > PACKED_PICTURE_SIDE_MAX)
            return false;
        picture_bytes = static_cast<size_t>(head.picture_w) * static_cast<size_t>(head.picture_h) * pixel;
    }
    const size_t map_bytes = head.has_map_cells ? MAP_CELL_BYTES : 0;
    // The parts must add up to exactly the block's length, which keeps the cell and row reads
    // below inside it.
    if (sizeof head + map_bytes + picture_bytes != bytes || head.carried.picture != nullptr)
        return false;

    std::unique_ptr<BITMAP, PictureDeleter> pic;
    const unsigned char* at = from + sizeof head;
    if (picture_bytes) {
        pic.reset(create_bitmap_ex(head.picture_depth, head.picture_w, head.picture_h));
        if (!pic)
            return false;
        const size_t row = picture_row_bytes(pic.get());
        // The rows start after the cells; map_bytes is 0 when there are none, so they then follow
        // the head directly.
        const unsigned char* rows = at + map_bytes;
        for (int y = 0; y < head.picture_h; ++y, rows += row)
            std::memcpy(pic->line[y], rows, row);
    }
    out.params = head.params;
    std::memcpy(out.draw_distance, head.draw_distance, sizeof out.draw_distance);
    if (head.has_map_cells)
        out.map_cells.assign(at, at + MAP_CELL_BYTES);
    else
        out.map_cells.clear();
    std::memcpy(out.map_palette, head.map_palette, sizeof out.map_palette);
    out.map_width = head.map_width;
    out.map_height = head.map_height;
    out.map_full_globe = head.map_full_globe;
    out.colour_conversion = head.colour_conversion;
    out.carried = head.carried;
    // Frees any picture `out` held before and passes on ownership of the new one, or leaves null
    // when the block has none.
    out.picture = std::move(pic);
    return true;
}
