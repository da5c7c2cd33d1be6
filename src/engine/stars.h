// stars.h -- the star field drawn from the star catalogue.
#pragma once

// Tells whether "starcats.bin" can be opened (working directory, then the data folder); every
// draw streams it afresh, block by block. 0 when it is there.
int load_star_catalogue();
int draw_stars(int flags);
void rotate_sky(double lon, double lat, double* lon_out, double* lat_out);
