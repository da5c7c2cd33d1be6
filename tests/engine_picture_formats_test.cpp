// engine_picture_formats_test.cpp -- the pictures people have, as backdrops and as bitmap
// objects' pictures: PNG (colour, alpha, palette, grey), JPEG, TGA with alpha and run-length TGA,
// PCX of three and four colour planes, BMP compressed run-length (8 and 4 bits).  Each gives the
// very frame (or picture) the same pixels in an old format give; damaged ones are refused with
// their name, the reason and the kinds read.
#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <csetjmp>
#include <fstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <jpeglib.h>

#include "engine/frame.h"
#include "engine/image_in.h"
#include "model/params.h"
#include "model/objects.h"
#include "model/picture.h"
#include "model/surface_map.h"
#include "platform/file_cache.h"
#include "support/frame_pixels.h"
#include "support/headless.h"
#include "ui/msgbox.h"

namespace {

using Bytes = std::vector<uint8_t>;

void put16(Bytes& b, int v)
{
    b.push_back(static_cast<uint8_t>(v & 255));
    b.push_back(static_cast<uint8_t>((v >> 8) & 255));
}
void put32(Bytes& b, long v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>((v >> (8 * i)) & 255));
}

void write_file(const std::string& name, const Bytes& b)
{
    std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// A picture as the test makes it: every pixel its own colour, with runs of equal pixels so the
// compressed layouts have runs to make.
struct Picture {
    int w, h;
    std::vector<Rgb> px;
    const Rgb& at(int x, int y) const { return px[static_cast<size_t>(y * w + x)]; }
};

Picture pattern(int w, int h)
{
    Picture p{w, h, {}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.px.push_back(x % 7 < 3 ? Rgb{200, 40 + y, 10} : Rgb{(x * 9) & 255, (y * 13) & 255, (x + y) & 255});
    return p;
}

// ---- writers of each layout

// TGA: type 2 (raw) or 10 (run-length), 24 or 32 bits (alpha 0: fully transparent).
Bytes tga_of(const Picture& p, int type, int bits, bool top_first)
{
    Bytes b = {0, 0, static_cast<uint8_t>(type), 0, 0, 0, 0, 0, 0, 0, 0, 0};
    put16(b, p.w), put16(b, p.h);
    b.push_back(static_cast<uint8_t>(bits));
    b.push_back(static_cast<uint8_t>((top_first ? 0x20 : 0) | (bits == 32 ? 8 : 0)));
    auto pixel = [&](Bytes& out, const Rgb& c) {
        out.insert(out.end(), {static_cast<uint8_t>(c.b), static_cast<uint8_t>(c.g), static_cast<uint8_t>(c.r)});
        if (bits == 32)
            out.push_back(0);
    };
    for (int i = 0; i < p.h; ++i) {
        const int y = top_first ? i : p.h - 1 - i;
        for (int x = 0; x < p.w;) {
            if (type == 2) {
                pixel(b, p.at(x++, y));
                continue;
            }
            int n = 1;
            while (x + n < p.w && n < 128 && p.at(x + n, y) == p.at(x, y))
                ++n;
            if (n > 1) {
                b.push_back(static_cast<uint8_t>(0x80 | (n - 1)));
                pixel(b, p.at(x, y));
            } else {
                b.push_back(0);
                pixel(b, p.at(x, y));
            }
            x += n;
        }
    }
    return b;
}

// PCX of 3 (red, green, blue) or 4 (and alpha) planes, each line run-length encoded.
Bytes pcx_of(const Picture& p, int planes)
{
    const int line = (p.w + 1) / 2 * 2;
    Bytes b(128, 0);
    b[0] = 10, b[1] = 5, b[2] = 1, b[3] = 8;
    b[8] = static_cast<uint8_t>((p.w - 1) & 255), b[9] = static_cast<uint8_t>((p.w - 1) >> 8);
    b[10] = static_cast<uint8_t>((p.h - 1) & 255), b[11] = static_cast<uint8_t>((p.h - 1) >> 8);
    b[65] = static_cast<uint8_t>(planes), b[66] = static_cast<uint8_t>(line & 255), b[67] = static_cast<uint8_t>(line >> 8);
    for (int y = 0; y < p.h; ++y)
        for (int plane = 0; plane < planes; ++plane) {
            Bytes raw;
            for (int x = 0; x < line; ++x) {
                const Rgb c = x < p.w ? p.at(x, y) : Rgb{0, 0, 0};
                raw.push_back(static_cast<uint8_t>(plane == 0 ? c.r : plane == 1 ? c.g : plane == 2 ? c.b : 255));
            }
            for (size_t x = 0; x < raw.size();) {
                size_t n = 1;
                while (x + n < raw.size() && n < 63 && raw[x + n] == raw[x])
                    ++n;
                if (n > 1 || (raw[x] & 0xC0) == 0xC0)
                    b.push_back(static_cast<uint8_t>(0xC0 | n));
                b.push_back(raw[x]);
                x += n;
            }
        }
    return b;
}

// An indexed picture for the BMP layouts: indexes and a palette of 256 (red, green, blue).
struct Indexed {
    int w, h;
    std::vector<uint8_t> index;   // rows top first
    uint8_t palette[256][3];
    int at(int x, int y) const { return index[static_cast<size_t>(y * w + x)]; }
};

Indexed indexed_pattern(int w, int h, int colours)
{
    Indexed p{w, h, {}, {}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.index.push_back(static_cast<uint8_t>(x % 9 < 4 ? (y % colours) : ((x * 5 + y) % colours)));
    for (int i = 0; i < 256; ++i)
        p.palette[i][0] = static_cast<uint8_t>(i), p.palette[i][1] = static_cast<uint8_t>(255 - i), p.palette[i][2] = static_cast<uint8_t>(i * 3);
    return p;
}

Bytes bmp_head(const Indexed& p, int bits, int compression, const Bytes& data, int colours)
{
    Bytes b = {'B', 'M'};
    const long offset = 54 + 4 * colours;
    put32(b, offset + static_cast<long>(data.size()));
    put32(b, 0);
    put32(b, offset);
    put32(b, 40), put32(b, p.w), put32(b, p.h);
    put16(b, 1), put16(b, bits);
    put32(b, compression), put32(b, static_cast<long>(data.size())), put32(b, 0), put32(b, 0);
    put32(b, colours), put32(b, 0);
    for (int i = 0; i < colours; ++i)
        b.insert(b.end(), {p.palette[i][2], p.palette[i][1], p.palette[i][0], 0});
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// The uncompressed 8-bit BMP the backdrop reader has always taken (256 palette entries).
Bytes bmp8_of(const Indexed& p)
{
    const int row = ((p.w - 1) / 4) * 4 + 4;
    Bytes data;
    for (int y = p.h - 1; y >= 0; --y)
        for (int x = 0; x < row; ++x)
            data.push_back(static_cast<uint8_t>(x < p.w ? p.at(x, y) : 0));
    return bmp_head(p, 8, 0, data, 256);
}

// Run-length BMP: 8 bits (RLE8) or 4 bits (RLE4), with runs, absolute stretches and, with
// `jump`, a jump over the first pixels of the second row from the bottom (left at index 0).
Bytes bmp_rle_of(const Indexed& p, int bits, bool jump = false)
{
    Bytes d;
    for (int y = p.h - 1; y >= 0; --y) {
        int x = 0;
        if (jump && y == p.h - 2) {
            d.insert(d.end(), {0, 2, 3, 0});   // three pixels right, no row up
            x = 3;
        }
        while (x < p.w) {
            int n = 1;
            while (x + n < p.w && n < 255 && p.at(x + n, y) == p.at(x, y))
                ++n;
            if (n >= 2 || p.w - x < 3) {
                d.push_back(static_cast<uint8_t>(n));
                d.push_back(static_cast<uint8_t>(bits == 8 ? p.at(x, y) : (p.at(x, y) << 4 | p.at(x, y))));
                x += n;
                continue;
            }
            // an absolute stretch of three pixels
            d.push_back(0);
            d.push_back(3);
            if (bits == 8) {
                d.insert(d.end(), {static_cast<uint8_t>(p.at(x, y)), static_cast<uint8_t>(p.at(x + 1, y)), static_cast<uint8_t>(p.at(x + 2, y)), 0});
            } else {
                d.push_back(static_cast<uint8_t>(p.at(x, y) << 4 | p.at(x + 1, y)));
                d.push_back(static_cast<uint8_t>(p.at(x + 2, y) << 4));
            }
            x += 3;
        }
        d.insert(d.end(), {0, 0});
    }
    d.insert(d.end(), {0, 1});
    return bmp_head(p, bits, bits == 8 ? 1 : 2, d, bits == 8 ? 256 : 16);
}

// PNG through libpng's simplified writer, in one of its formats.
Bytes png_of(const Picture& p, png_uint_32 format)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(p.w);
    image.height = static_cast<png_uint_32>(p.h);
    image.format = format;
    const int channels = static_cast<int>(PNG_IMAGE_SAMPLE_CHANNELS(format));
    Bytes raw;
    for (const Rgb& c : p.px) {
        if (channels == 1)
            raw.push_back(static_cast<uint8_t>(c.g));
        else
            raw.insert(raw.end(), {static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g), static_cast<uint8_t>(c.b)});
        if (channels == 4)
            raw.push_back(c.r == 200 ? 0 : 255);   // the runs fully transparent
    }
    png_alloc_size_t size = 0;
    EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, raw.data(), 0, nullptr));
    Bytes out(size);
    EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, raw.data(), 0, nullptr));
    out.resize(size);
    return out;
}

