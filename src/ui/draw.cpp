// SEAM: not built yet. The owner of this subsystem replaces this file with the real code;
// until then every operation does nothing and returns 0.
#include "draw.h"

BITMAP* draw_target{};
int cell_width{};
int cell_height{};
int screen_w{};
int screen_h{};
PALETTE ui_palette{};
int colour_table[257]{};
uint8_t ui_palette_rgb[256][3]{};
DATAFILE* resource_data{};
FONT* default_font{};
int ui_font_index{};
int font_position(int font_index) { return {}; }
void set_cell_size(int screen_width) { }
void set_draw_target(BITMAP* target) { }
void init_palette() { }
void build_colour_table() { }
void reset_palette() { }
void select_font(int font_index) { }
void use_builtin_font(int n) { }
FONT* current_font() { return {}; }
void draw_text(int x, int y, int colour, const char* text) { }
void fill_rect(int x1, int y1, int x2, int y2, int colour) { }
void plot_pixel(int x, int y, int colour) { }
void raised_box(int x, int y, int w, int h) { }
void pressed_box(int x, int y, int w, int h) { }
void sunken_field(int x, int y, int w, int h) { }
