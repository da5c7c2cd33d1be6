// windows.h -- windows with exact save-under, the clickable slots and buttons, the hit map and the
// fixed screen bars (title bar, status line, menu bar, title screen).
#pragma once

constexpr int HIT_ROWS = 32;
constexpr int HIT_COLUMNS = 80;
extern int hit_map[HIT_ROWS][HIT_COLUMNS];   // hit code per cell, -1 = none
extern int current_menu;                     // open menu, -1 = none (set by draw_menu_bar)
extern int current_item;                     // highlighted item of the open menu

int open_window(int n);
void close_window(int n);
void repaint_window(int n);
void save_screen();
void restore_screen();
void fill_gradient(int base_index);

void draw_slot_button(int set, int slot, int state);
void draw_labelled_slot(int slot, int state, const char* text);
int draw_button_set(int set, int slot, int state);
int register_hit_cells(int set);

void draw_title_bar();
void draw_status_line();
void title_screen();
void draw_menu_bar(int open_menu);

// Returns the KeyCode of layout slot `hit` (0..39) of the layout table.
int layout_key_code(int hit);
