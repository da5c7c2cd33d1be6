// engine_image_test.cpp -- pictures in and out: backdrops of every format laid into the frame,
// the bitmap object's picture, numbered files and paths, the refusal of broken files, and the
// TGA and BMP frame files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/frame.h"
#include "engine/image_in.h"
#include "engine/image_out.h"
#include "engine/library_palette.h"
#include "model/params.h"
#include "model/surface_map.h"
#include "platform/file_cache.h"
#include "support/frame_pixels.h"
#include "support/headless.h"
#include "ui/draw.h"
#include "ui/msgbox.h"

namespace {

// Every source pixel has its own colour, so a frame pixel tells where it came from.
Rgb source_colour(int x, int y)
{
    return {x & 255, y & 255, ((x >> 8) << 4 | (y >> 8)) & 255};
}

using Bytes = std::vector<uint8_t>;

void put16(Bytes& b, int v)
{
    b.push_back(static_cast<uint8_t>(v & 255)), b.push_back(static_cast<uint8_t>((v >> 8) & 255));
}
void put32(Bytes& b, long v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>((v >> (8 * i)) & 255));
}

void write_file(const std::string& name, const Bytes& b)
{
    std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(b.data()),
                                                static_cast<std::streamsize>(b.size()));
}

Bytes read_file(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// A 24-bit uncompressed TGA of the source pattern; descriptor 32 stores the top row first.
Bytes tga(int w, int h, int descriptor, int type = 2, int bits = 24)
{
    Bytes b = {0, 0, static_cast<uint8_t>(type), 0, 0, 0, 0, 0, 0, 0, 0, 0};
    put16(b, w);
    put16(b, h);
    b.push_back(static_cast<uint8_t>(bits));
    b.push_back(static_cast<uint8_t>(descriptor));
    for (int i = 0; i < h; ++i) {
        const int y = descriptor == 32 ? i : h - 1 - i;
        for (int x = 0; x < w; ++x) {
            Rgb c = source_colour(x, y);
            b.push_back(static_cast<uint8_t>(c.b)), b.push_back(static_cast<uint8_t>(c.g));
            b.push_back(static_cast<uint8_t>(c.r));
        }
    }
    return b;
}

// An 8-bit BMP whose pixel (x, y) has index (x + 7 y) & 255 and whose palette entry i is
// (i, 255 - i, i / 2).
Bytes bmp8(int w, int h, int bits = 8)
{
    const int row = ((w - 1) / 4) * 4 + 4;
    Bytes b = {'B', 'M'};
    put32(b, 1078 + row * h);
    put32(b, 0);
    put32(b, 1078);
    put32(b, 40);
    put32(b, w);
    put32(b, h);
    put16(b, 1);
    put16(b, bits);
    for (int i = 0; i < 6; ++i)
        put32(b, i == 4 || i == 5 ? 256 : 0);
    for (int i = 0; i < 256; ++i) {
        b.push_back(static_cast<uint8_t>(i / 2)), b.push_back(static_cast<uint8_t>(255 - i));
        b.push_back(static_cast<uint8_t>(i)), b.push_back(0);
    }
    for (int i = 0; i < h; ++i) {
        const int y = h - 1 - i;   // bottom row first
        for (int x = 0; x < row; ++x)
            b.push_back(static_cast<uint8_t>(x < w ? (x + 7 * y) & 255 : 0));
    }
    return b;
}

Rgb bmp_colour(int x, int y)
{
    const int i = (x + 7 * y) & 255;
    return {i, 255 - i, i / 2};
}

// The same picture with every pixel byte turned over: same size, other colours.
Bytes inverted(Bytes b)
{
    for (size_t i = 18; i < b.size(); ++i)
        b[i] = static_cast<uint8_t>(~b[i]);
    return b;
}

// Lets a file's last change fall far enough behind for it to be kept between frames.
void let_settle()
{
    std::this_thread::sleep_for(std::chrono::nanoseconds(FRESH_FILE_NS) + std::chrono::milliseconds(20));
}

// Messages the boxes would have shown, and the answer every box gets.
std::vector<std::string> shown;
int answer = 27;
std::vector<std::string> details;   // the lines after the first of the last box
int record_box(int, int n, const char* const* lines)
{
    shown.push_back(n > 0 ? lines[0] : "");
    details.assign(lines + (n > 0 ? 1 : 0), lines + n);
    return answer;
}

class Images : public ::testing::Test {
protected:
    void SetUp() override
    {
        headless_start(640);
        enter_temp_dir();
        I(I_WIDTH) = 640, I(I_HEIGHT) = 480;
        I(I_THIS_FRAME) = 0;
        shown.clear();
        answer = 27;
        message_box_hook = record_box;
    }
    void TearDown() override { message_box_hook = draw_message_box; }
    void clear_frame() { clear_to_color(frame_image, 0); }
};

TEST_F(Images, SmallTgaBackdropIsCentredInBothRowOrders)
{
    for (int descriptor : {0, 32}) {
        clear_frame();
        write_file("back.tga", tga(320, 200, descriptor));
        ASSERT_EQ(load_backdrop("back.tga"), 0);
        EXPECT_EQ(frame_at(160, 140), source_colour(0, 0)) << descriptor;
        EXPECT_EQ(frame_at(479, 339), source_colour(319, 199)) << descriptor;
        EXPECT_EQ(frame_at(300, 141), source_colour(140, 1)) << descriptor;
        EXPECT_EQ(frame_at(159, 140), (Rgb{0, 0, 0}));
        EXPECT_EQ(frame_at(480, 339), (Rgb{0, 0, 0}));
        EXPECT_EQ(frame_at(160, 340), (Rgb{0, 0, 0}));
        EXPECT_EQ(frame_at(160, 139), (Rgb{0, 0, 0}));
    }
    EXPECT_TRUE(shown.empty());
}

TEST_F(Images, LargeTgaBackdropShowsItsMiddle)
{
    for (int descriptor : {0, 32}) {
        clear_frame();
        write_file("big.tga", tga(1000, 800, descriptor));
        ASSERT_EQ(load_backdrop("big.tga"), 0);
        EXPECT_EQ(frame_at(0, 0), source_colour(180, 160)) << descriptor;
        EXPECT_EQ(frame_at(639, 479), source_colour(819, 639)) << descriptor;
    }
}

TEST_F(Images, BmpBackdropThroughItsPalette)
{
    write_file("back.bmp", bmp8(10, 6));
    ASSERT_EQ(load_backdrop("back.bmp"), 0);
    EXPECT_EQ(frame_at(315, 237), bmp_colour(0, 0));
    EXPECT_EQ(frame_at(324, 242), bmp_colour(9, 5));
    EXPECT_EQ(surface_map.palette[3][0], 3);   // the backdrop's palette went into the map store's

    // A BMP taller than the frame shows its bottom HEIGHT rows.
    clear_frame();
    I(I_HEIGHT) = 4;
    ASSERT_EQ(load_backdrop("back.bmp"), 0);
    EXPECT_EQ(frame_at(315, 0), bmp_colour(0, 2));
    EXPECT_EQ(frame_at(315, 3), bmp_colour(0, 5));
}

// The preview shows every backdrop pixel it can hold, in colour or in grey, for the TGA rows
// copied whole and for the palette rows of a BMP.
TEST_F(Images, BackdropShowsOnTheWholePreview)
{
    headless_start(640, 24);
    I(I_WIDTH) = 640, I(I_HEIGHT) = 480;
    write_file("back.tga", tga(700, 500, 0));   // wider and taller than the frame
    write_file("back.bmp", bmp8(300, 200));     // centred, with frame all round
    for (const char* name : {"back.tga", "back.bmp"})
        for (int colour : {1, 0}) {
            SCOPED_TRACE(std::string(name) + (colour ? " in colour" : " in grey"));
            T(T_PREVIEW_RGB) = colour;
            clear_frame();
            clear_to_color(headless_screen(), makecol(1, 2, 3));
            ASSERT_EQ(load_backdrop(name), 0);
            int wrong = 0, shown_pixels = 0;
            for (int y = 0; y < 480; ++y)
                for (int x = 0; x < 640; ++x) {
                    const Rgb c = frame_at(x, y);
                    const int v = (c.r + c.g + c.b) / 3;
                    const int want = colour ? makecol(c.r, c.g, c.b) : makecol(v, v, v);
                    const int got = getpixel(headless_screen(), x, y);
                    if (got != makecol(1, 2, 3))
                        ++shown_pixels;
                    const bool inside = name[5] == 't' || (x >= 170 && x < 470 && y >= 140 && y < 340);
                    wrong += inside ? got != want : got != makecol(1, 2, 3);
                }
            EXPECT_EQ(wrong, 0);
            EXPECT_GT(shown_pixels, 50000);
        }
}

TEST_F(Images, PcxBackdropThroughTheMapStore)
{
    // A PCX wider than 512 pixels is cut to its left 512 columns, then centred.
    if (!surface_map.store)   // until the map store's owner creates it at start-up
        surface_map.store = create_bitmap_ex(8, MAP_STORE_WIDTH, MAP_STORE_HEIGHT);
    BITMAP* b = create_bitmap_ex(8, 600, 20);
    PALETTE pal;
    for (int i = 0; i < 256; ++i)
        pal[i] = {static_cast<unsigned char>(i / 4), static_cast<unsigned char>(63 - i / 4), 10, 0};
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 600; ++x)
            putpixel(b, x, y, (x + y) & 255);
    ASSERT_EQ(save_pcx("wide.pcx", b, pal), 0);
    destroy_bitmap(b);
    ASSERT_EQ(load_backdrop("wide.pcx"), 0);
    EXPECT_EQ(picture_width, 512);
    EXPECT_EQ(surface_map.full_globe, 1);
    auto colour = [](int i) { return Rgb{(i / 4) * 4, (63 - i / 4) * 4, 40}; };
    EXPECT_EQ(frame_at(64, 230), colour(0));
    EXPECT_EQ(frame_at(575, 249), colour((511 + 19) & 255));
    EXPECT_EQ(frame_at(63, 230), (Rgb{0, 0, 0}));
    EXPECT_EQ(frame_at(576, 230), (Rgb{0, 0, 0}));
}

