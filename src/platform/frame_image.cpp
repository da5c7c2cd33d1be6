// frame_image.cpp -- the FrameImage (held in the platform context, platform_state.h): its making,
// clearing and the targets over it.
#include "frame_image.h"

#include <algorithm>
#include <cstring>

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
    // one memset (three bytes a pixel).
    if (!frame_image || frame_image->cr <= frame_image->cl)
        return;
    const size_t bytes = 3 * static_cast<size_t>(frame_image->cr - frame_image->cl);
    for (int y = frame_image->ct; y < frame_image->cb; ++y)
        std::memset(frame_image->line[y] + 3 * frame_image->cl, 0, bytes);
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
