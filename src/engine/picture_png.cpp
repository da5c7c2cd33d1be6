// picture_png.cpp -- PNG pictures through libpng, every byte read through the bounded reader:
// any colour type and depth comes out as 8-bit blue, green, red; alpha is not used (a bitmap
// object's background is its black pixels, whatever the file's transparency).
#include "picture_decode.h"

#include <png.h>

#include <csetjmp>

namespace {

struct PngSource {
    BinaryReader* reader;
    const char* reason;   // why the decoding stopped, for the refusal
};

void read_from_reader(png_structp png, png_bytep out, png_size_t n)
{
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (read_block(*source->reader, out, n)) {
        source->reason = "cut short.";
        png_error(png, "cut short");
    }
}

void on_png_error(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void on_png_warning(png_structp, png_const_charp) {}   // a warning does not stop the picture

}  // namespace

const char* decode_png(BinaryReader& r, DecodedPicture& out)
{
    reader_seek(r, 0);
    PngSource source{&r, "damaged PNG data."};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, on_png_error,
                                             on_png_warning);
    if (!png)
        return "too large for the memory.";
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return "too large for the memory.";
    }
    std::vector<uint8_t> rows;              // the decoded rows, three or four bytes a pixel
    std::vector<png_bytep> row_pointers;    // (made before the jump point: a jump skips no destructor)
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        out.pixels.clear();
        return source.reason;
    }
    png_set_read_fn(png, &source, read_from_reader);
    png_set_user_limits(png, DECODE_MAX_SIDE, DECODE_MAX_SIDE);
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info);
    const png_uint_32 h = png_get_image_height(png, info);
    if (static_cast<long>(w) * static_cast<long>(h) > DECODE_MAX_PIXELS) {
        source.reason = "size too large.";
        png_error(png, "too large");
    }
    const int type = png_get_color_type(png, info);
    if (png_get_bit_depth(png, info) == 16)
        png_set_strip_16(png);
    if (type == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_expand_gray_1_2_4_to_8(png);
        png_set_gray_to_rgb(png);
    }
    png_set_bgr(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const png_byte channels = png_get_channels(png, info);
    const size_t row_bytes = png_get_rowbytes(png, info);
    if ((channels != 3 && channels != 4) || row_bytes != channels * static_cast<size_t>(w)) {
        source.reason = "a layout not read.";
        png_error(png, "layout");
    }
    rows.resize(row_bytes * h);
    row_pointers.resize(h);
    for (png_uint_32 y = 0; y < h; ++y)
        row_pointers[y] = &rows[y * row_bytes];
    png_read_image(png, row_pointers.data());
    png_destroy_read_struct(&png, &info, nullptr);

    out.width = static_cast<int>(w);
    out.height = static_cast<int>(h);
    out.indexed = false;
    if (channels == 3) {
        out.pixels.swap(rows);
        return nullptr;
    }
    out.pixels.resize(3 * static_cast<size_t>(w) * h);
    for (size_t i = 0, n = static_cast<size_t>(w) * h; i < n; ++i)
        for (size_t c = 0; c < 3; ++c)
            out.pixels[3 * i + c] = rows[4 * i + c];   // the fourth byte is alpha
    return nullptr;
}
