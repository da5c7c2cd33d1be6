// SEAM: not built yet. The owner of this subsystem replaces this file with the real code;
// until then every operation does nothing and returns 0.
#include "frame.h"

BITMAP* frame_image{};
int max_frame_width{};
int max_frame_height{};
int create_frame_image(int screen_width) { return {}; }
int object_start_frame{};
int object_end_frame{};
char tga_name[64]{};
char bmp_name[64]{};
int32_t locked_ring_slots[64]{};
void preview_pixel(int x, int y, int r, int g, int b) { }
void make_output_names() { }
int generate_frame(int flags) { return {}; }
int generate_all(int flags) { return {}; }
int preview_scene(int flags) { return {}; }
void preview_object(int kind) { }
void show_debug_info(int kind, int position) { }
void (*frame_progress_hook)(int frame){};
