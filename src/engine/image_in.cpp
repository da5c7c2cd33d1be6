// SEAM: not built yet. The owner of this subsystem replaces this file with the real code;
// until then every operation does nothing and returns 0.
#include "image_in.h"

char picture_name[128]{};
BITMAP* picture{};
int picture_width{};
int picture_height{};
PALETTE load_palette{};
int find_numbered_file(const char* name) { return {}; }
int load_bitmap_picture(const char* file) { return {}; }
int load_backdrop(const char* file) { return {}; }
int read_bmp_header(const char* name) { return {}; }
int load_pcx_to_map_store(const char* name) { return {}; }
void palette_6_to_8(const PALETTE pal, uint8_t out[256][3]) { }
void palette_8_to_6(const uint8_t in[256][3], PALETTE pal) { }
