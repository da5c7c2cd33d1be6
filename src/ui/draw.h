// draw.h -- the interface's drawing layer: the cell grid, the interface palette and colour table,
// the fonts of the resource datafile and the drawing primitives.
//
// Everything the interface draws goes to `draw_target`, which is the screen in the program and a
// memory bitmap in tests.  Colours are palette indexes turned into screen values by colour_table,
// so the interface looks the same in every colour depth.  Every primitive does nothing while
// draw_target is null (the batch renderer runs the engine without a screen).  The renderers' preview
// sink (platform/frame_image.h) follows draw_target: their pixels go where the interface draws.
#pragma once

#include <allegro.h>
#include <cstdint>

extern BITMAP*& draw_target;      // where all interface and preview drawing goes; set by set_cell_size
extern int& cell_width;           // 8, 10 or 12 pixels; set by set_cell_size
extern int& cell_height;          // 16, 20 or 24 pixels; set by set_cell_size
extern int& screen_w;             // width of the draw target in pixels (640, 800, 1024)
extern int& screen_h;             // height of the draw target in pixels (480, 600, 768)

extern PALETTE& ui_palette;               // the interface palette, components 0..63; built by init_palette
extern int (&colour_table)[257];            // screen value of palette entry i; [256] = mask colour

extern DATAFILE*& resource_data;  // the loaded "nvrs.dat"; null until start_up loads it
extern FONT*& default_font;       // the library's built-in font, remembered at start-up
extern int& ui_font_index;        // index of the font selected last (4 = interface font)

// Palette roles (indexes into colour_table).
constexpr int P_WINDOW_FILL = 8;
constexpr int P_WINDOW_TEXT = 0;
constexpr int P_BEVEL_LIGHT = 15;
constexpr int P_BEVEL_DARK = 7;
constexpr int P_BOX_FACE = 30;
constexpr int P_VALUE_FIELD = 18;
constexpr int P_LABEL = 1;
constexpr int P_LABEL_HIGHLIGHT = 10;
constexpr int P_HOT_LETTER = 2;          // menu bar hot letter
constexpr int P_STATUS_BACK = 0;         // status line fields
constexpr int P_STATUS_MESSAGE = 14;
constexpr int P_STATUS_PROJECT = 9;
constexpr int P_BANNER = 14;             // title screen banner
constexpr int P_BANNER_SHADOW = 20;
constexpr int P_CLOCK_BACK = 250;
constexpr int MASK_COLOUR = 256;         // colour_table entry of the transparent colour

constexpr int PALETTE_SIZE = 256;
constexpr int COLOUR_TABLE_SIZE = 257;
constexpr int GRID_COLUMNS = 80;         // the addressable cell grid
constexpr int GRID_ROWS = 32;

// Font indexes in use.
constexpr int RESOURCE_FONT_COUNT = 15;     // fonts in the resource datafile
constexpr int FONT_VALUE = 3;      // value fields: monospace, about 6 pixels per character
constexpr int FONT_INTERFACE = 4;  // menus, values, help text, clock
constexpr int FONT_MESSAGE = 5;    // message boxes
constexpr int FONT_TITLE = 7;      // menu bar and help topic titles

// The list panel's fonts, indexed by LIST FONT (I19).
struct ListFont {
    char name[20];     // name of the entry (nothing shows it)
    int font_index;    // font index passed to select_font
    int spare;         // second number of the entry; nothing reads it
};
constexpr int LIST_FONT_COUNT = 8;
extern const ListFont list_font_table[LIST_FONT_COUNT];

// Returns the datafile position of a font index (0..14; above 14 means 14).
int font_position(int font_index);

// True when `data` holds at least RESOURCE_FONT_COUNT objects and every one is a font: the datafile the
// interface can draw with.
bool resource_fonts_complete(const DATAFILE* data);

void set_cell_size(int screen_width);   // also points draw_target at the screen
void set_draw_target(BITMAP* target);   // tests: draw into a memory bitmap instead
void init_palette();
void build_colour_table();
void reset_palette();

void select_font(int font_index);
void use_builtin_font(int n);
FONT* current_font();                   // never null once the library is started

void draw_text(int x, int y, int colour, const char* text);
// draw_text in the datafile font `font_index` (the current font while the datafile is missing);
// the current font stays as it was.
void draw_text_in_font(int font_index, int x, int y, int colour, const char* text);
// Line height of the current font, and of the datafile font `font_index`.
int current_text_height();
int font_text_height(int font_index);
void fill_rect(int x1, int y1, int x2, int y2, int colour);
void plot_pixel(int x, int y, int colour);
void raised_box(int x, int y, int w, int h);
void pressed_box(int x, int y, int w, int h);
void sunken_field(int x, int y, int w, int h);

// Copies the draw target to "NVNMVIEW.PCX" (F10); the library's result, -1 without a target.
int save_screen_copy();
