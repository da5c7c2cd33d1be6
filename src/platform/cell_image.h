// cell_image.h -- the graphics library's 8-bit images (a palette index a pixel) as the code that
// fills and reads their cells sees them, without the library's header.
#pragma once

#include <cstddef>
#include <cstdint>

struct BITMAP;   // the library's image

// An 8-bit image's cells: row y starts at cells + y * stride.
struct CellImageView {
    uint8_t* cells = nullptr;   // null for no image
    ptrdiff_t stride = 0;
    int width = 0;
    int height = 0;
    int depth = 0;              // bits a pixel (8 for a cell image)
};

// A width x height image of 8 bits a pixel, every cell 0; null when it cannot be made.
BITMAP* create_cell_image(int width, int height);

// The cells of `image` (an empty view for none).
CellImageView cell_image_view(const BITMAP* image);

// Fills rows first_row to the last of `image` with one palette index (nothing for no image).
void fill_cell_rows(BITMAP* image, int first_row, int colour_index);
