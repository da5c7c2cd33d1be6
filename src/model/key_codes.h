// key_codes.h -- the KeyCodes every key and click is turned into; shared by the menu tables
// (hot keys) and the input layer that produces them.
#pragma once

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