// The backdrop and the bitmap object's picture are kept from frame to frame while their files are
// unchanged; an edited file (same name, same size) shows at the next frame.
TEST_F(Images, KeptBackdropAndPictureFollowAnEditedFile)
{
    write_file("back.tga", tga(640, 480, 0));
    write_file("ship.tga", tga(30, 20, 0));
    let_settle();
    for (int frame = 0; frame < 2; ++frame) {
        clear_frame();
        ASSERT_EQ(load_backdrop("back.tga"), 0);
        EXPECT_EQ(frame_at(300, 200), source_colour(300, 200));
    }
    ASSERT_EQ(load_bitmap_picture("ship.tga"), 0);
    BITMAP* first = picture;
    const int first_pixel = getpixel(picture, 5, 5);
    ASSERT_EQ(load_bitmap_picture("ship.tga"), 0);
    EXPECT_EQ(picture, first);   // not loaded again
    EXPECT_EQ(picture_width, 30);

    write_file("back.tga", inverted(tga(640, 480, 0)));
    write_file("ship.tga", inverted(tga(30, 20, 0)));
    clear_frame();
    ASSERT_EQ(load_backdrop("back.tga"), 0);
    const Rgb was = source_colour(300, 200);
    EXPECT_EQ(frame_at(300, 200), (Rgb{255 - was.r, 255 - was.g, 255 - was.b}));
    ASSERT_EQ(load_bitmap_picture("ship.tga"), 0);
    EXPECT_NE(getpixel(picture, 5, 5), first_pixel);
    EXPECT_EQ(picture_width, 30);

    // Written again at once, within the file times' step: not kept, so the next edit shows too.
    write_file("ship.tga", tga(30, 20, 0));
    ASSERT_EQ(load_bitmap_picture("ship.tga"), 0);
    EXPECT_EQ(getpixel(picture, 5, 5), first_pixel);
    write_file("ship.tga", inverted(tga(30, 20, 0)));
    ASSERT_EQ(load_bitmap_picture("ship.tga"), 0);
    EXPECT_NE(getpixel(picture, 5, 5), first_pixel);
}

