// input.h -- input events: every wait for the user goes through wait_key, which turns keys and
// mouse clicks into KeyCodes, keeps the title-bar clock and the pointer position readout.
#pragma once

// The library declares a poll_keyboard of its own (C linkage, same signature).  Its header comes
// first, and the name below is bound to this program's routine, so every caller of poll_keyboard
// gets the KeyCode poll, never the library's.
#include <allegro.h>
#define poll_keyboard novanim_poll_keyboard

#include <vector>

#include "model/key_codes.h"

extern bool& mouse_present;        // true when the mouse driver installed (set by program start-up)
extern int& key_throttle;          // polls during which a held key's repeat is still dropped

// Maps a readkey() value (library scan code * 256 + ASCII) with the shift flags (key_shifts) to
// a KeyCode: the library's scan codes become PC scan codes (set 1), and ALT with a letter or digit
// gives 256 + its scan code as on the PC (ALT+F = 289).
int key_code_from_readkey(int k, int shifts);

// The PC scan code (set 1) of a library scan code (KEY_A, KEY_F1, ...); 0 for keys the PC has not.
int pc_scan_code(int library_scan_code);

// The KeyCode a click at pixel (x, y) with buttons `buttons` (bit 0 left, bit 1 right) gives:
// 27 for the right button; for the left, the key of the layout slot under it (a menu item slot
// also becomes current_item) or of the list panel row; 0 when the click gives nothing.
int click_key_code(int x, int y, int buttons);

int wait_key();

// The window's close button: request_close is given to the library as its close-button callback
// (it runs on the library's own thread and only sets a flag).  From then on every wait_key gives
// ESC at once, so whatever dialog or menu is open closes as with ESC, until the main loop takes
// the request (take_close_request) and asks its two exit questions, which wait for real answers.
void request_close();
bool take_close_request();
int poll_keyboard();
// The key throttle of one poll: `code` is the KeyCode of the key read in this poll, 0 when none
// was waiting; `repeat` is true when it is a held key's repeat rather than a press.  A press always
// gets through; a repeat only on the eighth poll after the last key that got through.  Returns the
// code when it gets through, else 0.
int throttle_poll(int code, bool repeat);
// Installs the library callbacks that tell a held key's repeats from presses (poll_keyboard does
// it on its first call; after install_keyboard is the earliest).
void watch_key_repeats();
void wait_button_release();
void create_pointer();
void show_pointer();
void hide_pointer();
void move_pointer();

// Scripted input for tests and headless runs: while a script is set, wait_key returns its codes in
// order and never reads the keyboard or mouse; once it is used up wait_key returns 27 (Escape), so
// no dialog can wait forever.  poll_keyboard returns 0 while a script is set.  An entry made by
// scripted_click is a click: wait_key turns it into click_key_code's key at the moment it is
// reached, and skips it when the click gives nothing.
void input_script(const std::vector<int>& keys);
int scripted_click(int x, int y, int buttons = 1);
void input_script_clear();
bool input_script_active();
int input_script_remaining();
