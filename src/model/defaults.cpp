// SEAM: not built yet. The owner of this subsystem replaces this file with the real code;
// until then every operation does nothing and returns 0.
#include "defaults.h"

void load_defaults() { }
int startup_load(int screen_width) { return {}; }
