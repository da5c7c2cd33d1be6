// image_out.cpp -- the only writer of frame files: the FrameImage as 24-bit TGA (written straight
// from its rows) and as 8-bit BMP reduced to the fixed 3-3-2 palette.  A frame file is whole or
// absent: it is written under a temporary name and renamed once complete.
#include "image_out.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/library_palette.h"
#include "model/params.h"
#include "model/scene.h"
#include "platform/files.h"
#include "platform/frame_image.h"
#include "platform/pack_writer.h"
#include "platform/whole_file.h"

Palette6& startup_palette = scene.run.startup_palette;

// The library's savers write through write_through_pack, which tells a failed write and why; a
// frame still counts as written only when a plain file of at least the picture's length is there.
// -1 otherwise.
static int check_written(const std::string& file, long long expected_bytes)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return -1;
    const auto size = std::filesystem::file_size(file, ec);
    return (!ec && static_cast<long long>(size) >= expected_bytes) ? 0 : -1;
}

constexpr int TGA_HEADER_BYTES = 18;

// The 24-bit pixels of the image are blue, green, red bytes in memory when the library's 24-bit
// layout puts blue lowest (create_frame_image sets it so unless a 24-bit screen brings its own).
static bool rows_are_blue_green_red()
{
    return _rgb_b_shift_24 == 0 && _rgb_g_shift_24 == 8 && _rgb_r_shift_24 == 16;
}

// Writes every byte of `parts` to fd, however the kernel splits the writes; false on an error.
static bool write_all(int fd, std::vector<iovec>& parts)
{
    size_t first = 0;
    while (first < parts.size()) {
        const int count = static_cast<int>(std::min<size_t>(parts.size() - first, IOV_MAX));
        const ssize_t written = ::writev(fd, &parts[first], count);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        size_t left = static_cast<size_t>(written);
        while (first < parts.size() && left >= parts[first].iov_len) {
            left -= parts[first].iov_len;
            ++first;
        }
        if (left > 0) {   // a part written in part: the rest of it goes next
            parts[first].iov_base = static_cast<uint8_t*>(parts[first].iov_base) + left;
            parts[first].iov_len -= left;
        }
    }
    return true;
}

int write_tga_24(const char* file, BITMAP* image)
{
    if (bitmap_color_depth(image) != 24 || !rows_are_blue_green_red()) {
        PALETTE palette;
        to_library_palette(startup_palette, palette);
        return write_through_pack(file, [image, &palette](PACKFILE* f) { return save_tga_pf(f, image, palette); });
    }
    const int w = image->w;
    const int h = image->h;
    // Uncompressed true colour, no identifier or palette, origin 0, rows bottom first.
    uint8_t header[TGA_HEADER_BYTES] = {0, 0, 2};
    header[12] = static_cast<uint8_t>(w & 255);
    header[13] = static_cast<uint8_t>((w >> 8) & 255);
    header[14] = static_cast<uint8_t>(h & 255);
    header[15] = static_cast<uint8_t>((h >> 8) & 255);
    header[16] = 24;
    // The rows go to the file straight from the image, bottom first, without a copy: a large
    // frame's file is written at the speed of the file alone.
    std::vector<iovec> parts;
    parts.reserve(1 + static_cast<size_t>(std::max(h, 0)));
    parts.push_back({header, TGA_HEADER_BYTES});
    const size_t row_bytes = 3 * static_cast<size_t>(std::max(w, 0));
    for (int y = h - 1; y >= 0; --y)
        parts.push_back({image->line[y], row_bytes});
    const int fd = ::open(file, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return -1;
    bool ok = write_all(fd, parts);
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        std::remove(file);   // a frame file is whole or absent
        return -1;
    }
    return 0;
}

int write_frame_tga(const char* path)
{
    // The frame is the top-left WIDTH x HEIGHT of the image; a sub-image hands it over uncopied.
    BITMAP* frame = create_sub_bitmap(frame_image, 0, 0, frame_width(), frame_height());
    if (!frame)
        return -1;
    const std::string file = resolve_path(path);
    int result = write_whole_file(file, [frame](const char* temp) {
        int r = write_tga_24(temp, frame);
        // 18 header bytes and 3 bytes a pixel (the library's writer, when it stood in, can fall
        // short)
        return r == 0 ? check_written(temp, TGA_HEADER_BYTES + 3LL * frame->w * frame->h) : r;
    }, path);
    destroy_bitmap(frame);
    return result;
}

void frame_bmp_side_effects()
{
    // The conversion mode stays set after the frame, until a picture loader sets its own.
    set_color_conversion(COLORCONV_REDUCE_TO_256);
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
    frame_bmp_side_effects();
    PALETTE pal;
    generate_332_palette(pal);
    select_palette(pal);
    RGB_MAP* saved_map = rgb_map;
    rgb_map = nullptr;
    blit(frame_image, reduced, 0, 0, 0, 0, w, h);
    rgb_map = saved_map;
    const std::string file = resolve_path(path);
    int result = write_whole_file(file, [reduced, &pal, w, h](const char* temp) {
        int r = write_through_pack(temp, [reduced, &pal](PACKFILE* f) { return save_bmp_pf(f, reduced, pal); });
        // 54 header bytes, 256 palette entries of 4 bytes, rows padded to 4 bytes
        return r == 0
                ? check_written(temp, 54 + 1024 + static_cast<long long>(h) * ((w + 3) / 4 * 4))
                : r;
    }, path);
    unselect_palette();
    destroy_bitmap(reduced);
    return result;
}
