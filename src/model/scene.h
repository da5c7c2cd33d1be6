// scene.h -- the one scene context: every piece of the scene's state, in three records by how
// long it lives, reached through `scene`.
//
//   scene.run      what lasts the run: the parameter set (the one, edited in place), the object
//                  list, the map store with its directory, the defaults file's palettes, and what
//                  the run writes frames as.
//   scene.carried  what one frame leaves for the next besides those (engine/carried_state.h lists
//                  every carried item): the last picture with its size and palette, the last
//                  placement, the light of the last planet prepared.  This is the live state itself; the snapshot the engine takes of a
//                  frame's carried state copies it from here.
//   scene.frame    each frame's scratch, rebuilt before it is read: the file names, the open
//                  object's frame range, the picture file being read, the planet label, whether
//                  the frame is only walked.
//
// The names the code has always used (`params`, `objects`, `surface_map`, `picture`, ...) are
// references bound once to their place in the context (declared in each record's own header), so
// there is no second copy of any of them: writing `params` writes scene.run.params.  The
// FrameImage, the message door and the preview sink belong to the platform layer below and stay
// there; the interface's state is the interface's (ui/).
#pragma once

#include <cstdint>

#include "model/angles.h"
#include "model/mapfile.h"
#include "model/objects.h"
#include "model/params.h"
#include "model/picture.h"
#include "model/surface_map.h"

// What lasts the run.
struct SceneRun {
    ParameterSet params{};                  // the one parameter set
    ObjectTable objects{};                  // the object list
    SurfaceMap surface_map{};               // the map store (its cells, palette and size carry)
    MapDirectory map_directory{};           // the map file's directory; set by read_map_directory
    char map_file_name[64]{};               // "novanim%d.top" formatted with 1; set by startup_load
    int planet_map_count = 0;               // planet maps the directory lists
    char defaults_file_name[64] = "novanim3.dat";   // the defaults file (tests pin a path)
    uint8_t defaults_map_palette[256][3]{}; // the map palette the defaults file brought
    uint8_t ui_palette_rgb[256][3]{};       // 8-bit RGB of the engine's colour indexes
    Palette6 startup_palette{};             // the screen palette saved at start-up (6-bit)
    bool save_as_png = false;               // also write each frame as PNG (the batch --format)
    void (*frame_progress)(int frame) = nullptr;   // told of each frame drawn; null = the progress text
    bool keep_cells_at_first_sight = false;   // kept cells made at an object's first sight, not its
                                              // second; set for DOALL's and the batch renderer's runs
};

// The light direction and view latitude of a planet, in radians: what a free ring's shadow test
// takes from the last planet prepared.
struct PlanetLight {
    double phase_rad = 0.0;
    double lat_rad = 0.0;
};

// What one frame leaves for the next, besides the parameter set, the draw distances and the map
// store of SceneRun.
struct SceneCarried {
    BITMAP* picture = nullptr;    // the picture last loaded for a bitmap object; null before the first
    int picture_width = 0;        // its size as read
    int picture_height = 0;
    Palette6 load_palette{};      // the palette of the last 8-bit load (6-bit components)
    ViewPlacement last_placement{};   // the last placement made; PREVIEW DEBUG shows it
    PlanetLight last_planet{};    // the last planet prepared, whose shadow test a free ring takes
};

// Each frame's scratch.
struct FrameScratch {
    char tga_name[64]{};            // "%s%03d.tga" of THIS FRAME; set by make_output_names
    char bmp_name[64]{};            // "%s%03d.bmp"
    char png_name[64]{};            // "%s%03d.png"
    int object_start_frame = 0;     // frame range of the object being drawn; set by the frame driver
    int object_end_frame = 0;
    int walking = 0;                // 1 while the frame is gone through without drawing (walk_frame)
    char picture_name[128]{};       // full name of the picture file being read
    char planet_label[32]{};        // "P%d %s" or "Colour %d"; set by load_planet_map and load_object
    int32_t locked_ring_slots[OBJECT_SLOTS]{};   // rings locked to the planet being drawn
};

struct Scene {
    SceneRun run;
    SceneCarried carried;
    FrameScratch frame;
};

// The context.
extern Scene scene;