// A colour-mapped PNG of a picture of at most 256 colours.
Bytes png_palette_of(const Picture& p)
{
    std::vector<Rgb> colours;
    Bytes index;
    for (const Rgb& c : p.px) {
        size_t i = 0;
        while (i < colours.size() && !(colours[i] == c))
            ++i;
        if (i == colours.size())
            colours.push_back(c);
        index.push_back(static_cast<uint8_t>(i));
    }
    EXPECT_LE(colours.size(), 256u);
    Bytes map;
    for (const Rgb& c : colours)
        map.insert(map.end(), {static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g), static_cast<uint8_t>(c.b)});
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(p.w);
    image.height = static_cast<png_uint_32>(p.h);
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = static_cast<png_uint_32>(colours.size());
    png_alloc_size_t size = 0;
    EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, index.data(), 0, map.data()));
    Bytes out(size);
    EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, index.data(), 0, map.data()));
    out.resize(size);
    return out;
}

// JPEG at quality 100 without colour subsampling, so the decoded pixels stay within a few levels
// of the source.
Bytes jpeg_of(const Picture& p, bool grey = false)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = static_cast<JDIMENSION>(p.w);
    info.image_height = static_cast<JDIMENSION>(p.h);
    info.input_components = grey ? 1 : 3;
    info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    for (int c = 0; c < info.num_components; ++c)
        info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    jpeg_start_compress(&info, TRUE);
    Bytes row;
    for (int y = 0; y < p.h; ++y) {
        row.clear();
        for (int x = 0; x < p.w; ++x) {
            const Rgb& c = p.at(x, y);
            if (grey)
                row.push_back(static_cast<uint8_t>(c.g));
            else
                row.insert(row.end(), {static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g), static_cast<uint8_t>(c.b)});
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&info, &r, 1);
    }
    jpeg_finish_compress(&info);
    Bytes b(out, out + size);
    jpeg_destroy_compress(&info);
    free(out);
    return b;
}

