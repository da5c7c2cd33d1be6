// SEAM: not built yet. The owner of this subsystem replaces this file with the real code;
// until then every operation does nothing and returns 0.
#include "windows.h"

int hit_map[HIT_ROWS][HIT_COLUMNS]{};
int current_menu{};
int current_item{};
int open_window(int n) { return {}; }
void close_window(int n) { }
void repaint_window(int n) { }
void save_screen() { }
void restore_screen() { }
void fill_gradient(int base_index) { }
void draw_slot_button(int set, int slot, int state) { }
void draw_labelled_slot(int slot, int state, const char* text) { }
int draw_button_set(int set, int slot, int state) { return {}; }
int register_hit_cells(int set) { return {}; }
void draw_title_bar() { }
void draw_status_line() { }
void title_screen() { }
void draw_menu_bar(int open_menu) { }
int layout_key_code(int hit) { return {}; }
