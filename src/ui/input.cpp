// input.cpp -- the only reader of the keyboard and the mouse: wait_key, the pointer sprite, the
// title-bar clock, the position readout and the scripted key source of tests.
#include "input.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <ctime>
#include <thread>

#include "platform/stop_signals.h"
#include "ui/draw.h"
#include "ui/windows.h"


constexpr int THROTTLE_POLLS = 8;     // polls after an accepted key during which repeats are dropped
constexpr int POLL_SLEEP_MS = 4;      // rest between two polls of an idle wait, so no core spins
constexpr int POINTER_W = 8;
constexpr int POINTER_H = 10;
constexpr int LIST_ROWS = LIST_ROW_KEYS;

static time_t clock_second = 0;       // the second the title-bar clock shows
static int last_mouse_x = -1;         // mouse position at the last pass of wait_key
static int last_mouse_y = -1;         // (its row)
static BITMAP* pointer_sprite = nullptr;  // the 8x10 pointer, mask colour outside it
static BITMAP* pointer_under = nullptr;   // the screen pixels under the drawn pointer
static int pointer_x = 0;                 // where the pointer was drawn last
static int pointer_y = 0;                 // (its row)
static bool pointer_drawn = false;        // true between show_pointer and hide_pointer

static std::atomic<bool> close_pending{false};  // set by the close button; taken by the main loop

// Which keys are down, as the library's keyboard handler saw them last (its thread writes them):
// a press of a key that is down already is the key's repeat, not a press of the hand.
static std::atomic<bool> key_held[KEY_MAX + 1];
static std::atomic<bool> last_press_repeats{false};   // the press being put into the buffer
static bool key_watch_on = false;
// Library scan codes stop below 128, so bit 7 of a buffered key's scan code is free to carry
// "this is a repeat" from the handler to the poll.
constexpr int REPEAT_MARK = 0x80;
static std::vector<int> script_keys;  // the scripted key source; see input_script
static size_t script_next = 0;        // index of the next scripted key or click wait_key takes
static bool script_on = false;        // set by input_script, cleared by input_script_clear

// The pointer: 0 = transparent, 1 = P20 outline, 2 = P15 face.  Hot spot top left.
static const char pointer_pattern[POINTER_H][POINTER_W + 1] = {
    "12000000", "12200000", "12220000", "12222000", "12222200",
    "12222220", "12222222", "11122200", "00012220", "00012222",
};
static_assert(sizeof pointer_pattern / sizeof pointer_pattern[0] == POINTER_H);