// In the 15, 16 and 24-bit modes the library converts what it loads to the screen's depth unless
// told otherwise, and the BMP frame writer leaves "reduce to 256 colours" set: a PCX backdrop must
// come out the same after either, in every depth.
TEST_F(Images, PcxBackdropIsTheSameInEveryDepthAndAfterAnyConversion)
{
    struct Case {
        int depth;        // screen colour depth
        int conversion;   // the colour conversion left in force before the frame
    };
    const Case cases[] = {
        {8, COLORCONV_TOTAL},   {15, COLORCONV_TOTAL}, {16, COLORCONV_TOTAL},
        {24, COLORCONV_TOTAL},  {24, COLORCONV_REDUCE_TO_256}, {16, COLORCONV_REDUCE_TO_256},
    };
    PALETTE pal;
    for (int i = 0; i < 256; ++i)
        pal[i] = {static_cast<unsigned char>(i / 4), static_cast<unsigned char>(63 - i / 4),
                  static_cast<unsigned char>(i % 64), 0};
    auto colour = [](int i) { return Rgb{(i / 4) * 4, (63 - i / 4) * 4, (i % 64) * 4}; };
    for (const Case& c : cases) {
        headless_start(640, c.depth);
        I(I_WIDTH) = 640, I(I_HEIGHT) = 480;
        set_color_depth(8);
        BITMAP* b = create_bitmap(40, 30);
        set_color_depth(c.depth);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                putpixel(b, x, y, (5 * x + 11 * y) & 255);
        ASSERT_EQ(save_pcx("back.pcx", b, pal), 0);
        destroy_bitmap(b);
        set_color_conversion(c.conversion);
        ASSERT_EQ(load_backdrop("back.pcx"), 0) << c.depth;
        int wrong = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                wrong += !(frame_at(300 + x, 225 + y) == colour((5 * x + 11 * y) & 255));
        EXPECT_EQ(wrong, 0) << "depth " << c.depth << " conversion " << c.conversion;
    }
}

