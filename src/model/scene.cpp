// scene.cpp -- the scene context, and the names of its pieces bound to their places in it.
#include "model/scene.h"

#include "model/defaults.h"
#include "model/map_entries.h"

// Holds the storage itself; the names below are references into it, so a write through either
// spelling shows through the other.
Scene scene;

ParameterSet& params = scene.run.params;
ObjectTable& objects = scene.run.objects;
SurfaceMap& surface_map = scene.run.surface_map;
MapDirectory& map_directory = scene.run.map_directory;
// Refers to the whole array, not a pointer to it, so sizeof still gives 64.
char (&map_file_name)[64] = scene.run.map_file_name;
int& planet_map_count = scene.run.planet_map_count;
char (&defaults_file_name)[64] = scene.run.defaults_file_name;
uint8_t (&defaults_map_palette)[256][3] = scene.run.defaults_map_palette;
uint8_t (&ui_palette_rgb)[256][3] = scene.run.ui_palette_rgb;

// Bound to the pointer itself: assigning picture changes scene.carried.picture.
BITMAP*& picture = scene.carried.picture;
int& picture_width = scene.carried.picture_width;
int& picture_height = scene.carried.picture_height;
Palette6& load_palette = scene.carried.load_palette;
ViewPlacement& last_placement = scene.carried.last_placement;

int& object_start_frame = scene.frame.object_start_frame;
int& object_end_frame = scene.frame.object_end_frame;
int& frame_walking = scene.frame.walking;
// Lives in scene.frame, unlike the picture pointer in scene.carried, so resetting one part leaves
// the other.
char (&picture_name)[128] = scene.frame.picture_name;
char (&planet_label)[32] = scene.frame.planet_label;
