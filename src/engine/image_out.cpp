// image_out.cpp -- the only writer of pictures: frames from the FrameImage as 24-bit TGA and as
// 8-bit BMP reduced to the fixed 3-3-2 palette, and the F10 copy of the screen.
#include "image_out.h"

#include <string>

#include "engine/frame.h"
#include "platform/files.h"
#include "ui/draw.h"

PALETTE startup_palette{};   // the screen palette saved at start-up (startup_load)

static const char* const SCREEN_COPY_FILE = "NVNMVIEW.PCX";

int write_frame_tga(const char* path)
{
    // The frame is the top-left WIDTH x HEIGHT of the image; a sub-image hands it over uncopied.
    BITMAP* frame = create_sub_bitmap(frame_image, 0, 0, frame_width(), frame_height());
    if (!frame)
        return -1;
    int result = save_tga(resolve_path(path).c_str(), frame, startup_palette);
    destroy_bitmap(frame);
    return result;
}

int write_frame_bmp(const char* path)
{
    const int w = frame_width();
    const int h = frame_height();
    BITMAP* reduced = create_bitmap_ex(8, w, h);
    if (!reduced)
        return -1;
    // The library turns each 24-bit pixel into the nearest colour of the selected palette during
    // the blit.  An interface colour map would answer instead of that search, so it is put aside.
    set_color_conversion(COLORCONV_REDUCE_TO_256);
    PALETTE pal;
    generate_332_palette(pal);
    select_palette(pal);
    RGB_MAP* saved_map = rgb_map;
    rgb_map = nullptr;
    blit(frame_image, reduced, 0, 0, 0, 0, w, h);
    rgb_map = saved_map;
    int result = save_bmp(resolve_path(path).c_str(), reduced, pal);
    unselect_palette();
    destroy_bitmap(reduced);
    return result;
}

int save_screen_copy()
{
    // Without a screen (a headless run) there is nothing to copy.
    if (!draw_target)
        return -1;
    PALETTE pal;
    get_palette(pal);
    BITMAP* view = create_sub_bitmap(draw_target, 0, 0, draw_target->w, draw_target->h);
    if (!view)
        return -1;
    int result = save_bitmap(SCREEN_COPY_FILE, view, pal);
    destroy_bitmap(view);
    return result;
}