// The on-screen preview of a backdrop shows every copied pixel that lies on the screen, in the
// frame's own colour with PREVIEW RGB on and in grey with it off, dark pixels included.
TEST_F(Images, BackdropPreviewShowsEveryPixelInItsOwnColour)
{
    headless_start(640, 24);
    I(I_WIDTH) = 640, I(I_HEIGHT) = 480;
    BITMAP* screen_bitmap = headless_screen();
    write_file("big.tga", tga(1000, 800, 32));
    for (int rgb : {1, 0}) {
        T(T_PREVIEW_RGB) = rgb;
        clear_to_color(screen_bitmap, makecol(1, 2, 3));
        clear_frame();
        ASSERT_EQ(load_backdrop("big.tga"), 0);
        int wrong = 0;
        for (int y = 0; y < 480; y += 7)
            for (int x = 0; x < 640; x += 5) {
                const Rgb f = frame_at(x, y);
                const int v = (f.r + f.g + f.b) / 3;
                const int want = rgb ? makecol(f.r, f.g, f.b) : makecol(v, v, v);
                wrong += getpixel(screen_bitmap, x, y) != want;
            }
        EXPECT_EQ(wrong, 0) << "PREVIEW RGB " << rgb;
        // The source's darkest corner (180, 160) is at (0, 0): a dark pixel keeps its colour.
        EXPECT_EQ(frame_at(0, 0), source_colour(180, 160));
    }
}

TEST_F(Images, BrokenBackdropsAreRefusedWithTheirMessages)
{
    Bytes truncated_tga = tga(100, 100, 0);
    truncated_tga.resize(18 + 3 * 100 * 10);
    Bytes wide_bmp = bmp8(4, 4);
    wide_bmp[18] = 0, wide_bmp[19] = 0, wide_bmp[20] = 0, wide_bmp[21] = 0x40;   // 2^30 wide
    Bytes upside_bmp = bmp8(4, 4);
    upside_bmp[25] = 0xff, upside_bmp[24] = 0xff, upside_bmp[23] = 0xff, upside_bmp[22] = 0xfc;
    Bytes short_bmp = bmp8(4, 4);
    short_bmp.resize(300);
    Bytes tga_zero = tga(0, 10, 0);
    Bytes tga_negative = tga(4, 4, 0);
    tga_negative[13] = 0xff;   // width -252
    Bytes pcx = {10, 5, 1, 8};
    pcx.resize(60);   // a PCX header cut short
    // Every refusal names the file with its reason and then the kinds of picture read.
    struct Case { const char* name; Bytes bytes; const char* message; const char* reason; };
    const Case cases[] = {
        {"text.tga", Bytes{'h', 'e', 'l', 'l', 'o'}, "Unknown Image format error!",
         "not a picture of a kind read."},
        {"alpha.tga", tga(4, 4, 0, 2, 32), "Image loading error!", "cut short."},   // 3 bytes a pixel
        {"rle.tga", tga(4, 4, 0, 10, 24), "Image loading error!", "cut short."},   // raw, not packets
        {"zero.tga", tga_zero, "Unknown Image format error!", "size 0 or below."},
        {"negative.tga", tga_negative, "Unknown Image format error!", "size 0 or below."},
        {"short.tga", truncated_tga, "Image loading error!", "cut short."},
        {"rgb.bmp", bmp8(4, 4, 24), "NOT a 256 colour BMP image!", "24 bits a pixel, not 8."},
        {"short.bmp", short_bmp, "Image loading error!", "cut short."},
        {"wide.bmp", wide_bmp, "Image memory error!", "too wide."},
        {"upside.bmp", upside_bmp, "Unknown Image format error!", "size 0 or below."},
        {"bad.pcx", pcx, "Image loading error!", "cut short."},
    };
    for (const Case& c : cases) {
        shown.clear();
        clear_frame();
        write_file(c.name, c.bytes);
        EXPECT_EQ(load_backdrop(c.name), 1) << c.name;
        ASSERT_EQ(shown.size(), 1u) << c.name;
        EXPECT_EQ(shown[0], c.message) << c.name;
        EXPECT_EQ(details, (std::vector<std::string>{std::string(c.name) + ":", c.reason,
                                                     "Pictures read: TGA, BMP, PCX, PNG, JPEG."}))
            << c.name;
    }
    // A missing file asks; Y lets the frame go on without a backdrop, anything else stops it.
    shown.clear();
    EXPECT_EQ(load_backdrop("none.tga"), PICTURE_REFUSED);
    answer = 'Y';
    EXPECT_EQ(load_backdrop("none.tga"), 0);
    EXPECT_EQ(shown, (std::vector<std::string>{"Error reading none.tga file.",
                                               "Error reading none.tga file."}));
}