Picture grey_of(Picture p)
{
    for (Rgb& c : p.px)
        c = {c.g, c.g, c.g};
    return p;
}

// Flat 8x8 blocks: what a JPEG keeps best.
Picture blocks(int w, int h)
{
    Picture p{w, h, {}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.px.push_back({(x / 8 * 70) & 255, (y / 8 * 50 + 30) & 255, ((x / 8 + y / 8) * 40) & 255});
    return p;
}

std::vector<std::string> boxes;   // every box: its lines joined by " | "
int record_box(int, int n, const char* const* lines)
{
    std::string text;
    for (int i = 0; i < n; ++i)
        text += (i ? " | " : "") + std::string(lines[i] ? lines[i] : "");
    boxes.push_back(text);
    return 27;
}

class PictureFormats : public ::testing::Test {
protected:
    void SetUp() override
    {
        headless_start(640, 24);
        enter_temp_dir();
        I(I_WIDTH) = 640, I(I_HEIGHT) = 480;
        I(I_THIS_FRAME) = 0;
        T(T_BACKDROP_FILE_SEARCH) = 0;
        T(T_BITMAP_FILE_SEARCH) = 0;
        boxes.clear();
        message_box_hook = record_box;
    }
    void TearDown() override { message_box_hook = draw_message_box; }

    // The frame a backdrop file gives (the frame image's bytes), with no box shown.
    std::vector<uint8_t> backdrop_frame(const std::string& name, const Bytes& bytes)
    {
        write_file(name, bytes);
        return laid(name);
    }
    // The frame the backdrop file as it is now gives.
    std::vector<uint8_t> laid(const std::string& name)
    {
        clear_to_color(frame_image, 0);
        EXPECT_EQ(load_backdrop(name.c_str()), 0) << name;
        EXPECT_TRUE(boxes.empty()) << name << ": " << (boxes.empty() ? "" : boxes[0]);
        boxes.clear();
        return frame_bytes();
    }

    // The bitmap object's picture a file gives, as the bitmap renderer reads its colours.
    std::vector<Rgb> picture_colours(const std::string& name, const Bytes& bytes)
    {
        write_file(name, bytes);
        EXPECT_EQ(load_bitmap_picture(name.c_str()), 0) << name;
        EXPECT_TRUE(boxes.empty()) << name << ": " << (boxes.empty() ? "" : boxes[0]);
        boxes.clear();
        std::vector<Rgb> out;
        if (!picture)
            return out;
        const int depth = bitmap_color_depth(picture);
        for (int y = 0; y < picture->h; ++y)
            for (int x = 0; x < picture->w; ++x) {
                const int v = getpixel(picture, x, y);
                if (depth == 8)
                    out.push_back({load_palette[v].r * 4, load_palette[v].g * 4, load_palette[v].b * 4});
                else
                    out.push_back({getr_depth(depth, v), getg_depth(depth, v), getb_depth(depth, v)});
            }
        return out;
    }
};

}  // namespace