// Library scan code -> PC scan code (set 1).  The library numbers its keys alphabetically
// (KEY_A = 1 ...) while the program's key codes use the PC keyboard's own numbers.
struct ScanPair {
    int library;   // KEY_* of the library
    int pc;        // PC scan code set 1
};
static const ScanPair scan_pairs[] = {
    {KEY_A, 30}, {KEY_B, 48}, {KEY_C, 46}, {KEY_D, 32}, {KEY_E, 18}, {KEY_F, 33}, {KEY_G, 34},
    {KEY_H, 35}, {KEY_I, 23}, {KEY_J, 36}, {KEY_K, 37}, {KEY_L, 38}, {KEY_M, 50}, {KEY_N, 49},
    {KEY_O, 24}, {KEY_P, 25}, {KEY_Q, 16}, {KEY_R, 19}, {KEY_S, 31}, {KEY_T, 20}, {KEY_U, 22},
    {KEY_V, 47}, {KEY_W, 17}, {KEY_X, 45}, {KEY_Y, 21}, {KEY_Z, 44},
    {KEY_1, 2}, {KEY_2, 3}, {KEY_3, 4}, {KEY_4, 5}, {KEY_5, 6}, {KEY_6, 7}, {KEY_7, 8},
    {KEY_8, 9}, {KEY_9, 10}, {KEY_0, 11},
    // keypad digits are the cursor block of the PC keypad
    {KEY_0_PAD, 82}, {KEY_1_PAD, 79}, {KEY_2_PAD, 80}, {KEY_3_PAD, 81}, {KEY_4_PAD, 75},
    {KEY_5_PAD, 76}, {KEY_6_PAD, 77}, {KEY_7_PAD, 71}, {KEY_8_PAD, 72}, {KEY_9_PAD, 73},
    {KEY_F1, 59}, {KEY_F2, 60}, {KEY_F3, 61}, {KEY_F4, 62}, {KEY_F5, 63}, {KEY_F6, 64},
    {KEY_F7, 65}, {KEY_F8, 66}, {KEY_F9, 67}, {KEY_F10, 68}, {KEY_F11, 87}, {KEY_F12, 88},
    {KEY_ESC, 1}, {KEY_TILDE, 41}, {KEY_MINUS, 12}, {KEY_EQUALS, 13}, {KEY_BACKSPACE, 14},
    {KEY_TAB, 15}, {KEY_OPENBRACE, 26}, {KEY_CLOSEBRACE, 27}, {KEY_ENTER, 28}, {KEY_COLON, 39},
    {KEY_QUOTE, 40}, {KEY_BACKSLASH, 43}, {KEY_BACKSLASH2, 86}, {KEY_COMMA, 51}, {KEY_STOP, 52},
    {KEY_SLASH, 53}, {KEY_SPACE, 57},
    {KEY_INSERT, 82}, {KEY_DEL, 83}, {KEY_HOME, 71}, {KEY_END, 79}, {KEY_PGUP, 73},
    {KEY_PGDN, 81}, {KEY_LEFT, 75}, {KEY_RIGHT, 77}, {KEY_UP, 72}, {KEY_DOWN, 80},
    {KEY_SLASH_PAD, 53}, {KEY_ASTERISK, 55}, {KEY_MINUS_PAD, 74}, {KEY_PLUS_PAD, 78},
    {KEY_DEL_PAD, 83}, {KEY_ENTER_PAD, 28}, {KEY_PRTSCR, 55}, {KEY_PAUSE, 69},
    {KEY_SEMICOLON, 39}, {KEY_BACKQUOTE, 41},
    {KEY_LSHIFT, 42}, {KEY_RSHIFT, 54}, {KEY_LCONTROL, 29}, {KEY_RCONTROL, 29}, {KEY_ALT, 56},
    {KEY_ALTGR, 56}, {KEY_LWIN, 91}, {KEY_RWIN, 92}, {KEY_MENU, 93}, {KEY_SCRLOCK, 70},
    {KEY_NUMLOCK, 69}, {KEY_CAPSLOCK, 58},
};
static_assert(sizeof scan_pairs / sizeof scan_pairs[0] == 107);

int pc_scan_code(int library_scan_code)
{
    for (const ScanPair& p : scan_pairs)
        if (p.library == library_scan_code)
            return p.pc;
    return 0;
}

// Keys of the PC's cursor and function blocks, which carry no ASCII code there: under X11 the
// library may still report one (Delete arrives as 127), so their scan code always decides.
static bool key_without_ascii(int library_scan_code)
{
    return (library_scan_code >= KEY_F1 && library_scan_code <= KEY_F12) ||
           (library_scan_code >= KEY_INSERT && library_scan_code <= KEY_DOWN);
}

int key_code_from_readkey(int k, int shifts)
{
    int scan = (k >> 8) & 0xFF;
    int ascii = k & 0xFF;
    int pc = pc_scan_code(scan);
    bool letter_or_digit = (scan >= KEY_A && scan <= KEY_9);
    if ((shifts & KB_ALT_FLAG) && letter_or_digit)
        ascii = 0;                      // ALT+letter has no ASCII code on the PC
    if (key_without_ascii(scan) || (scan == KEY_DEL_PAD && ascii == 127))
        ascii = 0;
    if (pc == 14 && ascii == 8)
        return 8;                       // Backspace; Ctrl+H keeps its own scan code
    if (ascii > 8)
        return ascii;
    return 256 + pc;
}

// One rest of an idle wait.
static void idle_pause()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(POLL_SLEEP_MS));
}