TEST_F(Images, BitmapPictureThroughTheLibraryChecked)
{
    write_file("ship.tga", tga(30, 20, 0));
    ASSERT_EQ(load_bitmap_picture("ship.tga"), 0);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture_width, 30);
    EXPECT_EQ(picture_height, 20);
    BITMAP* good = picture;

    // A compressed TGA whose packet runs past its row, a truncated TGA and a BMP with a negative
    // width are refused before the library decodes them; the previous picture stays.
    Bytes crossing = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 24, 0};
    crossing.push_back(0x80 | 3);   // a run of 4 pixels in rows of 2
    crossing.insert(crossing.end(), {1, 2, 3});
    Bytes truncated = tga(30, 20, 0);
    truncated.resize(100);
    Bytes negative = bmp8(4, 4);
    negative[21] = 0x80;
    write_file("cross.tga", crossing);
    write_file("cut.tga", truncated);
    write_file("neg.bmp", negative);
    for (const char* name : {"cross.tga", "cut.tga", "neg.bmp"}) {
        shown.clear();
        EXPECT_EQ(load_bitmap_picture(name), 1) << name;
        EXPECT_EQ(shown, (std::vector<std::string>{"Image loading error!"})) << name;
        EXPECT_EQ(picture, good);
    }
    // A missing picture: Y keeps the previous one in use.
    shown.clear();
    EXPECT_EQ(load_bitmap_picture("gone.bmp"), PICTURE_REFUSED);
    answer = 'y';
    EXPECT_EQ(load_bitmap_picture("gone.bmp"), 0);
    EXPECT_EQ(picture, good);
}