// Each layout as a backdrop lays the very frame its 24-bit TGA (or for the BMPs, its uncompressed
// 8-bit BMP) lays, pixel for pixel, centred and cropped alike; a backdrop larger than the frame
// is cropped to its middle.
TEST_F(PictureFormats, EveryLayoutAsABackdropLaysTheFrameOfItsPlainTga)
{
    for (const auto& [w, h] : {std::pair{45, 31}, std::pair{700, 500}}) {
        const Picture p = pattern(w, h);
        const std::vector<uint8_t> plain = backdrop_frame("plain.tga", tga_of(p, 2, 24, false));
        const struct { const char* name; Bytes bytes; } cases[] = {
            {"rgb.png", png_of(p, PNG_FORMAT_RGB)},
            {"alpha.png", png_of(p, PNG_FORMAT_RGBA)},          // alpha is not used
            {"alpha32.tga", tga_of(p, 2, 32, false)},
            {"top32.tga", tga_of(p, 2, 32, true)},
            {"rle24.tga", tga_of(p, 10, 24, false)},
            {"rle32.tga", tga_of(p, 10, 32, true)},
            {"planes3.pcx", pcx_of(p, 3)},
            {"planes4.pcx", pcx_of(p, 4)},
        };
        for (const auto& c : cases)
            EXPECT_TRUE(backdrop_frame(c.name, c.bytes) == plain) << c.name << " " << w << "x" << h;
    }
    // A 32-bit TGA may carry a colour map it does not use, of any entry size: it is passed over
    // (entries of 200 bits here, wider than any colour).
    {
        const Picture q = pattern(45, 31);
        Bytes mapped = tga_of(q, 2, 32, false);
        mapped[1] = 1;                       // a colour map follows the header
        mapped[5] = 3, mapped[6] = 0;        // of 3 entries
        mapped[7] = 200;                     // of 200 bits each
        mapped.insert(mapped.begin() + 18, 3 * 25, 0xAB);
        EXPECT_TRUE(backdrop_frame("unused_map.tga", mapped) ==
                    backdrop_frame("plain_map.tga", tga_of(q, 2, 24, false)));
    }

    // Grey and colour-mapped PNGs, of a picture with few enough colours for a palette.
    const Picture grey = grey_of(pattern(60, 40));
    const std::vector<uint8_t> plain = backdrop_frame("grey.tga", tga_of(grey, 2, 24, false));
    EXPECT_TRUE(backdrop_frame("grey.png", png_of(grey, PNG_FORMAT_GRAY)) == plain);
    EXPECT_TRUE(backdrop_frame("palette.png", png_palette_of(grey)) == plain);
}

