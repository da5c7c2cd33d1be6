// SEAM: not built yet. The owner of this subsystem replaces this file with the real code;
// until then every operation does nothing and returns 0.
#include "background.h"

void paint_background(int flags) { }
