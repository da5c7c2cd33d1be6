// SEAM: not built yet. The owner of this subsystem replaces this file with the real code;
// until then every operation does nothing and returns 0.
#include "list_panel.h"

int list_panel(int list, int key) { return {}; }
int rescan_image_files() { return {}; }
void colour_grid() { }