static void draw_clock()
{
    time_t now = time(nullptr);
    if (now == clock_second)
        return;
    clock_second = now;
    char text[32] = "";
    const char* stamp = ctime(&now);
    if (stamp)
        std::snprintf(text, sizeof text, "%.30s", stamp);
    char* newline = std::strchr(text, '\n');
    if (newline)
        *newline = 0;
    // The clock is interface text whatever font the screen drew in last; its box is cleared
    // down to the font's last row (within the title bar) so no stroke of the previous second stays.
    const int bottom = std::min(cell_height - 2, std::max(12, 5 + font_text_height(FONT_INTERFACE) - 1));
    fill_rect(screen_w - 180, 4, screen_w - 28, bottom, colour_table[P_CLOCK_BACK]);
    draw_text_in_font(FONT_INTERFACE, screen_w - 178, 5, colour_table[P_LABEL], text);
}

int throttle_poll(int code, bool repeat)
{
    if (code > 0) {
        key_throttle--;
        if (!repeat || key_throttle <= 0) {
            key_throttle = THROTTLE_POLLS;
            return code;
        }
        return 0;    // a repeat too soon after the last accepted key
    }
    if (key_throttle > 0)
        key_throttle--;
    return 0;
}

// The library's low-level callback: every press and release (bit 7 set), on the library's thread.
static void note_key_event(int scancode)
{
    const int which = scancode & 0x7F;
    if (scancode & 0x80)
        key_held[which].store(false);
    else
        last_press_repeats.store(key_held[which].exchange(true));
}

// The library's callback for a key going into its buffer, right after note_key_event saw its press.
static int mark_repeat(int character, int* scancode)
{
    if (scancode && last_press_repeats.load())
        *scancode |= REPEAT_MARK;
    return character;
}

void watch_key_repeats()
{
    if (key_watch_on)
        return;
    for (auto& held : key_held)
        held.store(false);
    keyboard_lowlevel_callback = note_key_event;
    keyboard_ucallback = mark_repeat;
    key_watch_on = true;
}

int poll_keyboard()
{
    if (script_on)
        return 0;
    watch_key_repeats();
    draw_clock();
    int code = 0;
    bool repeat = false;
    // Keys typed ahead stay in the buffer and come one a poll, in order; only repeats are thinned.
    if (keypressed()) {
        int k = readkey();
        const int shifts = key_shifts;
        const int scan = (k >> 8) & 0xFF;
        repeat = (scan & REPEAT_MARK) != 0;
        k &= ~(REPEAT_MARK << 8);
        code = key_code_from_readkey(k, shifts);
        // A repeat still in the buffer after its key was let go is left over from a busy moment.
        if (repeat && !key_held[scan & 0x7F].load())
            code = 0;
    }
    return throttle_poll(code, repeat);
}

void wait_button_release()
{
    if (!mouse_present)
        return;
    while (mouse_b)
        idle_pause();
}

int click_key_code(int x, int y, int buttons)
{
    if (buttons & 2)
        return 27;
    if (!(buttons & 1))
        return 0;
    if (x < 0)
        x = 0;
    if (y < 0)
        y = 0;
    int row = cell_height > 0 ? y / cell_height : 0;
    int column = cell_width > 0 ? x / cell_width : 0;
    if (row > 29)
        row = 29;            // rows 30 and 31 click as row 29
    if (column > 79)
        column = 79;
    int hit = hit_map[row][column];
    if (hit >= 0) {
        if (hit <= 19)
            current_item = hit;
        return layout_key_code(hit);
    }
    if ((column == 25 || column == 26) && y > list_top && list_row_height > 0) {
        int n = (y - list_top) / list_row_height;
        if (n < LIST_ROWS && list_row_keys[n] > 0)
            return list_row_keys[n];
    }
    return 0;
}

// The position readout in the bottom right corner.
static void draw_readout(int x, int y)
{
    int row = cell_height > 0 ? y / cell_height : 0;
    int column = cell_width > 0 ? x / cell_width : 0;
    if (row > 29)
        row = 29;
    if (column > 79)
        column = 79;
    if (row < 0)
        row = 0;
    if (column < 0)
        column = 0;
    char text[64];
    std::snprintf(text, sizeof text, "x=%3d (%2d) y=%3d (%2d) [%2d]", x, column, y, row,
                  hit_map[row][column]);
    fill_rect(screen_w - 170, screen_h - cell_height, screen_w - 2, screen_h - 1,
              colour_table[P_WINDOW_FILL]);
    draw_text(screen_w - 168, screen_h - 10, colour_table[P_LABEL], text);
}

