// cell_image.cpp -- the library side of the 8-bit cell images.
#include "cell_image.h"

#include <allegro.h>

// Makes Allegro bitmaps and exposes their cells as a pointer and stride; a view owns nothing, so
// it must not outlive its image.
BITMAP* create_cell_image(int width, int height)
{
    BITMAP* image = create_bitmap_ex(8, width, height);
    if (image)
        clear_to_color(image, 0);
    return image;
}

CellImageView cell_image_view(const BITMAP* image)
{
    CellImageView v;
    if (!image)
        return v;
    v.cells = image->line[0];
    // Measured between neighbouring row pointers; a one-row image has no line[1], so its stride is
    // 0.
    v.stride = image->h > 1 ? image->line[1] - image->line[0] : 0;
    v.width = image->w;
    v.height = image->h;
    v.depth = bitmap_color_depth(const_cast<BITMAP*>(image));
    return v;
}

void fill_cell_rows(BITMAP* image, int first_row, int colour_index)
{
    if (image)
        rectfill(image, 0, first_row, image->w - 1, image->h - 1, colour_index);
}
