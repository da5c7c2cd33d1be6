// app.cpp -- the program's spine: the command line, graphics start-up with its fallback chain,
// the start-up sequence, the main loop with its two exit questions, and the fatal-error exit.
#include "app.h"

#include <allegro.h>

#include <cerrno>
#include <csignal>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "app/startup.h"
#include "model/objects.h"
#include "model/params.h"
#include "model/project.h"
#include "platform/stop_signals.h"
#include "platform/whole_file.h"
#include "ui/project_load.h"
#include "ui/draw.h"
#include "ui/help.h"
#include "ui/input.h"
#include "ui/menu.h"
#include "ui/msgbox.h"
#include "ui/resource_file.h"
#include "ui/windows.h"

// What the program's start-up chose and made; the program's own, kept for its run.
static struct {
    int screen_width = 640;   // 640, 800 or 1024: asked for on the command line, then the mode set
    int colour_depth = 8;     // 8, 15, 16 or 24; from the command line
    BITMAP* off_screen_buffer = nullptr;   // memory bitmap of the screen's size; made at start-up
} program;

constexpr int FATAL_MESSAGE_MAX = 1024;

// atoi without its undefined overflow: a number out of int range becomes 0, which nothing
// accepts, as a word does.
static int argument_value(const char* text)
{
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (errno == ERANGE || v > INT_MAX || v < INT_MIN)
        return 0;
    return static_cast<int>(v);
}

void read_command_line(int argc, char** argv, int* width, int* depth)
{
    *width = 640;
    *depth = 8;
    for (int i = 1; i < argc && i <= 2; i++) {
        if (!argv[i])
            continue;
        int v = argument_value(argv[i]);
        if (v == 15 || v == 16 || v == 24)
            *depth = v;
        else if (v == 800 || v == 1024)
            *width = v;
    }
}

#ifndef NOVANIM_VERSION
#define NOVANIM_VERSION "1.0.0"
#endif

static const char program_usage[] =
    "Usage: novanim [WIDTH] [DEPTH]\n"
    "Compose animated space scenes and render them into numbered frame files, full screen.\n"
    "\n"
    "  WIDTH   800 or 1024 for 800x600 or 1024x768 (otherwise 640x480)\n"
    "  DEPTH   15, 16 or 24 bits of colour (otherwise 8)\n"
    "  The two numbers may come in either order; other words are ignored.\n"
    "  -h, --help      show this text;  -V, --version   show the version\n"
    "\n"
    "The program works in the folder it is started in: projects (NAME.CFG), pictures and the\n"
    "frames it renders.  The data files (nvrs.dat, novanim3.dat, novanim1.top, starcats.bin,\n"
    "novanim.hlp) are read from that folder first, then from the folder named by NOVANIM_DATA,\n"
    "then from data/ beside the program, then from share/novanim beside its bin/ folder.\n"
    "It needs a display (X); novanim-render renders a project without one.\n"
    "\n"
    "More: man novanim, man novanim-render, and the README in share/doc/novanim.\n";

int write_program_info(int argc, char** argv, std::FILE* out)
{
    for (int i = 1; i < argc; i++) {
        if (!argv[i])
            continue;
        std::string word = argv[i];
        if (word == "--help" || word == "-h") {
            std::fputs(program_usage, out);
            return 1;
        }
        if (word == "--version" || word == "-V") {
            std::fprintf(out, "novanim %s\n", NOVANIM_VERSION);
            return 1;
        }
    }
    return 0;
}

std::string graphics_mode_reason(const char* library_reason, const char* display, int depth)
{
    if (library_reason && *library_reason)
        return library_reason;
    if (!display || !*display)
        return "no X display is set (DISPLAY is empty); novanim-render renders without one";
    return "the display " + std::string(display) + " gave no mode of 640x480 or more in " +
           std::to_string(depth) + "-bit colour";
}

[[noreturn]] void fatal_error(const char* format, ...)
{
    char message[FATAL_MESSAGE_MAX + 1];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    allegro_exit();
    std::printf("Critical error\n\n%s", message);
    std::fflush(stdout);
    std::exit(-1);
}

int set_screen_mode(int width, int (*set_mode)(int card, int w, int h, int v_w, int v_h))
{
    if (width == 1024) {
        if (set_mode(GFX_AUTODETECT, 1024, 768, 0, 0) == 0)
            return 1024;
        width = 800;
    }
    if (width == 800) {
        if (set_mode(GFX_AUTODETECT, 800, 600, 0, 0) == 0)
            return 800;
    }
    if (set_mode(GFX_AUTODETECT, 640, 480, 0, 0) == 0)
        return 640;
    return 0;
}

static int library_set_mode(int card, int w, int h, int v_w, int v_h)
{
    return set_gfx_mode(card, w, h, v_w, v_h);
}

