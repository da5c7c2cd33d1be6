// stars.h -- the star field drawn from the star catalogue.
#pragma once

// The star catalogue's name; looked up in the working folder, then the data folders.
constexpr const char* STAR_FILE_NAME = "starcats.bin";

// Draws the star field from "starcats.bin" (working directory, then the data folder), read once
// and kept while the file is unchanged, and walked block by block; the number of stars drawn.  A
// missing catalogue draws none; one shorter than its 10 blocks is drawn as far as it goes (the
// rest of the block buffer as it was) and reported once with "Error reading starcats.bin file.".
int draw_stars(int flags);
void rotate_sky(double lon, double lat, double* lon_out, double* lat_out);