// The bitmap object's picture is decoded from the bytes its check read, through the library's
// loader for the kind: the very picture and palette the library's load of the file gives, in
// every layout the check lets through.
TEST_F(Images, BitmapPictureIsTheLibrarysOwnLoadOfTheFile)
{
    // A compressed 24-bit TGA: each row a run of 3 pixels, then the rest raw.
    Bytes rle = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 0, 4, 0, 24, 0};
    for (int y = 0; y < 4; ++y) {
        rle.insert(rle.end(), {0x80 | 2, static_cast<uint8_t>(10 * y), 20, 30});
        rle.push_back(5);   // 6 raw pixels
        for (int x = 3; x < 9; ++x)
            rle.insert(rle.end(),
                       {static_cast<uint8_t>(x), static_cast<uint8_t>(y),
                        static_cast<uint8_t>(x * y)});
    }
    // A colour-mapped TGA: 256 entries of 24 bits, then one index a pixel.
    Bytes mapped = {0, 1, 1, 0, 0, 0, 1, 24, 0, 0, 0, 0, 7, 0, 5, 0, 8, 0};
    for (int i = 0; i < 256; ++i)
        mapped.insert(mapped.end(),
                      {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                       static_cast<uint8_t>(i / 3)});
    for (int i = 0; i < 7 * 5; ++i)
        mapped.push_back(static_cast<uint8_t>(i * 11));
    // A grey TGA, and 16- and 32-bit ones, their pixels from a counter.
    auto counted = [](int type, int bits, int w, int h) {
        Bytes b = {0, 0, static_cast<uint8_t>(type), 0, 0, 0, 0, 0, 0, 0, 0, 0};
        put16(b, w);
        put16(b, h);
        b.push_back(static_cast<uint8_t>(bits));
        b.push_back(0);
        for (int i = 0; i < w * h * bits / 8; ++i)
            b.push_back(static_cast<uint8_t>(i * 37 + 5));
        return b;
    };
    // An 8-bit PCX of one plane, run-length coded, with its palette at the end.
    Bytes pcx(128, 0);
    pcx[0] = 10, pcx[1] = 5, pcx[2] = 1, pcx[3] = 8;
    pcx[8] = 5, pcx[10] = 2;   // 6 x 3 pixels
    pcx[65] = 1, pcx[66] = 6;
    for (int y = 0; y < 3; ++y) {
        pcx.insert(pcx.end(), {0xc0 | 3, static_cast<uint8_t>(40 + y)});   // a run of 3
        pcx.insert(pcx.end(), {7, 8, 0xc1, 0xc9});              // 2 plain, 1 above 191
    }
    pcx.push_back(12);
    for (int i = 0; i < 256; ++i)
        pcx.insert(pcx.end(),
                   {static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i),
                    static_cast<uint8_t>(i * 7)});

    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"up.tga", tga(13, 6, 0)},
        {"down.tga", tga(13, 6, 32)},
        {"rle.tga", rle},
        {"mapped.tga", mapped},
        {"grey.tga", counted(3, 8, 5, 4)},
        {"high.tga", counted(2, 16, 5, 4)},
        {"deep.tga", counted(2, 32, 5, 4)},
        {"pal.bmp", bmp8(6, 5)},
        {"rle.pcx", pcx},
    };
    for (const auto& c : cases) {
        write_file(c.name, c.bytes);
        ASSERT_EQ(load_bitmap_picture(c.name), 0) << c.name;
        ASSERT_NE(picture, nullptr) << c.name;
        PALETTE library_palette;
        set_color_conversion(COLORCONV_NONE);
        BITMAP* library = load_bitmap(c.name, library_palette);
        ASSERT_NE(library, nullptr) << c.name;
        EXPECT_EQ(picture->w, library->w) << c.name;
        EXPECT_EQ(picture->h, library->h) << c.name;
        ASSERT_EQ(bitmap_color_depth(picture), bitmap_color_depth(library)) << c.name;
        int differing = 0;
        for (int y = 0; y < std::min(picture->h, library->h); ++y)
            for (int x = 0; x < std::min(picture->w, library->w); ++x)
                differing += getpixel(picture, x, y) != getpixel(library, x, y);
        EXPECT_EQ(differing, 0) << c.name;
        int other_entries = 0;   // r, g and b: the library leaves an entry's fourth byte alone
        for (int i = 0; i < PAL_SIZE; ++i)
            other_entries += load_palette[i].r != library_palette[i].r ||
                             load_palette[i].g != library_palette[i].g ||
                             load_palette[i].b != library_palette[i].b;
        EXPECT_EQ(other_entries, 0) << c.name;
        destroy_bitmap(library);
    }
}

TEST_F(Images, NumberedFilesAndBitmapPath)
{
    std::filesystem::create_directory("PICS");
    write_file("PICS/STARS012.PCX", {1});
    write_file("SHIP012.TGA", {1});
    std::filesystem::create_directory("OLD.V2");
    write_file("OLD.V2/SHIP012", {1});
    I(I_THIS_FRAME) = 12;
    struct Case { const char* name; int found; const char* result; };
    static const Case cases[] = {
        {"PICS\\STARSHIP.PCX", 1, "PICS\\STARS012.PCX"},
        {"PICS\\STARS.PCX", 1, "PICS\\STARS012.PCX"},
        {"SHIP.TGA", 1, "SHIP012.TGA"},
        {"SHIP.TGAX", 1, "SHIP012.TGA"},   // at most three characters of extension
        {"SHIP.BMP", 0, "unchanged"},
        {"OLD.V2\\SHIP", 1, "OLD.V2\\SHIP012"},   // a '.' of the folder is no extension
    };
    for (const Case& c : cases) {
        std::strcpy(picture_name, "unchanged");
        EXPECT_EQ(find_numbered_file(c.name), c.found) << c.name;
        EXPECT_STREQ(picture_name, c.result) << c.name;
    }

    // BITMAP PATH goes in front of the name; the error box names the file without it.
    std::filesystem::create_directory("IMG");
    T(T_PATH_ENABLE) = 1;
    std::strcpy(S(S_BITMAP_PATH), "IMG\\");
    answer = 27;
    EXPECT_EQ(load_bitmap_picture("SHIP.TGA"), PICTURE_REFUSED);
    EXPECT_STREQ(picture_name, "IMG\\SHIP.TGA");
    EXPECT_EQ(shown, (std::vector<std::string>{"Error reading SHIP.TGA file."}));
    write_file("IMG/SHIP.TGA", tga(8, 8, 0));
    shown.clear();
    EXPECT_EQ(load_bitmap_picture("SHIP.TGA"), 0);
    EXPECT_TRUE(shown.empty());
    // FILE SEARCH with no numbered file uses the plain one.
    T(T_BITMAP_FILE_SEARCH) = 1;
    EXPECT_EQ(load_bitmap_picture("SHIP.TGA"), 0);
    EXPECT_STREQ(picture_name, "IMG\\SHIP.TGA");
}