static int scripted_key()
{
    while (script_next < script_keys.size()) {
        int v = script_keys[script_next++];
        if (v >= 0)
            return v;
        // a scripted click: x in bits 0-11, y in bits 12-23, buttons above
        int code = -v - 1;
        int key_code = click_key_code(code & 0xFFF, (code >> 12) & 0xFFF, (code >> 24) & 3);
        if (key_code > 0)
            return key_code;
    }
    return 27;
}

void request_close()
{
    close_pending.store(true);
}

bool take_close_request()
{
    return close_pending.exchange(false);
}

int wait_key()
{
    select_font(FONT_INTERFACE);
    if (close_pending.load())
        return KEY_CODE_ESC;
    if (script_on)
        return scripted_key();
    if (mouse_present) {
        last_mouse_x = mouse_x;
        last_mouse_y = mouse_y;
    }
    for (;;) {
        stop_here_if_asked();   // a stop signal ends the program while it waits
        if (close_pending.load())
            return KEY_CODE_ESC;
        int key_code = poll_keyboard();
        if (key_code > 0)
            return key_code;
        if (mouse_present) {
            int buttons = mouse_b;
            int x = mouse_x;
            int y = mouse_y;
            if (x != last_mouse_x || y != last_mouse_y) {
                move_pointer();
                draw_readout(x, y);
                last_mouse_x = x;
                last_mouse_y = y;
            }
            if (buttons & 2) {
                wait_button_release();
                return 27;
            }
            if (buttons & 1) {
                // the key is the one under the press; it is given on the release
                key_code = click_key_code(x, y, 1);
                wait_button_release();
                if (key_code > 0)
                    return key_code;
            }
        }
        idle_pause();
    }
}

void create_pointer()
{
    if (pointer_sprite)
        destroy_bitmap(pointer_sprite);
    if (pointer_under)
        destroy_bitmap(pointer_under);
    pointer_sprite = create_bitmap(POINTER_W, POINTER_H);
    pointer_under = create_bitmap(POINTER_W, POINTER_H);
    pointer_drawn = false;
    if (!pointer_sprite || !pointer_under)
        return;
    for (int y = 0; y < POINTER_H; y++) {
        for (int x = 0; x < POINTER_W; x++) {
            char p = pointer_pattern[y][x];
            int colour = p == '1' ? colour_table[20] : p == '2' ? colour_table[P_BEVEL_LIGHT]
                                                                : colour_table[MASK_COLOUR];
            putpixel(pointer_sprite, x, y, colour);
        }
    }
    show_pointer();
    hide_pointer();
}

void show_pointer()
{
    if (!mouse_present || !pointer_sprite || !pointer_under || !draw_target || pointer_drawn)
        return;
    pointer_x = mouse_x;
    pointer_y = mouse_y;
    blit(draw_target, pointer_under, pointer_x, pointer_y, 0, 0, POINTER_W, POINTER_H);
    masked_blit(pointer_sprite, draw_target, 0, 0, pointer_x, pointer_y, POINTER_W, POINTER_H);
    pointer_drawn = true;
}

void hide_pointer()
{
    if (!pointer_drawn || !draw_target)
        return;
    blit(pointer_under, draw_target, 0, 0, pointer_x, pointer_y, POINTER_W, POINTER_H);
    pointer_drawn = false;
}

void move_pointer()
{
    if (!pointer_drawn)
        return;          // the caller has not shown the pointer: nothing to move
    hide_pointer();
    show_pointer();
}

void input_script(const std::vector<int>& keys)
{
    script_keys = keys;
    script_next = 0;
    script_on = true;
}

void input_script_clear()
{
    script_keys.clear();
    script_next = 0;
    script_on = false;
}

bool input_script_active()
{
    return script_on;
}

int input_script_remaining()
{
    return script_on ? static_cast<int>(script_keys.size() - script_next) : 0;
}

int scripted_click(int x, int y, int buttons)
{
    if (x < 0)
        x = 0;
    if (y < 0)
        y = 0;
    return -(1 + (x & 0xFFF) + ((y & 0xFFF) << 12) + ((buttons & 3) << 24));
}
