// headless.cpp -- test support: starting the library with no display.
#include "support/headless.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/frame.h"
#include "model/objects.h"
#include "model/params.h"
#include "model/surface_map.h"
#include "ui/draw.h"
#include "ui/input.h"
#include "ui/msgbox.h"
#include "ui/windows.h"

static BITMAP* fake_screen = nullptr;   // the memory bitmap that stands in for the screen
static bool library_started = false;

void headless_start(int width, int depth)
{
    if (!library_started) {
        set_uformat(U_ASCII);     // as the program: every text is 8-bit
        install_allegro(SYSTEM_NONE, &errno, atexit);
        library_started = true;
    }
    set_color_depth(depth);
    if (fake_screen)
        destroy_bitmap(fake_screen);
    fake_screen = create_bitmap(width, width * 3 / 4);
    clear_bitmap(fake_screen);
    set_cell_size(width);
    set_draw_target(fake_screen);
    message_box_hook = draw_message_box;   // as the program's start-up
    if (!resource_data) {
        std::string fonts = data_path("nvrs.dat");
        resource_data = load_datafile(fonts.c_str());
    }
    if (!default_font)
        default_font = font;
    if (resource_data)
        select_font(FONT_INTERFACE);
    init_palette();
    if (depth > 8)
        build_colour_table();
    setup_windows();          // window geometry for this cell size, no window open, hit map empty
    current_menu = -1;
    // No real keyboard is installed: an empty script makes any wait a test forgot to script
    // answer Escape at once instead of hanging the test.
    input_script({});
    params_reset_initial();
    clear_objects();
    if (frame_image) {
        destroy_bitmap(frame_image);
        frame_image = nullptr;
    }
    size_frame_image(width, width * 3 / 4);   // the page, as the start-up makes it
    params.int_max[I_WIDTH] = FRAME_SIDE_MAX;  // the limits of the frame size, as after start-up
    params.int_max[I_HEIGHT] = FRAME_SIDE_MAX;
    if (!surface_map.store)
        create_map_store();
}

BITMAP* headless_screen()
{
    return fake_screen;
}

std::vector<int> screen_pixels()
{
    BITMAP* s = headless_screen();
    std::vector<int> out;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            out.push_back(getpixel(s, x, y));
    return out;
}

std::string data_path(const std::string& name)
{
    const char* dir = std::getenv("NOVANIM_DATA_DIR");
    return std::string(dir && *dir ? dir : NOVANIM_DATA_DIR) + "/" + name;
}

// The folders enter_temp_dir made, removed with everything in them when the test process ends
// (a test's frames and projects reach hundreds of megabytes, and every test is a process of its
// own), unless NOVANIM_KEEP_TEST_DIRS is set to look at them afterwards.
static std::vector<std::string>& made_temp_dirs()
{
    static std::vector<std::string> dirs;
    return dirs;
}

static void remove_temp_dirs()
{
    if (std::getenv("NOVANIM_KEEP_TEST_DIRS"))
        return;
    std::error_code ec;
    for (const std::string& dir : made_temp_dirs())
        std::filesystem::remove_all(dir, ec);
}

std::string enter_temp_dir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "novanim-test-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    if (!made)
        return "";
    if (made_temp_dirs().empty())
        std::atexit(remove_temp_dirs);
    made_temp_dirs().push_back(made);
    if (chdir(made) != 0)
        return "";
    return made;
}

bool copy_data_file(const std::string& name)
{
    std::error_code ec;
    std::filesystem::copy_file(data_path(name), name,
                               std::filesystem::copy_options::overwrite_existing, ec);
    return !ec;
}