TEST_F(PictureFormats, RunLengthBmpBackdropIsTheFrameOfItsUncompressedBmp)
{
    for (int rows : {30, 600}) {   // 600: taller than the frame, whose bottom rows are shown
        const Indexed p = indexed_pattern(50, rows, 256);
        const std::vector<uint8_t> plain = backdrop_frame("plain.bmp", bmp8_of(p));
        uint8_t plain_palette[256][3];
        std::memcpy(plain_palette, surface_map.palette, sizeof plain_palette);
        std::memset(surface_map.palette, 0, sizeof surface_map.palette);
        EXPECT_TRUE(backdrop_frame("rle8.bmp", bmp_rle_of(p, 8)) == plain) << rows;
        EXPECT_EQ(std::memcmp(surface_map.palette, plain_palette, sizeof plain_palette), 0)
            << "the palette goes where an 8-bit BMP's goes";
    }
    // Four bits, and a jump over three pixels, which stay at index 0.
    Indexed p = indexed_pattern(41, 20, 16);
    const Bytes rle4 = bmp_rle_of(p, 4, true);
    for (int x = 0; x < 3; ++x)
        p.index[static_cast<size_t>((p.h - 2) * p.w + x)] = 0;
    EXPECT_TRUE(backdrop_frame("rle4.bmp", rle4) == backdrop_frame("plain4.bmp", bmp8_of(p)));
}

TEST_F(PictureFormats, JpegBackdropIsItsPictureWithinAFewLevels)
{
    for (bool grey : {false, true}) {
        const Picture p = grey ? grey_of(blocks(64, 48)) : blocks(64, 48);
        backdrop_frame("photo.jpg", jpeg_of(p, grey));
        int worst = 0;
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x) {
                const Rgb f = frame_at(320 - 32 + x, 240 - 24 + y), s = p.at(x, y);
                worst = std::max({worst, std::abs(f.r - s.r), std::abs(f.g - s.g), std::abs(f.b - s.b)});
            }
        EXPECT_LE(worst, 4) << (grey ? "grey" : "colour");
        EXPECT_EQ(frame_at(320 - 33, 240), (Rgb{0, 0, 0})) << "outside the picture";
    }
}

// A backdrop decoded whole is kept while its file is unchanged; a new picture under the same
// name, or an edit of the same size, is seen at the next frame.
TEST_F(PictureFormats, AKeptDecodedBackdropFollowsItsFile)
{
    const Picture first = pattern(60, 40);
    Picture second = first;
    for (Rgb& c : second.px)
        c = {255 - c.r, c.g, 255 - c.b};   // the same size, other colours
    const std::vector<uint8_t> first_frame = backdrop_frame("first.tga", tga_of(first, 2, 24, false));
    const std::vector<uint8_t> second_frame = backdrop_frame("second.tga", tga_of(second, 2, 24, false));
    ASSERT_FALSE(first_frame == second_frame);
    const auto settle = [] {
        std::this_thread::sleep_for(std::chrono::nanoseconds(FRESH_FILE_NS) + std::chrono::milliseconds(20));
    };
    for (const auto& [name, one, other] :
         {std::tuple{"back.png", png_of(first, PNG_FORMAT_RGB), png_of(second, PNG_FORMAT_RGB)},
          std::tuple{"back.pcx", pcx_of(first, 3), pcx_of(second, 3)}}) {
        write_file(name, one);
        settle();
        for (int frame = 0; frame < 3; ++frame)
            EXPECT_TRUE(laid(name) == first_frame) << name << " frame " << frame;
        write_file(name, other);
        EXPECT_TRUE(laid(name) == second_frame) << name << " just written";
        settle();
        EXPECT_TRUE(laid(name) == second_frame) << name << " settled";
        // Changed while no frame looked, and long enough ago to be trusted at its first read.
        write_file(name, one);
        settle();
        EXPECT_TRUE(laid(name) == first_frame) << name << " changed between frames";
        EXPECT_TRUE(laid(name) == first_frame) << name << " changed between frames, again";
    }
}

