// png_out.cpp -- the PNG writer of frames: the frame image's rows handed to libpng as RGB, into a
// temporary file (the whole-file writer's) renamed over the frame's name once libpng and the disk
// have taken all of it.
#include "png_out.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "model/params.h"
#include "platform/files.h"
#include "platform/frame_image.h"
#include "platform/whole_file.h"
#include "platform/whole_file.h"

// Frames are large and written once: zlib's middle level gives nearly the smallest files at a
// fraction of the time of its best (a 640x480 demo frame is about a quarter of its TGA).
constexpr int PNG_ZLIB_LEVEL = 6;

// libpng reports errors by longjmp; everything that needs freeing lives outside the jumped-over
// frame, and the one routine below holds no C++ objects across setjmp.
struct PngWrite {
    FILE* file;                // the file written
    png_structp png;           // libpng's write state
    png_infop info;            // the header chunks
    BITMAP* image;             // the 24-bit picture, in the library's 24-bit layout
    uint8_t* row;              // one row in RGB order, 3 x width bytes
    int width;                 // pixels
    int height;                // pixels
};

// Row y of the image as red, green, blue per pixel, whatever order the library keeps them in.
static void rgb_row(BITMAP* image, int y, uint8_t* out)
{
    const uint8_t* in = image->line[y];
    for (int x = 0; x < image->w; ++x, in += 3, out += 3) {
        const int c = in[0] | in[1] << 8 | in[2] << 16;
        out[0] = static_cast<uint8_t>(getr24(c));
        out[1] = static_cast<uint8_t>(getg24(c));
        out[2] = static_cast<uint8_t>(getb24(c));
    }
}

static void png_warning_ignored(png_structp, png_const_charp) {}

// 0 when libpng wrote the whole picture into w->file, -1 when it failed.
static int write_png_stream(PngWrite* w)
{
    w->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, png_warning_ignored);
    if (!w->png)
        return -1;
    w->info = png_create_info_struct(w->png);
    if (!w->info)
        return -1;
    if (setjmp(png_jmpbuf(w->png)))
        return -1;
    png_init_io(w->png, w->file);
    png_set_compression_level(w->png, PNG_ZLIB_LEVEL);
    png_set_IHDR(w->png, w->info, static_cast<png_uint_32>(w->width),
                 static_cast<png_uint_32>(w->height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(w->png, w->info);
    // A row at a time, so that a frame of any size costs one row beside the frame image.
    for (int y = 0; y < w->height; ++y) {
        rgb_row(w->image, y, w->row);
        png_write_row(w->png, w->row);
    }
    png_write_end(w->png, w->info);
    return 0;
}

int write_png_24(const char* file, BITMAP* image)
{
    if (bitmap_color_depth(image) != 24 || image->w < 1 || image->h < 1)
        return -1;
    std::vector<uint8_t> row(3 * static_cast<size_t>(image->w));
    PngWrite state{std::fopen(file, "wb"), nullptr, nullptr, image, row.data(), image->w, image->h};
    if (!state.file)
        return -1;
    bool ok = write_png_stream(&state) == 0;
    png_destroy_write_struct(&state.png, &state.info);
    ok = std::fclose(state.file) == 0 && ok;
    if (!ok) {
        std::remove(file);   // a frame file is whole or absent
        return -1;
    }
    return 0;
}

int write_frame_png(const char* path)
{
    BITMAP* frame = create_sub_bitmap(frame_image, 0, 0, frame_width(), frame_height());
    if (!frame)
        return -1;
    const std::string file = resolve_path(path);
    // Under a temporary name renamed when whole, as the TGA and BMP frames are.
    const int result =
        write_whole_file(file, [frame](const char* temp) { return write_png_24(temp, frame); }, path);
    destroy_bitmap(frame);
    return result;
}
