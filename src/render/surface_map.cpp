// SEAM: not built yet. The owner of this subsystem replaces this file with the real code;
// until then every operation does nothing and returns 0.
#include "surface_map.h"

SurfaceMap surface_map{};
int create_map_store() { return {}; }