TEST_F(Images, PaletteConversions)
{
    Palette6 pal;
    for (int i = 0; i < 256; ++i)
        pal[i] = {static_cast<uint8_t>(i & 63), static_cast<uint8_t>(63 - (i & 63)),
                  static_cast<uint8_t>(i >> 2)};
    uint8_t rgb[256][3];
    palette_6_to_8(pal, rgb);
    EXPECT_EQ(rgb[63][0], 252);
    EXPECT_EQ(rgb[63][1], 0);
    Palette6 back;
    palette_8_to_6(rgb, back);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(back[i].r, pal[i].r) << i;
    uint8_t odd[256][3] = {};
    odd[1][0] = 255;
    palette_8_to_6(odd, back);
    EXPECT_EQ(back[1].r, 63);
}

TEST_F(Images, TgaFrameFileIsBottomRowFirst)
{
    clear_frame();
    plot_frame_pixel(0, 479, 10, 20, 30);   // bottom-left
    plot_frame_pixel(0, 0, 40, 50, 60);     // top-left
    ASSERT_EQ(write_frame_tga("frame.tga"), 0);
    Bytes b = read_file("frame.tga");
    ASSERT_EQ(b.size(), 18u + 3u * 640 * 480);
    EXPECT_EQ(b[2], 2);
    EXPECT_EQ(b[12] | b[13] << 8, 640);
    EXPECT_EQ(b[14] | b[15] << 8, 480);
    EXPECT_EQ(b[16], 24);
    EXPECT_EQ(b[17], 0);
    EXPECT_EQ((Rgb{b[20], b[19], b[18]}), (Rgb{10, 20, 30}));
    const size_t top = 18 + 3 * 640 * 479;
    EXPECT_EQ((Rgb{b[top + 2], b[top + 1], b[top]}), (Rgb{40, 50, 60}));
}

// The frame file is written from the rows directly; the library's own TGA writer is the reference
// for every byte, at sizes that end a write inside a row pattern, span several writes, or hold a
// single pixel.
TEST_F(Images, TgaFrameFileIsByteForByteTheLibrarysTga)
{
    const struct {
        int w, h;
    } sizes[] = {{640, 480}, {321, 10}, {1, 1}, {640, 1}, {7, 300}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        I(I_WIDTH) = size.w, I(I_HEIGHT) = size.h;
        clear_frame();
        for (int y = 0; y < size.h; ++y)
            for (int x = 0; x < size.w; ++x) {
                const Rgb c = source_colour(x, y);
                plot_frame_pixel(x, y, c.r, c.g, c.b);
            }
        ASSERT_EQ(write_frame_tga("frame.tga"), 0);
        BITMAP* frame = create_sub_bitmap(frame_image, 0, 0, size.w, size.h);
        ASSERT_NE(frame, nullptr);
        PALETTE palette;
        to_library_palette(startup_palette, palette);
        ASSERT_EQ(save_tga("library.tga", frame, palette), 0);
        destroy_bitmap(frame);
        const Bytes ours = read_file("frame.tga");
        const Bytes library = read_file("library.tga");
        ASSERT_EQ(ours.size(), library.size());
        EXPECT_TRUE(ours == library);
    }
}

