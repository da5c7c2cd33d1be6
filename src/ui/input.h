// input.h -- input events: every wait for the user goes through wait_key, which turns keys and
// mouse clicks into KeyCodes, keeps the title-bar clock and the pointer position readout.
#pragma once

#include <vector>

// KeyCodes: ASCII for keys that have one, 256 + PC scan code (set 1) for the others.
enum KeyCodes : int {
    KEY_CODE_BACKSPACE = 8,
    KEY_CODE_ENTER = 13,
    KEY_CODE_ESC = 27,
    KEY_CODE_SPACE = 32,
    KEY_CODE_F1 = 315,
    KEY_CODE_F2 = 316,
    KEY_CODE_F3 = 317,
    KEY_CODE_F4 = 318,
    KEY_CODE_F9 = 323,
    KEY_CODE_F10 = 324,
    KEY_CODE_HOME = 327,
    KEY_CODE_UP = 328,
    KEY_CODE_PGUP = 329,
    KEY_CODE_LEFT = 331,
    KEY_CODE_RIGHT = 333,
    KEY_CODE_END = 335,
    KEY_CODE_DOWN = 336,
    KEY_CODE_PGDN = 337,
    KEY_CODE_INSERT = 338,
    KEY_CODE_DELETE = 339,
    KEY_CODE_ALT_R = 275,
    KEY_CODE_ALT_O = 280,
    KEY_CODE_ALT_P = 281,
    KEY_CODE_ALT_S = 287,
    KEY_CODE_ALT_F = 289,
    KEY_CODE_ALT_L = 294,
    KEY_CODE_ALT_C = 302,
    KEY_CODE_ALT_B = 304,
};

extern bool mouse_present;        // true when the mouse driver installed (set by program start-up)
extern int key_throttle;          // polls during which a newly pressed key is still dropped
extern int list_row_keys[40];     // KeyCode per list panel row; -1 or 0 = none (set by the list panel)
extern int list_top;              // pixel y where the list panel's rows start
extern int list_row_height;       // pixel height of one list row

// Maps a readkey() value (library scan code * 256 + ASCII) with the shift flags to a KeyCode.
int key_code_from_readkey(int k, int shifts);

int wait_key();
int poll_keyboard();
void wait_button_release();
void create_pointer();
void show_pointer();
void hide_pointer();
void move_pointer();

// Scripted input for tests and headless runs: while a script is set, wait_key returns its codes in
// order and never reads the keyboard or mouse; once it is used up wait_key returns 27 (Escape), so
// no dialog can wait forever.
void input_script(const std::vector<int>& keys);
void input_script_clear();
bool input_script_active();
int input_script_remaining();
