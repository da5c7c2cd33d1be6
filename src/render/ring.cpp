// SEAM: not built yet. The owner of this subsystem replaces this file with the real code;
// until then every operation does nothing and returns 0.
#include "ring.h"

int ring_half_toggle{};
int render_ring(int flags, int lock) { return {}; }