int start_up(int depth)
{
    message_box_hook = draw_message_box;
    // text is drawn with a transparent background throughout (draw_text passes -1)
    // checked whole before the library reads it; a datafile without its 15 fonts is as bad as none
    resource_data = load_resource_datafile();
    if (!resource_data)
        return -1;
    default_font = font;
    select_font(FONT_INTERFACE);
    set_cell_size(program.screen_width);
    init_palette();
    if (depth > 8)
        build_colour_table();
    if (mouse_present)
        create_pointer();
    clear_objects();
    if (setup_windows() != 0)
        fatal_error("Unable to create buffer bitmap");
    draw_title_bar();
    select_font(FONT_INTERFACE);
    I(I_LIST_FONT) = 1;
    title_screen();
    draw_menu_bar(-1);
    startup_load(program.screen_width);
    // the palette strip: 257 swatches two pixels wide at the top of row 1, the mask colour last
    for (int i = 0; i <= 256; i++)
        fill_rect(2 * i, cell_height + 1, 2 * i + 2, cell_height + 3, colour_table[i]);
    load_help();
    register_hit_cells(BUTTON_SET_MAIN);
    draw_button_set(BUTTON_SET_MAIN, -1, 0);
    offer_project_load();
    draw_status_line();
    return 0;
}

// Index of a menu's hot key, -1 for other keys.
static int hot_key_menu(int key_code)
{
    for (int m = 0; m < MENU_COUNT; m++)
        if (hot_keys[m] == key_code)
            return m;
    return -1;
}

int open_menu_by_hot_key(int key_code)
{
    for (int menu = hot_key_menu(key_code); menu >= 0; menu = hot_key_menu(key_code))
        key_code = run_menu(menu);
    return key_code;
}

void main_loop()
{
    for (;;) {
        int key_code;
        do {
            if (mouse_present)
                show_pointer();
            key_code = wait_key();
            if (mouse_present)
                hide_pointer();
            if (key_code == KEY_CODE_F1)
                show_help();
            if (hot_key_menu(key_code) >= 0) {
                open_menu_by_hot_key(key_code);
                key_code = 0;     // the ESC that left the menu does not ask the exit questions
            }
        } while (key_code != KEY_CODE_ESC);
        take_close_request();   // the questions below wait for real answers
        if (yes_no_box("EXIT!! Save PROJECT file first???") == ANSWER_YES)
            save_project();
        if (yes_no_box("REALLY EXIT ??????") == ANSWER_YES)
            return;
    }
}

// The end of the program for a stop signal, at a point where it may stop: the frame files being
// flushed go into place, the screen is given back, and the program ends by the signal (the exit
// status a shell shows as 128 + its number).
[[noreturn]] static void stop_program(int sig)
{
    end_flush_behind();
    allegro_exit();
    write_stopped_line(sig);
    std::signal(sig, SIG_DFL);
    sigset_t just_this;
    sigemptyset(&just_this);
    sigaddset(&just_this, sig);
    sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
    raise(sig);
    _exit(128 + sig);
}

int program_main(int argc, char** argv)
{
    if (write_program_info(argc, argv, stdout))
        return 0;
    read_command_line(argc, argv, &program.screen_width, &program.colour_depth);
    // every text of the program is 8-bit; the library would otherwise read them as UTF-8
    set_uformat(U_ASCII);
    if (allegro_init() != 0)
        fatal_error("Unable to set graphics mode: %s",
                    graphics_mode_reason(allegro_error, std::getenv("DISPLAY"),
                                         program.colour_depth).c_str());
    // The only ways out are the two exit questions: the library's Ctrl+Alt+End would end the
    // program at once, unsaved objects and all, and the window's close button asks them too.
    three_finger_flag = FALSE;
    set_close_button_callback(request_close);
    set_color_depth(program.colour_depth);
    program.screen_width = set_screen_mode(program.screen_width, library_set_mode);
    if (program.screen_width == 0)
        fatal_error("Unable to set graphics mode: %s",
                    graphics_mode_reason(allegro_error, std::getenv("DISPLAY"),
                                         program.colour_depth).c_str());
    install_keyboard();
    watch_key_repeats();
    install_timer();
    mouse_present = install_mouse() >= 0;
    install_stop_signals(stop_program);
    program.off_screen_buffer = create_bitmap(SCREEN_W, SCREEN_H);
    if (!program.off_screen_buffer)
        fatal_error("Unable to create buffer bitmap");
    clear_bitmap(program.off_screen_buffer);
    if (start_up(program.colour_depth) < 0)
        fatal_error("Improper Start up Files.");
    main_loop();
    allegro_exit();
    return 0;
}
