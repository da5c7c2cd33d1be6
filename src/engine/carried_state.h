// carried_state.h -- everything one frame leaves for the next, named in one place, and a snapshot
// of it (FrameCarry) that can be taken after any frame and put back later.
//
// A frame is not drawn from the project and THIS FRAME alone: each frame starts from what the
// frames before it left behind.  These are all of those things, where they live, who writes them
// and who reads them in a later frame:
//
//  1. The parameter set (`params`, model/params.h).  Written by load_object
//     for every object drawn, so after a frame it holds the values of the last object in draw
//     order (and THIS FRAME after DOALL is END FRAME).  Read by the next frame throughout: the draw
//     order by the WIDTH, PIXELS/DEGREE and X PERSPECTIVE it holds; a planet's locked-ring passes
//     by the ring values current at the planet's turn, which are those of the last ring loaded,
//     possibly in an earlier frame.
//  2. The objects' draw distances (`draw_distance` of every slot, model/objects.h).  Written by
//     order_for_frame; an object outside its frame range keeps the distance of its last frame in
//     range.  Read by the next frame's order_for_frame, whose sort decides the draw order and so
//     the ring values a planet's passes take.
//  3. The map store with its palette and size (`surface_map`, model/surface_map.h): cells,
//     palette, width, height and full-globe flag.  Written by every map load (select_map_entry),
//     make_plain_map (a plain planet or ring), the palette a drawn planet leaves in it
//     (leave_planet_palette), a plain ring's clear band, a BMP backdrop's palette and a PCX
//     backdrop's picture.  Read by a planet or ring drawn
//     without a map file or from an entry that brings no image or no palette, and by the store
//     columns past a loaded map's width.
//  4. The colour conversion mode (the library's, set_color_conversion).  Written by
//     load_bitmap_picture and a PCX backdrop's load (no conversion) and write_frame_bmp
//     (reduction to 256 colours).  Each of them sets it before it reads a picture or reduces the
//     frame, so no frame now reads a mode another left; it stays in the snapshot because it is
//     the library's state, and a reader that did not set it first would take the last one set.
//  5. The last picture (`picture`, `picture_width`, `picture_height`, `load_palette`: the live
//     record scene.carried, model/scene.h).  Written by load_bitmap_picture and a PCX backdrop.  Read by a bitmap
//     object whose file is missing when the message is answered to go on (the last picture is
//     drawn, or nothing before the first), and by PREVIEW DEBUG.
//  6. The light of the last planet prepared (`last_planet`, in scene.carried: its phase_rad and
//     lat_rad).  Written by the planet's set-up in the kind table (engine/object_kinds.cpp) in
//     frames, PREVIEW and F2.  Read by a free ring: its shadow test takes that planet's light
//     direction and latitude, which can darken only the ring's centre pixel (its shadow radius
//     is 0.1).
//  7. The last placement (`last_placement`, in scene.carried as well).  Written by the set-up
//     of every object placed by its travel (set_up_planet, set_up_ring, set_up_comet,
//     set_up_bitmap).  Read by PREVIEW DEBUG's third line, which shows it as it stands (a planet that does not
//     travel shows an earlier object's placement).
//
// Not carried, because each is rebuilt before it is read: the FrameImage (cleared by every
// frame), the draw order itself, the planet and ring set-ups of a planet being drawn, the comet
// and bitmap set-ups (carried by the kind step from its set-up to its renderer),
// object_start_frame, the output names and the planet label.  Nor are the files kept between
// frames (star catalogue, backdrop, map file, the picture's source): they hold only what reading
// the unchanged file again would give; putting a picture back forgets its source, so the next
// bitmap object reads its file.
//
// walk_frame (engine/frame.h) goes through a frame leaving all of these where drawing it leaves
// them, with no pixel drawn and no file written: the batch renderer walks the frames before the
// first it draws, so that a run started anywhere, or split over workers, draws what one DOALL
// draws.
#pragma once

#include <allegro.h>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/angles.h"
#include "model/objects.h"
#include "model/params.h"
#include "model/scene.h"

// Item 6: the light of the last planet prepared (scene.carried.last_planet); set by the planet's
// set-up in the kind table, read by a free ring's shadow test.
extern PlanetLight& last_planet;

struct PictureDeleter {
    void operator()(BITMAP* b) const;   // destroy_bitmap
};

// A snapshot of items 1 to 7, taken by capture_frame_carry and put back by restore_frame_carry.
// Owning its copies, it stays valid whatever the program does after it was taken.
struct FrameCarry {
    ParameterSet params;                               // 1. the whole parameter set
    double draw_distance[OBJECT_SLOTS];                // 2. every slot's draw distance
    std::vector<uint8_t> map_cells;                    // 3. the store's cells by rows; empty: none
    uint8_t map_palette[256][3];                       // 3. its palette
    int map_width, map_height;                         // 3. its size
    int map_full_globe;                                // 3. its full-globe flag
    int colour_conversion;                             // 4. the library's conversion mode
    // 5, 6 and 7: the live record scene.carried as it stood, with its picture pointer cleared;
    // the picture itself is copied into `picture`, which the snapshot owns.
    SceneCarried carried;
    std::unique_ptr<BITMAP, PictureDeleter> picture;   // 5. a copy of the last picture, or null
};

// Takes the snapshot of the state as it stands (between frames: after one, before the next).
void capture_frame_carry(FrameCarry& out);

// Puts a snapshot back, so that the next frame drawn is drawn exactly as it was after the frame
// the snapshot was taken behind.  The snapshot stays as it was and can be put back again.
void restore_frame_carry(const FrameCarry& in);

// A snapshot as bytes, to hand it to another process of the same run (a worker forked from this
// one): pack_frame_carry writes it into at most `capacity` bytes, unpack_frame_carry reads it back.
// The bytes hold the program's own records as they lie in memory, so they are read only by a
// process of this very program and never kept in a file.  packed_frame_carry_bytes is the size
// pack_frame_carry needs; pack_frame_carry returns the bytes written, or 0 (nothing usable) when
// they do not fit.  unpack_frame_carry takes only what pack_frame_carry writes: a block that is
// short, too long, of another kind or whose sizes do not add up is refused (false, `out` left
// as it was).
size_t packed_frame_carry_bytes(const FrameCarry& in);
size_t pack_frame_carry(const FrameCarry& in, unsigned char* to, size_t capacity);
bool unpack_frame_carry(const unsigned char* from, size_t bytes, FrameCarry& out);
