// SEAM: not built yet. The owner of this subsystem replaces this file with the real code;
// until then every operation does nothing and returns 0.
#include "stars.h"

int load_star_catalogue() { return {}; }
int draw_stars(int flags) { return {}; }
void rotate_sky(double lon, double lat, double* lon_out, double* lat_out) { }
