// picture_jpeg.cpp -- JPEG pictures through libjpeg(-turbo), every byte read through the bounded
// reader: colour and grey pictures come out as blue, green, red; a file that ends before its last
// row is refused rather than drawn with a grey bottom.
#include "picture_decode.h"

#include <algorithm>
#include <cstdio>   // jpeglib.h needs FILE and size_t declared first
#include <csetjmp>

#include <jpeglib.h>

namespace {

constexpr size_t CHUNK = 4096;   // bytes handed to the decoder at a time

struct JpegSource {
    jpeg_source_mgr manager;
    BinaryReader* reader;
    JOCTET chunk[CHUNK];
    bool ran_out;   // the file ended before the decoder had all it needed
};

struct JpegError {
    jpeg_error_mgr manager;
    jmp_buf jump;
};

void no_op(j_decompress_ptr) {}

boolean fill_chunk(j_decompress_ptr info)
{
    auto* s = reinterpret_cast<JpegSource*>(info->src);
    const size_t n = std::min(CHUNK, reader_remaining(*s->reader));
    if (n == 0 || read_block(*s->reader, s->chunk, n)) {
        // The end of the data: an end marker, as the library's own sources give, and a note.
        s->ran_out = true;
        s->chunk[0] = 0xFF;
        s->chunk[1] = JPEG_EOI;
        s->manager.next_input_byte = s->chunk;
        s->manager.bytes_in_buffer = 2;
        return TRUE;
    }
    s->manager.next_input_byte = s->chunk;
    s->manager.bytes_in_buffer = n;
    return TRUE;
}

void skip_bytes(j_decompress_ptr info, long count)
{
    auto* s = reinterpret_cast<JpegSource*>(info->src);
    if (count <= 0)
        return;
    size_t n = static_cast<size_t>(count);
    if (n <= s->manager.bytes_in_buffer) {
        s->manager.next_input_byte += n;
        s->manager.bytes_in_buffer -= n;
        return;
    }
    n -= s->manager.bytes_in_buffer;
    s->manager.bytes_in_buffer = 0;
    if (reader_skip(*s->reader, n))
        s->ran_out = true;
}

void on_jpeg_error(j_common_ptr info)
{
    longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

void on_jpeg_message(j_common_ptr) {}   // warnings are not printed; a short file is caught apart

}  // namespace

const char* decode_jpeg(BinaryReader& r, DecodedPicture& out)
{
    reader_seek(r, 0);
    jpeg_decompress_struct info{};
    JpegError error{};
    JpegSource source{};
    const char* reason = "damaged JPEG data.";
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = on_jpeg_error;
    error.manager.output_message = on_jpeg_message;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        out.pixels.clear();
        return source.ran_out ? "cut short." : reason;
    }
    jpeg_create_decompress(&info);
    source.reader = &r;
    source.manager.init_source = no_op;
    source.manager.fill_input_buffer = fill_chunk;
    source.manager.skip_input_data = skip_bytes;
    source.manager.resync_to_restart = jpeg_resync_to_restart;
    source.manager.term_source = no_op;
    info.src = &source.manager;
    jpeg_read_header(&info, TRUE);
    const long w = info.image_width, h = info.image_height;
    if (w <= 0 || h <= 0 || w > DECODE_MAX_SIDE || h > DECODE_MAX_SIDE ||
        w * h > DECODE_MAX_PIXELS) {
        jpeg_destroy_decompress(&info);
        return "size too large.";
    }
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) {
        jpeg_destroy_decompress(&info);
        return "CMYK colours not read.";
    }
    info.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&info);
    if (info.output_components != 3 || info.output_width != static_cast<JDIMENSION>(w) ||
        info.output_height != static_cast<JDIMENSION>(h)) {
        jpeg_destroy_decompress(&info);
        return "a layout not read.";
    }
    out.width = static_cast<int>(w);
    out.height = static_cast<int>(h);
    out.indexed = false;
    out.pixels.assign(static_cast<size_t>(3 * w * h), 0);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = &out.pixels[3 * static_cast<size_t>(w) * info.output_scanline];
        jpeg_read_scanlines(&info, &row, 1);
        if (source.ran_out)
            break;
    }
    const bool whole = !source.ran_out;
    if (whole)
        jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    if (!whole) {
        out.pixels.clear();
        return "cut short.";
    }
    return nullptr;
}
