// ring.h -- the ring renderer: free rings and rings locked to a planet, drawn in two passes.
#pragma once

extern int ring_half_toggle;   // carries the pass state from the first locked pass to the second

int render_ring(int flags, int lock);
