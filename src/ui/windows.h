// windows.h -- windows with exact save-under, the clickable slots and buttons, the hit map and the
// fixed screen bars (title bar, status line, menu bar, title screen).
//
// Windows nest: open_window saves the pixels and hit cells under the window and close_window puts
// them back, so windows must be closed in the reverse order of opening.  Hit codes 0..55 in the
// hit map are layout_table slot numbers; a click on a cell gives the key code of its slot.
#pragma once

#include <allegro.h>

constexpr int HIT_ROWS = 32;
constexpr int HIT_COLUMNS = 80;
extern int (&hit_map)[HIT_ROWS][HIT_COLUMNS];   // hit code per cell, -1 = none
extern int& current_menu;                     // open menu, -1 = none (set by draw_menu_bar)
extern int& current_item;                     // highlighted item of the open menu

// ---- windows
constexpr int WINDOW_COUNT = 5;
constexpr int WINDOW_SCREEN = 0;    // whole-screen save and restore around frame generation
constexpr int WINDOW_MENU = 1;      // the menu work area
constexpr int WINDOW_HELP = 2;      // the help viewer
constexpr int WINDOW_BOX = 3;       // message boxes
constexpr int WINDOW_TITLE = 4;     // the title screen

struct WindowRecord {
    int row;              // top cell row; static geometry
    int column;           // left cell column; static geometry
    int rows;             // height in cells; static geometry
    int columns;          // width in cells; static geometry
    int x;                // pixel left = column * cell_width; set by setup_windows
    int y;                // pixel top = row * cell_height; set by setup_windows
    int width;            // pixel width = columns * cell_width; set by setup_windows
    int height;           // pixel height = rows * cell_height; set by setup_windows
    int fill_colour;      // screen colour value of the inside; set by setup_windows (P8)
    int text_colour;      // screen colour value of text inside; set by setup_windows (P0)
    int border;           // 0 = none, else drawn (repaint_window uses it as the top-left palette index)
    int saved_origin_x;   // window_origin.x when the window opened; set by open_window
    int saved_origin_y;   // window_origin.y when the window opened; set by open_window
    int previous_window;  // current_window when the window opened; set by open_window
};
extern WindowRecord (&window_table)[WINDOW_COUNT];

struct ScreenPoint {
    int x;   // pixels
    int y;   // pixels
};
extern int& current_window;           // innermost open window, -1 = none
extern ScreenPoint& window_origin;    // pixel top-left of current_window, (0, 0) when none

// Start-up: window geometry from the cell size, save bitmaps in the current colour depth, no window
// open, the title text composed; the hit map and the list-row keys all -1.  May be called again
// (tests change the screen size); returns 0, or -1 when a save bitmap could not be made.
int setup_windows();
// True while window n is open.
bool window_is_open(int n);

int open_window(int n);
void close_window(int n);
void repaint_window(int n);
void save_screen();
void restore_screen();
void fill_gradient(int base_index);

// ---- the layout table of clickable slots
struct LayoutSlot {
    int column;      // cell column
    int row;         // cell row
    int width;       // cells
    int height;      // cells
    int colour;      // palette index of the label
    int highlight;   // palette index of a highlighted label
    int key;         // KeyCode a click gives; buttons get theirs from register_hit_cells
};
constexpr int LAYOUT_SLOTS = 56;
constexpr int SLOT_ITEM_LAST = 19;       // slots 0..19: menu items
constexpr int SLOT_SIDE_FIRST = 20;      // slots 20..29: side buttons (29 = "ESC")
constexpr int SLOT_ESC = 29;
constexpr int SLOT_FKEY_FIRST = 30;      // slots 30..39: the function-key row
constexpr int SLOT_MENU_BAR_FIRST = 40;  // codes 40..47: menu bar entries, 48 "QUIT"
constexpr int SLOT_CLOSE_BOX = 49;
constexpr int SLOT_DIALOG_YES = 50;      // "YES" / "OKay"
constexpr int SLOT_DIALOG_NO = 51;
constexpr int SLOT_HELP_LINK_FIRST = 52; // 52..54: help links
extern LayoutSlot (&layout_table)[LAYOUT_SLOTS];

// ---- buttons
constexpr int BUTTON_LABEL_COUNT = 32;
constexpr int BUTTON_SET_COUNT = 9;      // sets 0..7 = menus, 8 = main screen
constexpr int BUTTON_SET_MAIN = 8;
extern const char button_labels[BUTTON_LABEL_COUNT][16];   // label 0 = no button
extern const int button_keys[BUTTON_LABEL_COUNT];          // KeyCode of each label
extern const int fkey_button_sets[BUTTON_SET_COUNT][10];   // labels of slots 30..39 per set
extern const int side_button_sets[BUTTON_SET_COUNT][10];   // labels of slots 20..29 per set

// ---- menu bar
struct MenuBarEntry {
    int column;        // cell column of the entry
    int width;         // cells
    int colour;        // palette index of the label
    int hot_colour;    // palette index of the hot letter
    char hot_letter;   // first letter of the label
    char label[12];    // empty = not drawn
};
constexpr int MENU_BAR_ENTRIES = 10;
extern const MenuBarEntry menu_bar[MENU_BAR_ENTRIES];

// The list panel's rows as hit cells: a click on a row's key box gives the row's key.
constexpr int LIST_ROW_KEYS = 60;  // a small list font fits up to 60 rows on a page
extern int (&list_row_keys)[LIST_ROW_KEYS]; // KeyCode per list panel row; -1 or 0 = none (set by the list panel)
extern int& list_top;              // pixel y where the list panel's rows start
extern int& list_row_height;       // pixel height of one list row

// ---- texts
extern const char version_banner[];      // "NOVANIM Ver 3.0 Alpha 11 "
extern const char notice_line[];         // 16 characters shown under the banner
extern char (&title_text)[64];              // version_banner, two blanks, notice_line; set by setup_windows
extern char (&status_message)[64];          // set by the project model; empty = not shown

void draw_slot_button(int set, int slot, int state);
void draw_labelled_slot(int slot, int state, const char* text);
int draw_button_set(int set, int slot, int state);
int register_hit_cells(int set);

void draw_title_bar();
void draw_status_line();
void draw_menu_bar(int open_menu);

// Returns the KeyCode of layout slot `hit` (0..55), 0 outside the table.
int layout_key_code(int hit);

// Sets every entry of the hit map to -1.
void clear_hit_map();

// Asserts the invariants of the window nesting and the hit map; 0 when all hold.
int check_windows_state();