TEST_F(Images, TgaFrameFileThatCannotBeWrittenLeavesNothing)
{
    EXPECT_EQ(write_tga_24("no such folder/frame.tga", frame_image), -1);
    EXPECT_FALSE(std::filesystem::exists("no such folder/frame.tga"));
    // a full disk: the writes fail after the file was made, and the part written goes again
    if (std::filesystem::exists("/dev/full")) {
        std::filesystem::create_symlink("/dev/full", "full.tga");
        EXPECT_EQ(write_tga_24("full.tga", frame_image), -1);
        EXPECT_FALSE(std::filesystem::is_symlink(std::filesystem::symlink_status("full.tga")));
    }
}

TEST_F(Images, FrameFilesReplaceALinkAtTheirNameAndLeaveNoPartOnFailure)
{
    // What DOFRAME, DOALL and the batch renderer all write through.
    clear_frame();
    { std::ofstream("precious.txt") << "keep me"; }
    std::filesystem::create_symlink("precious.txt", "link.tga");
    std::filesystem::create_symlink("precious.txt", "link.bmp");
    ASSERT_EQ(write_frame_tga("link.tga"), 0);
    ASSERT_EQ(write_frame_bmp("link.bmp"), 0);
    EXPECT_EQ(read_file("precious.txt"), (Bytes{'k', 'e', 'e', 'p', ' ', 'm', 'e'}));
    EXPECT_FALSE(std::filesystem::is_symlink("link.tga"));
    EXPECT_EQ(read_file("link.tga").size(), 18u + 3u * 640 * 480);
    EXPECT_FALSE(std::filesystem::is_symlink("link.bmp"));

    // A folder where the frame should go: nothing is written, nothing is left.
    std::filesystem::create_directory("dir.tga");
    EXPECT_NE(write_frame_tga("dir.tga"), 0);
    EXPECT_TRUE(std::filesystem::is_directory("dir.tga"));
    for (const auto& e : std::filesystem::directory_iterator("."))
        EXPECT_NE(e.path().filename().string().rfind(".~novanim.", 0), 0u) << e.path();
}

TEST_F(Images, BmpFrameFileIsThe332Reduction)
{
    I(I_WIDTH) = 321, I(I_HEIGHT) = 10;
    clear_frame();
    plot_frame_pixel(0, 9, 255, 255, 255);   // white, bottom-left: the first byte of the rows
    plot_frame_pixel(1, 9, 0, 0, 0);
    plot_frame_pixel(2, 9, 255, 0, 0);
    ASSERT_EQ(write_frame_bmp("frame.bmp"), 0);
    Bytes b = read_file("frame.bmp");
    auto u32 = [&](size_t at) {
        return (b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<long>(b[at + 3]) << 24);
    };
    ASSERT_EQ(b.size(), 1078u + 324u * 10);   // rows padded to 324 bytes
    EXPECT_EQ(u32(2), 4318);                  // the library counts the padding in
    EXPECT_EQ(u32(10), 1078);
    EXPECT_EQ(u32(18), 321);
    EXPECT_EQ(u32(22), 10);
    EXPECT_EQ(b[28], 8);
    EXPECT_EQ(u32(38), 2834);                 // pixels per metre
    EXPECT_EQ(b[1078], 255);                  // white
    EXPECT_EQ(b[1079], 254);                  // black: the only (0, 0, 0) entry
    EXPECT_EQ(b[1080], 7 << 5);               // pure red
    // Palette: entry 255 white, entry 254 black, entry 0 (63, 0, 63); components scaled with
    // rounding, so entry 64 (red 18) is written as 73.
    auto entry = [&](int i) {
        const size_t at = static_cast<size_t>(54 + 4 * i);
        return Rgb{b[at + 2], b[at + 1], b[at]};
    };
    EXPECT_EQ(entry(255), (Rgb{255, 255, 255}));
    EXPECT_EQ(entry(254), (Rgb{0, 0, 0}));
    EXPECT_EQ(entry(0), (Rgb{255, 0, 255}));
    EXPECT_EQ(entry(64).r, 73);
    EXPECT_EQ(entry(3).b, 255);
}

TEST_F(Images, ScreenCopyOverwritesItsFile)
{
    EXPECT_EQ(save_screen_copy(), 0);
    EXPECT_EQ(save_screen_copy(), 0);
    BITMAP* back = load_bitmap("NVNMVIEW.PCX", nullptr);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->w, 640);
    EXPECT_EQ(back->h, 480);
    destroy_bitmap(back);
}

}  // namespace
