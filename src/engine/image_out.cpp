// image_out.cpp -- the only writer of pictures: frames from the FrameImage as 24-bit TGA and as
// 8-bit BMP reduced to the fixed 3-3-2 palette, and the F10 copy of the screen.
#include "image_out.h"

#include <filesystem>
#include <string>

#include "engine/frame.h"
#include "platform/files.h"
#include "ui/draw.h"

PALETTE startup_palette{};   // the screen palette saved at start-up (startup_load)

static const char* const SCREEN_COPY_FILE = "NVNMVIEW.PCX";

// The library's savers report success even when the disk took only part of the file (a full disk
// fails the writes inside their buffered stream unnoticed), so a frame counts as written only when
// a plain file of at least the picture's length is there.  -1 otherwise.
static int check_written(const std::string& file, long long expected_bytes)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return -1;
    const auto size = std::filesystem::file_size(file, ec);
    return (!ec && (long long)size >= expected_bytes) ? 0 : -1;
}

int write_frame_tga(const char* path)
{
    // The frame is the top-left WIDTH x HEIGHT of the image; a sub-image hands it over uncopied.
    BITMAP* frame = create_sub_bitmap(frame_image, 0, 0, frame_width(), frame_height());
    if (!frame)
        return -1;
    const std::string file = resolve_path(path);
    int result = save_tga(file.c_str(), frame, startup_palette);
    // 18 header bytes and 3 bytes a pixel
    if (result == 0)
        result = check_written(file, 18 + 3LL * frame->w * frame->h);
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
    const std::string file = resolve_path(path);
    int result = save_bmp(file.c_str(), reduced, pal);
    // 54 header bytes, 256 palette entries of 4 bytes, rows padded to 4 bytes
    if (result == 0)
        result = check_written(file, 54 + 1024 + (long long)h * ((w + 3) / 4 * 4));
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
