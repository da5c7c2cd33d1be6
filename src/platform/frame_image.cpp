// frame_image.cpp -- the FrameImage (held in the platform context, platform_state.h): its making,
// clearing and the targets over it.
#include "frame_image.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

#include "platform/row_threads.h"
#include "platform/sampled_pixels.h"


int size_frame_image(int width, int height)
{
    if (frame_image && frame_image->w == width && frame_image->h == height)
        return 0;
    if (frame_image) {
        destroy_bitmap(frame_image);   // first, so that the old and the new are never both held
        frame_image = nullptr;
    }
    if (width < 1 || height < 1 || width > FRAME_SIDE_MAX || height > FRAME_SIDE_MAX)
        return -1;
    frame_image = create_bitmap_ex(24, width, height);
    if (!frame_image)
        return -1;
    clear_frame_image();
    // The FrameImage keeps blue, green, red bytes, and the library's 24-bit converters (the TGA
    // writer, the reduction to 8 bits, 24-bit picture loaders) must read it the same way.  Their
    // built-in layout puts red first; a 24-bit screen mode brings its own (blue first on a PC),
    // so the layout is set here only when the screen is not 24-bit.
    if (!screen || bitmap_color_depth(screen) != 24) {
        _rgb_r_shift_24 = 16;
        _rgb_g_shift_24 = 8;
        _rgb_b_shift_24 = 0;
    }
    return 0;
}

void clear_frame_image()
{
    // The library's 24-bit clear stores a pixel at a time; black is all zero bytes, so a row is
    // one memset (three bytes a pixel).  The rows are shared over the row threads: a new image's
    // first clear takes each of its pages from the system (about 1500 of them at 1920x1080),
    // which on one thread costs the first frame several milliseconds.
    if (!frame_image || frame_image->cr <= frame_image->cl)
        return;
    const size_t bytes = 3 * static_cast<size_t>(frame_image->cr - frame_image->cl);
    BITMAP* image = frame_image;
    for_row_blocks(image->ct, image->cb, [image, bytes](long long first, long long end) {
        for (long long y = first; y < end; ++y)
            std::memset(image->line[y] + 3 * image->cl, 0, bytes);
    });
}

void frame_image_not_inherited()
{
#ifdef MADV_WIPEONFORK   // without it (a system before Linux 4.14) the children inherit the pixels
    if (!frame_image || frame_image->w < 1 || frame_image->h < 1)
        return;
    // The rows are one block of memory, top first; only whole pages within it are marked, so
    // that no byte around the pixels is wiped in a child.
    const int h = frame_image->h;
    const size_t row = 3 * static_cast<size_t>(frame_image->w);
    const auto start = reinterpret_cast<uintptr_t>(frame_image->line[0]);
    const uintptr_t stride = h > 1 ? reinterpret_cast<uintptr_t>(frame_image->line[1]) - start : row;
    if (stride < row)
        return;
    for (int y = 1; y < h; ++y)
        if (reinterpret_cast<uintptr_t>(frame_image->line[y]) != start + static_cast<uintptr_t>(y) * stride)
            return;
    const long page_size = sysconf(_SC_PAGESIZE);
    if (page_size <= 0)
        return;
    const auto page = static_cast<uintptr_t>(page_size);
    const uintptr_t end = start + static_cast<uintptr_t>(h - 1) * stride + row;
    const uintptr_t first_page = (start + page - 1) / page * page;
    const uintptr_t end_page = end / page * page;
    if (end_page > first_page)
        madvise(reinterpret_cast<void*>(first_page), end_page - first_page, MADV_WIPEONFORK);
#endif
}

int frame_image_width()
{
    return frame_image ? frame_image->w : 0;
}

int frame_image_height()
{
    return frame_image ? frame_image->h : 0;
}

int library_colour(int r, int g, int b)
{
    return makecol(r, g, b);
}

FrameTarget frame_image_target(int width, int height, int flags, bool preview_in_colour)
{
    FrameTarget t;
    if (frame_image) {
        t.pixels = frame_image->line[0];
        t.stride = frame_image->h > 1 ? frame_image->line[1] - frame_image->line[0] : 0;
        t.width = std::clamp(width, 0, frame_image->w);
        t.height = std::clamp(height, 0, frame_image->h);
    }
    t.to_image = (flags & RENDER_TO_IMAGE) != 0;
    t.preview = (flags & RENDER_TO_DISPLAY) != 0 ? preview_sink : nullptr;
    t.preview_in_colour = preview_in_colour;
    t.screen_colour = library_colour;
    t.sampled = sampled_frame;
    return t;
}
