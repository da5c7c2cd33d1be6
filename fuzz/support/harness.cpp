// harness.cpp -- the fuzz targets' start-up and small frame: the program's start-up sequence
// without a display, in a private folder, with every message box answered at once.
#include "harness.h"

#include <allegro.h>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "app/batch.h"
#include "app/startup.h"
#include "engine/frame.h"
#include "model/defaults.h"
#include "model/objects.h"
#include "model/params.h"
#include "model/surface_map.h"
#include "platform/data_dirs.h"
#include "ui/draw.h"
#include "ui/msgbox.h"
#include "ui/windows.h"

constexpr int FUZZ_SCREEN_WIDTH = 640;   // the smallest screen: the frame image is 640 x 480
constexpr int SMALL_FRAME_WIDTH = 64;    // the frame a target renders is at most this size...
constexpr int SMALL_FRAME_HEIGHT = 48;   // ...so that one input takes milliseconds, not seconds

static BITMAP* fuzz_screen = nullptr;     // the memory bitmap standing in for the screen
static ParameterSet started_params;      // the parameter set as the start-up loader left it
static int boxes_seen = 0;               // message boxes since fuzz_boxes_seen last ran

// Every box is answered as the batch renderer answers it (no to a question, Escape to an error,
// Enter otherwise), and nothing is drawn or printed.
static int quiet_box(int kind, int n, const char* const* lines)
{
    ++boxes_seen;
    if (std::getenv("FUZZ_SHOW_BOXES"))   // to see what a target's input ran into
        for (int i = 0; i < n; ++i)
            std::fprintf(stderr, "box %d: %s\n", kind, lines[i] ? lines[i] : "");
    return batch_box_answer(kind);
}

// The sample pictures of the data folder, copied into the working folder, where a project finds
// its backdrop and bitmaps (the demo project uses them).  Copies, not links: a target writes its
// own pictures under the same names, and that must never reach the data folder.
static void copy_pictures()
{
    const char* dir = std::getenv(DATA_DIR_VARIABLE);
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        std::string ext = entry.path().extension().string();
        for (char& c : ext)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (ext == ".TGA" || ext == ".BMP" || ext == ".PCX")
            std::filesystem::copy_file(entry.path(), entry.path().filename(), ec);
    }
}

void fuzz_start()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    setenv(DATA_DIR_VARIABLE, NOVANIM_DATA_DIR, 0);   // a given NOVANIM_DATA wins
    set_uformat(U_ASCII);
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
        std::abort();
    set_color_depth(8);
    params_reset_initial();
    fuzz_screen = create_bitmap(FUZZ_SCREEN_WIDTH, FUZZ_SCREEN_WIDTH * 3 / 4);
    if (!fuzz_screen)
        std::abort();
    clear_bitmap(fuzz_screen);
    set_cell_size(FUZZ_SCREEN_WIDTH);
    set_draw_target(fuzz_screen);
    std::string fonts = find_data_file("nvrs.dat");
    resource_data = load_datafile(fonts.c_str());
    if (!resource_data)
        std::abort();   // without the fonts no text would be drawn: the target would test less
    if (!default_font)
        default_font = font;
    select_font(FONT_INTERFACE);
    init_palette();
    setup_windows();
    current_menu = -1;
    clear_objects();
    message_box_hook = quiet_box;

    // A folder of its own, so that the frames and the files a target writes stay private.
    // Under TMPDIR when it is set (fuzz/run_all.sh gives each run its own and removes it).
    static std::string folder =
        (std::filesystem::temp_directory_path() / "novanim-fuzz-XXXXXX").string();
    if (!mkdtemp(folder.data()) || chdir(folder.c_str()) != 0)
        std::abort();
    std::atexit([] {   // a run that ends normally leaves nothing behind
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    });
    copy_pictures();
    if (startup_load(FUZZ_SCREEN_WIDTH) != 0 || !frame_image || !surface_map.store)
        std::abort();
    I(I_LIST_FONT) = 1;  // LIST FONT 1, as the program starts
    started_params = params;
    boxes_seen = 0;
}

void fuzz_write(const char* name, const uint8_t* data, size_t size)
{
    std::remove(name);   // a new file: whatever stood under the name is not written through
    FILE* f = std::fopen(name, "wb");
    if (!f)
        std::abort();
    if (size && std::fwrite(data, 1, size, f) != size)
        std::abort();
    std::fclose(f);
}

int fuzz_boxes_seen()
{
    int n = boxes_seen;
    boxes_seen = 0;
    return n;
}

void fuzz_reset_state()
{
    params = started_params;
    clear_objects();
}

void fuzz_place_in_small_frame()
{
    I(I_PLANET_X_CENTRE) = SMALL_FRAME_WIDTH / 2;  // planet centre
    I(I_PLANET_Y_CENTRE) = SMALL_FRAME_HEIGHT / 2;
    R(R_PLANET_DIAMETER) = 40.0;      // planet diameter, pixels
    R(R_TRAVEL_DISTANCE) = 0.0;       // no travel
    I(I_RING_X_CENTRE) = SMALL_FRAME_WIDTH / 2;  // free ring centre
    I(I_RING_Y_CENTRE) = SMALL_FRAME_HEIGHT / 2;
    I(I_RING_WIDTH) = 60;             // ring width and height, pixels
    I(I_RING_HEIGHT) = 20;
    for (int kind = KIND_PLANET; kind <= KIND_RING; ++kind)
        params.frame_ranges[kind] = {I(I_THIS_FRAME), I(I_THIS_FRAME)};
}

int fuzz_render_small_frame()
{
    return fuzz_render_frame(SMALL_FRAME_WIDTH, SMALL_FRAME_HEIGHT);
}

int fuzz_render_frame(int max_width, int max_height)
{
    // The frame files go into this folder under a fixed name: a project's OUTPUT PATH and name
    // may point anywhere, and the fuzzer must not write there.  Sizes stay as loaded when they
    // are small (zero and negative sizes are inputs too).
    if (I(I_WIDTH) > max_width)
        I(I_WIDTH) = max_width;
    if (I(I_HEIGHT) > max_height)
        I(I_HEIGHT) = max_height;
    T(T_PATH_ENABLE) = 0;
    std::memset(S(S_PROJECT_NAME), 0, STRING_BYTES);
    std::strcpy(S(S_PROJECT_NAME), "FUZZ");
    int result = generate_frame(RENDER_TO_IMAGE);
    if (check_objects_state() != 0 || check_params_state() != 0)
        std::abort();
    make_output_names();
    std::remove(tga_name);
    std::remove(bmp_name);
    return result;
}

FuzzSplit fuzz_split(const uint8_t* data, size_t size, size_t first)
{
    size_t a = size < first ? size : first;
    return {data, a, data + a, size - a};
}
