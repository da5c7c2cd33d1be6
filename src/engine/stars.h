// stars.h -- the star field drawn from the star catalogue.
#pragma once

// Reads "starcats.bin" from the working directory (once; later calls reuse it). 0 on success.
int load_star_catalogue();
int draw_stars(int flags);
void rotate_sky(double lon, double lat, double* lon_out, double* lat_out);
