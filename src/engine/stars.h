// stars.h -- the star field drawn from the star catalogue.
#pragma once

// Draws the star field from "starcats.bin" (working directory, then the data folder), read once
// and kept while the file is unchanged, and walked block by block.
int draw_stars(int flags);
void rotate_sky(double lon, double lat, double* lon_out, double* lat_out);
