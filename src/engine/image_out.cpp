// SEAM: not built yet. The owner of this subsystem replaces this file with the real code;
// until then every operation does nothing and returns 0.
#include "image_out.h"

PALETTE startup_palette{};
int write_frame_tga(const char* path) { return {}; }
int write_frame_bmp(const char* path) { return {}; }
int save_screen_copy() { return {}; }
