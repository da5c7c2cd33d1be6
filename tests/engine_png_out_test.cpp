// engine_png_out_test.cpp -- the PNG frame files: every pixel read back by libpng's own reader at
// sizes from one pixel to a whole frame, the file as readable as the other frames, and a file that
// cannot be written leaving neither itself nor its temporary behind.  (The end-to-end test
// batch_formats_e2e.sh checks the same files with a reader independent of libpng.)
#include <gtest/gtest.h>

#include <png.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/frame_image.h"
#include "engine/png_out.h"
#include "model/params.h"
#include "support/frame_pixels.h"
#include "support/headless.h"

namespace {

// Every pixel its own colour, so a pixel read back tells where it was written from.
Rgb pattern_colour(int x, int y)
{
    return {(x * 7 + y) & 255, (y * 13) & 255, (x ^ y) & 255};
}

// The PNG's size and RGB pixels, through libpng's reader; an empty vector when it cannot read it.
std::vector<uint8_t> read_png(const std::string& file, int* w, int* h)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str()))
        return {};
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        return {};
    *w = static_cast<int>(image.width);
    *h = static_cast<int>(image.height);
    return pixels;
}

class PngFrames : public ::testing::Test {
protected:
    void SetUp() override
    {
        headless_start(640);
        enter_temp_dir();
        I(I_WIDTH) = 640, I(I_HEIGHT) = 480;
    }
};

TEST_F(PngFrames, EveryPixelReadsBackAtEverySize)
{
    const struct {
        int w, h;
    } sizes[] = {{640, 480}, {321, 241}, {1, 1}, {640, 1}, {1, 480}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        I(I_WIDTH) = size.w, I(I_HEIGHT) = size.h;
        clear_to_color(frame_image, 0);
        for (int y = 0; y < frame_image->h; ++y)
            for (int x = 0; x < frame_image->w; ++x) {
                const Rgb c = pattern_colour(x, y);
                plot_frame_pixel(x, y, c.r, c.g, c.b);
            }
        ASSERT_EQ(write_frame_png("frame.png"), 0);
        int w = 0, h = 0;
        const std::vector<uint8_t> pixels = read_png("frame.png", &w, &h);
        ASSERT_FALSE(pixels.empty());
        ASSERT_EQ(w, size.w);
        ASSERT_EQ(h, size.h);
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const size_t cell =
                        static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
                const uint8_t* p = &pixels[cell * 3];
                wrong += !(Rgb{p[0], p[1], p[2]} == pattern_colour(x, y));
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(PngFrames, FileIsAsReadableAsTheOtherFrames)
{
    const mode_t old_mask = umask(022);
    ASSERT_EQ(write_frame_png("frame.png"), 0);
    umask(old_mask);
    struct stat st;
    ASSERT_EQ(stat("frame.png", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

// Only the folder's own entries: no temporary of write_whole_file may be left.
std::vector<std::string> entries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    return names;
}

TEST_F(PngFrames, FileThatCannotBeWrittenLeavesNothing)
{
    EXPECT_EQ(write_frame_png("no such folder/frame.png"), -1);
    EXPECT_TRUE(entries(".").empty());
    // A folder in the way of the name: the rename fails, and the temporary goes again.
    std::filesystem::create_directory("frame.png");
    EXPECT_EQ(write_frame_png("frame.png"), -1);
    EXPECT_EQ(entries("."), std::vector<std::string>{"frame.png"});
    EXPECT_TRUE(std::filesystem::is_empty("frame.png"));
    // Only a 24-bit picture is a frame.
    BITMAP* eight = create_bitmap_ex(8, 4, 4);
    ASSERT_NE(eight, nullptr);
    EXPECT_EQ(write_png_24("eight.png", eight), -1);
    destroy_bitmap(eight);
    EXPECT_FALSE(std::filesystem::exists("eight.png"));
}

}  // namespace