// As a bitmap object's picture each layout gives the colours its 24-bit TGA gives through the
// library (a run-length BMP: the indexes and palette of its uncompressed BMP), and the frame drawn
// with it is the frame drawn with the TGA.
TEST_F(PictureFormats, EveryLayoutAsABitmapPictureGivesThePlainTgasColours)
{
    const Picture p = pattern(37, 23);
    const std::vector<Rgb> plain = picture_colours("ship.tga", tga_of(p, 2, 24, false));
    ASSERT_EQ(plain.size(), 37u * 23u);
    const struct { const char* name; Bytes bytes; } cases[] = {
        {"ship.png", png_of(p, PNG_FORMAT_RGB)},   {"alpha.png", png_of(p, PNG_FORMAT_RGBA)},
        {"alpha.tga", tga_of(p, 2, 32, false)},
        {"rle.tga", tga_of(p, 10, 32, true)},      {"four.pcx", pcx_of(p, 4)},
        {"three.pcx", pcx_of(p, 3)},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(picture_colours(c.name, c.bytes) == plain) << c.name;

    const Indexed q = indexed_pattern(33, 17, 256);
    const std::vector<Rgb> plain_bmp = picture_colours("ship.bmp", bmp8_of(q));
    EXPECT_TRUE(picture_colours("rle.bmp", bmp_rle_of(q, 8)) == plain_bmp);
    EXPECT_EQ(bitmap_color_depth(picture), 8) << "an indexed picture stays indexed";

    // The whole frame, drawn with the PNG and with the TGA.
    auto frame_with = [&](const char* name) {
        clear_objects();
        std::strcpy(S(S_BITMAP_FILE), name);
        S(S_BACKDROP)[0] = 0;
        R(R_BITMAP_X_SCALE) = R(R_BITMAP_Y_SCALE) = 2.5;
        R(R_BITMAP_DISTANCE) = 50.0;
        R(R_BITMAP_LIGHTING) = 1.0;
        I(I_BITMAP_X_CENTRE) = 300, I(I_BITMAP_Y_CENTRE) = 200;
        params.frame_ranges[MENU_BITMAP] = {0, 5};
        insert_object(MENU_BITMAP);
        EXPECT_EQ(generate_frame(RENDER_TO_IMAGE), 0) << name;
        return frame_bytes();
    };
    const std::vector<uint8_t> with_tga = frame_with("ship.tga");
    EXPECT_TRUE(frame_with("ship.png") == with_tga);
    EXPECT_TRUE(boxes.empty()) << boxes[0];
}

// Damaged pictures of the new kinds are refused by name, with the reason and the kinds read; a
// refused bitmap picture leaves the previous one in use.
TEST_F(PictureFormats, DamagedPicturesAreRefusedByNameWithTheReason)
{
    const Picture p = pattern(40, 30);
    Bytes bad_crc = png_of(p, PNG_FORMAT_RGB);
    bad_crc[bad_crc.size() / 2] ^= 0x55;   // inside the pixel data: its check sum fails
    Bytes short_png = png_of(p, PNG_FORMAT_RGB);
    short_png.resize(short_png.size() / 2);
    Bytes short_jpeg = jpeg_of(blocks(64, 48));
    short_jpeg.resize(short_jpeg.size() / 2);
    Bytes short_rle = bmp_rle_of(indexed_pattern(50, 30, 256), 8);
    short_rle.resize(short_rle.size() - 40);
    Bytes wide_pcx = pcx_of(p, 3);
    wide_pcx[66] = 2, wide_pcx[67] = 0;   // a line of 2 bytes for a picture 40 wide
    const char* const read = "Pictures read: TGA, BMP, PCX, PNG, JPEG.";
    const struct { const char* name; Bytes bytes; const char* box; } cases[] = {
        {"crc.png", bad_crc, "Image loading error! | crc.png: | damaged PNG data."},
        {"short.png", short_png, "Image loading error! | short.png: | cut short."},
        {"short.jpg", short_jpeg, "Image loading error! | short.jpg: | cut short."},
        {"short.bmp", short_rle, "Image loading error! | short.bmp: | cut short."},
        {"wide.pcx", wide_pcx,
         "Image loading error! | wide.pcx: | a line length that does not fit its width."},
    };
    for (const auto& c : cases) {
        write_file(c.name, c.bytes);
        boxes.clear();
        EXPECT_EQ(load_backdrop(c.name), 1) << c.name;
        EXPECT_EQ(boxes, std::vector<std::string>{std::string(c.box) + " | " + read}) << c.name;
    }

    // As bitmap pictures: the same reasons, and the picture before stays.
    boxes.clear();
    picture_colours("ship.tga", tga_of(p, 2, 24, false));
    BITMAP* good = picture;
    for (const auto& c : cases) {
        boxes.clear();
        EXPECT_EQ(load_bitmap_picture(c.name), 1) << c.name;
        EXPECT_EQ(boxes, std::vector<std::string>{std::string(c.box) + " | " + read}) << c.name;
        EXPECT_EQ(picture, good);
    }
    write_file("ship.gif", Bytes(100, 7));
    boxes.clear();
    EXPECT_EQ(load_bitmap_picture("ship.gif"), 1);
    EXPECT_EQ(boxes, std::vector<std::string>{std::string("Image loading error! | ship.gif: | "
                                                          "no picture kind has its extension. | ") + read});
}
