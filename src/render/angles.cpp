// SEAM: not built yet. The owner of this subsystem replaces this file with the real code;
// until then every operation does nothing and returns 0.
#include "angles.h"

ViewPlacement last_placement{};
double angle_rad(double x, double y) { return {}; }
void angle_deg(double x, double y, double* out) { }
void sphere_rotate(double v, double u, double* lon, double* lat) { }
double travel_offset(double distance, int type, int start, int end) { return {}; }
ViewPlacement place_in_view(double, double, double, double, double, double, double) { return {}; }
