// windows.cpp -- the only owner of the window table, the hit map and the layout table: windows
// with save-under, slots and buttons, and the fixed bars of the main screen.
#include "windows.h"

#include <algorithm>

#include <cstdio>
#include <cstring>

#include "model/key_codes.h"
#include "model/objects.h"
#include "model/params.h"
#include "ui/draw.h"


const char version_banner[] = "NOVANIM Ver 3.0 Alpha 11 ";
// Sixteen characters; the assertion below counts one byte more for the terminating NUL.
const char notice_line[] = "Space animations";
static_assert(sizeof notice_line == 16 + 1, "the notice line is 16 characters");

// Geometry in cells of the five windows; the pixel fields are filled by setup_windows.
static const int window_cells[WINDOW_COUNT][5] = {
    // column, row, columns, rows, border
    {0, 0, 80, 32, 1},     // whole screen, saved around frame generation
    {0, 3, 80, 27, 1},     // menu work area
    {10, 8, 58, 16, 1},    // help viewer
    {20, 5, 40, 16, 2},    // message boxes
    {24, 10, 38, 14, 2},   // title screen
};
static_assert(sizeof window_cells / sizeof window_cells[0] == WINDOW_COUNT);

// Filled by setup_windows. An entry stays null when its bitmap could not be created, so the code
// that copies to or from it tests it first.
static BITMAP* window_saves[WINDOW_COUNT];                  // pixels under each open window
// Indexed by screen row and column, not relative to the window, so each window has a full grid
// although it uses only its own rectangle.
static int window_hits[WINDOW_COUNT][HIT_ROWS][HIT_COLUMNS];// hit cells under each open window
static bool window_open[WINDOW_COUNT];                      // set by open_window, cleared by close_window
static BITMAP* gradient_tile = nullptr;                     // the 8x8 tile of fill_gradient


// Function-key row: column, width and default key of slots 30..39.
static const int fkey_slots[10][3] = {
    {1, 7, 315}, {8, 6, 316}, {14, 9, 317}, {23, 8, 318}, {31, 7, 319},
    {38, 9, 320}, {47, 8, 321}, {55, 7, 322}, {62, 7, 323}, {69, 7, 324},
};
static_assert(sizeof fkey_slots / sizeof fkey_slots[0] == 10);

// Keys of the menu bar entries (codes 40..47 = the menus' hot keys, 48 "QUIT") and the close box.
static const int bar_keys[10] = {
    KEY_CODE_ALT_F, KEY_CODE_ALT_S, KEY_CODE_ALT_P, KEY_CODE_ALT_R, KEY_CODE_ALT_C, KEY_CODE_ALT_B,
    KEY_CODE_ALT_L, KEY_CODE_ALT_O, KEY_CODE_ESC, KEY_CODE_ESC,
};
static_assert(sizeof bar_keys / sizeof bar_keys[0] == 10);

// Entry 0 is the empty label, and the button sets use 0 to mean "no button here". The index of a
// label is also the index of its key in button_keys.
const char button_labels[BUTTON_LABEL_COUNT][16] = {
    "",        "F2 VIEW", "F4 SAVE",  "INSERT", "DELETE", "", "", "", "F1 HELP", "",
    "F10 COPY", "PAGEUP", "PAGEDOWN", "BEGIN",  "END ",   "", "", "", "ESC",     "",
    "",        "",        "",         "",       "",       "", "", "", "",        "",
    "",        "",
};
static_assert(sizeof button_labels / sizeof button_labels[0] == BUTTON_LABEL_COUNT);

// Runs parallel to button_labels: label 4, "DELETE", sends 339. A label that is added or moved
// there needs the same change here.
const int button_keys[BUTTON_LABEL_COUNT] = {
    0,   316, 318, 338, 339, 0, 0, 0, 315, 0,
    324, 329, 337, 327, 335, 0, 0, 0, 27,  0,
    0,   0,   0,   0,   0,   0, 0, 0, 0,   0,
    0,   0,
};
static_assert(sizeof button_keys / sizeof button_keys[0] == BUTTON_LABEL_COUNT);

// Labels of the function-key positions 0..9 (slots 30..39) of each button set.
const int fkey_button_sets[BUTTON_SET_COUNT][10] = {
    {8, 0, 0, 0, 0, 11, 12, 13, 14, 10},   // FILE
    {8, 1, 2, 3, 0, 0, 0, 0, 0, 10},       // SKY
    {8, 1, 2, 3, 0, 11, 12, 13, 14, 10},   // PLANET
    {8, 1, 2, 3, 0, 11, 12, 13, 14, 10},   // RING
    {8, 1, 2, 3, 0, 0, 0, 0, 0, 10},       // COMET
    {8, 1, 2, 3, 0, 11, 12, 13, 14, 10},   // BITMAP
    {8, 0, 0, 0, 0, 4, 0, 0, 0, 10},       // LIST
    {8, 0, 0, 0, 0, 0, 0, 0, 0, 10},       // OPTIONS
    {8, 0, 0, 0, 0, 0, 0, 0, 0, 10},       // main screen
};
static_assert(sizeof fkey_button_sets / sizeof fkey_button_sets[0] == BUTTON_SET_COUNT);

// Labels of slots 20..29: "ESC" at slot 29 in every set.
const int side_button_sets[BUTTON_SET_COUNT][10] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 18}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 18},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 18}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 18},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 18}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 18},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 18}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 18},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 18},
};
static_assert(sizeof side_button_sets / sizeof side_button_sets[0] == BUTTON_SET_COUNT);

// The position of an entry fixes its hit code, SLOT_MENU_BAR_FIRST plus the index, and so its key
// in bar_keys. The last entry has an empty label, which draw_menu_bar skips.
const MenuBarEntry menu_bar[MENU_BAR_ENTRIES] = {
    {1, 7, 1, 2, 'F', "FILE"},   {9, 7, 1, 2, 'S', "SKY"},     {17, 7, 1, 2, 'P', "PLANET"},
    {25, 7, 1, 2, 'R', "RING"},  {33, 7, 1, 2, 'C', "COMET"},  {41, 7, 1, 2, 'B', "BITMAP"},
    {49, 7, 1, 2, 'L', "LIST"},  {65, 7, 1, 2, 'O', "OPTIONS"}, {73, 5, 1, 2, 'Q', "QUIT"},
    {80, 5, 1, 2, ' ', ""},
};
static_assert(sizeof menu_bar / sizeof menu_bar[0] == MENU_BAR_ENTRIES);

// Rows of the 8x8 dither tile of fill_gradient: bit 7 is pixel 0; a set bit takes colour B.
static const unsigned char gradient_pattern[8] = {
    0x00, 0x44, 0xAA, 0x55, 0x99, 0x55, 0xBB, 0xFF,
};
static_assert(sizeof gradient_pattern == 8);

// Gives every slot a default and then overwrites the groups that have a fixed place. The keys of
// the button slots are only starting values: register_hit_cells and draw_menu_bar change them
// later.
static void reset_layout_table()
{
    // Key 0 is what layout_key_code also returns for no slot, so a slot not given a key below acts
    // as if nothing was hit.
    for (int s = 0; s < LAYOUT_SLOTS; s++)
        layout_table[s] = LayoutSlot{0, 0, 0, 1, P_LABEL, P_LABEL_HIGHLIGHT, 0};
    // Items stand one per row from row 4, so slot 0 is on row 4 and slot 19 on row 23. They share
    // key 13, so the key alone does not tell which item was hit; the slot number does.
    for (int s = 0; s <= SLOT_ITEM_LAST; s++) {           // menu items
        layout_table[s].column = 1;
        layout_table[s].row = 4 + s;
        layout_table[s].width = 12;
        layout_table[s].key = 13;
    }
    for (int s = SLOT_SIDE_FIRST; s < SLOT_ESC; s++) {    // side slots no screen uses
        layout_table[s].column = 77;
        layout_table[s].row = 5 + s - SLOT_SIDE_FIRST;
        layout_table[s].width = 3;
    }
    layout_table[SLOT_ESC].column = 76;
    layout_table[SLOT_ESC].row = 28;
    layout_table[SLOT_ESC].width = 3;
    layout_table[SLOT_ESC].key = 27;
    // Default keys run from 315 to 324 in slot order. They hold until register_hit_cells puts the
    // key of a label in their place.
    for (int p = 0; p < 10; p++) {
        LayoutSlot& s = layout_table[SLOT_FKEY_FIRST + p];
        s.column = fkey_slots[p][0];
        s.row = 28;
        s.width = fkey_slots[p][1];
        s.key = fkey_slots[p][2];
    }
    // Only the key is set here; the position of a bar entry comes from menu_bar, and draw_menu_bar
    // marks its cells.
    for (int e = 0; e < 10; e++)
        layout_table[SLOT_MENU_BAR_FIRST + e].key = bar_keys[e];
    // The two answers touch: the first covers columns 28 to 37, the second starts at 38. Their
    // keys are 13 and 27.
    layout_table[SLOT_DIALOG_YES] = LayoutSlot{28, 19, 10, 1, P_LABEL, P_LABEL_HIGHLIGHT, 13};
    layout_table[SLOT_DIALOG_NO] = LayoutSlot{38, 19, 10, 1, P_LABEL, P_LABEL_HIGHLIGHT, 27};
    // Twelve columns wide at a step of 13 leaves one free column between links: they start at 12,
    // 25 and 38 and send 49, 50 and 51, the character codes of 1, 2 and 3.
    for (int k = 0; k < 3; k++)
        layout_table[SLOT_HELP_LINK_FIRST + k] =
            LayoutSlot{12 + 13 * k, 22, 12, 1, P_LABEL, P_LABEL_HIGHLIGHT, 49 + k};
}

// -1 marks a cell without a slot; layout_key_code turns it into key 0.
void clear_hit_map()
{
    for (int r = 0; r < HIT_ROWS; r++)
        for (int c = 0; c < HIT_COLUMNS; c++)
            hit_map[r][c] = -1;
}

static void clear_list_row_keys()
{
    for (int& k : list_row_keys)
        k = -1;
}

// Writes `code` into the hit map cells of a rectangle, clipped to the grid.
static void mark_cells(int column, int row, int columns, int rows, int code)
{
    // Cells outside the grid are skipped one by one, so a rectangle partly off the screen still
    // marks its visible part. A later call overwrites earlier codes where rectangles overlap.
    for (int r = row; r < row + rows; r++) {
        if (r < 0 || r >= HIT_ROWS)
            continue;
        for (int c = column; c < column + columns; c++) {
            if (c < 0 || c >= HIT_COLUMNS)
                continue;
            hit_map[r][c] = code;
        }
    }
}

// Needs cell_width, cell_height and colour_table to be set already, because pixel sizes and
// colours are worked out from them here. It may run again, but it forgets which windows were open
// and what was saved under them. A failed bitmap gives -1, yet the remaining setup is still done.
int setup_windows()
{
    int result = 0;
    for (int n = 0; n < WINDOW_COUNT; n++) {
        WindowRecord& w = window_table[n];
        w.column = window_cells[n][0];
        w.row = window_cells[n][1];
        w.columns = window_cells[n][2];
        w.rows = window_cells[n][3];
        w.border = window_cells[n][4];
        w.x = w.column * cell_width;
        w.y = w.row * cell_height;
        w.width = w.columns * cell_width;
        w.height = w.rows * cell_height;
        w.fill_colour = colour_table[P_WINDOW_FILL];
        w.text_colour = colour_table[P_WINDOW_TEXT];
        w.saved_origin_x = 0;
        w.saved_origin_y = 0;
        w.previous_window = -1;
        window_open[n] = false;
        // The array starts out null, so the first run frees nothing; a later run must release the
        // old bitmap before the pointer is replaced.
        if (window_saves[n])
            destroy_bitmap(window_saves[n]);
        window_saves[n] = create_bitmap(w.width, w.height);
        // The loop goes on after a failure: the window can still be opened, but closing it will
        // not bring back the pixels beneath.
        if (!window_saves[n])
            result = -1;
        else
            clear_bitmap(window_saves[n]);
    }
    if (gradient_tile)
        destroy_bitmap(gradient_tile);
    gradient_tile = create_bitmap(8, 8);
    if (!gradient_tile)
        result = -1;
    current_window = -1;
    window_origin = ScreenPoint{0, 0};
    std::snprintf(title_text, sizeof title_text, "%s  %s", version_banner, notice_line);
    reset_layout_table();
    clear_hit_map();
    clear_list_row_keys();
    return result;
}

// The range test comes first, so an invalid number gives false without reading the array.
bool window_is_open(int n)
{
    return n >= 0 && n < WINDOW_COUNT && window_open[n];
}

// Does nothing while current_menu names no menu. Otherwise it marks the cells of that menu's items
// and buttons again after a window has cleared them.
static void register_open_menu()
{
    if (current_menu >= 0 && current_menu < MENU_COUNT)
        register_hit_cells(current_menu);
}

// Saves (or, with `restore`, puts back) the hit cells a window covers; saving also clears them.
static void swap_window_cells(int n, bool restore)
{
    const WindowRecord& w = window_table[n];
    // Only the far edges are limited to the grid, because the positions in window_cells are never
    // negative. Message boxes, for example, cover rows 5 to 20 and columns 20 to 59.
    for (int r = w.row; r < w.row + w.rows && r < HIT_ROWS; r++) {
        for (int c = w.column; c < w.column + w.columns && c < HIT_COLUMNS; c++) {
            if (restore) {
                hit_map[r][c] = window_hits[n][r][c];
            } else {
                window_hits[n][r][c] = hit_map[r][c];
                hit_map[r][c] = -1;
            }
        }
    }
}

// Fills the window, then draws the top and left edges, then the dark bottom and right edges. The
// dark lines come last and so own the top right and bottom left corners. `top_left` is a palette
// index, not a finished colour.
static void frame_window(const WindowRecord& w, int top_left)
{
    fill_rect(w.x, w.y, w.x + w.width - 1, w.y + w.height - 1, w.fill_colour);
    if (w.border == 0)
        return;
    fill_rect(w.x, w.y, w.x + w.width - 1, w.y, colour_table[top_left]);
    fill_rect(w.x, w.y, w.x, w.y + w.height - 1, colour_table[top_left]);
    fill_rect(w.x, w.y + w.height - 1, w.x + w.width - 1, w.y + w.height - 1, colour_table[P_BEVEL_DARK]);
    fill_rect(w.x + w.width - 1, w.y, w.x + w.width - 1, w.y + w.height - 1, colour_table[P_BEVEL_DARK]);
}

int open_window(int n)
{
    // A window already open would lose the screen saved under it: refuse the second opening.
    if (n < 0 || n >= WINDOW_COUNT || window_open[n])
        return -1;
    WindowRecord& w = window_table[n];
    // This link forms the chain of open windows that close_window steps back along and
    // check_windows_state walks.
    w.previous_window = current_window;
    // The pixels must be copied before frame_window paints over them.
    if (draw_target && window_saves[n])
        blit(draw_target, window_saves[n], w.x, w.y, 0, 0, w.width, w.height);
    frame_window(w, P_BEVEL_LIGHT);
    // The old origin is kept before it is replaced, so that close_window can hand it back to the
    // outer window.
    w.saved_origin_x = window_origin.x;
    w.saved_origin_y = window_origin.y;
    window_origin = ScreenPoint{w.x, w.y};
    current_window = n;
    window_open[n] = true;
    // Must come before register_open_menu. In the other order the fresh menu marks would be stored
    // as the cells beneath and then erased from the map.
    swap_window_cells(n, false);
    clear_list_row_keys();
    register_open_menu();
    return n;
}

// Close windows in the reverse order of opening. Pixels, cells, origin and current window all go
// back to what they were when this window opened, so closing an outer window first would paint
// over the inner one and leave current_window wrong.
void close_window(int n)
{
    if (!window_is_open(n))
        return;
    WindowRecord& w = window_table[n];
    if (draw_target && window_saves[n])
        blit(window_saves[n], draw_target, 0, 0, w.x, w.y, w.width, w.height);
    window_origin = ScreenPoint{w.saved_origin_x, w.saved_origin_y};
    current_window = w.previous_window;
    window_open[n] = false;
    swap_window_cells(n, true);
    // Row keys are not saved with the window, so after closing they are all -1 until a list fills
    // them again.
    clear_list_row_keys();
}

// Redraws an empty window and makes it current without saving pixels or cells, and without
// touching window_open or previous_window. The window should therefore be open already; otherwise
// check_windows_state reports it. Numbers above 2 are ignored.
void repaint_window(int n)
{
    if (n < 0 || n > 2)
        return;
    const WindowRecord& w = window_table[n];
    frame_window(w, w.border);
    window_origin = ScreenPoint{w.x, w.y};
    current_window = n;
    // Old codes inside the window are wiped before the menu's own cells are marked again.
    mark_cells(w.column, w.row, w.columns, w.rows, -1);
    clear_list_row_keys();
    register_open_menu();
}

// Uses the same bitmap as open_window does for WINDOW_SCREEN, so there is one saved picture, and
// whichever call comes later replaces it.
void save_screen()
{
    const WindowRecord& w = window_table[WINDOW_SCREEN];
    if (draw_target && window_saves[WINDOW_SCREEN])
        blit(draw_target, window_saves[WINDOW_SCREEN], 0, 0, 0, 0, w.width, w.height);
}

// Puts back pixels only; the hit map and the window state stay as they are. The saved picture is
// kept and can be restored more than once.
void restore_screen()
{
    const WindowRecord& w = window_table[WINDOW_SCREEN];
    if (draw_target && window_saves[WINDOW_SCREEN])
        blit(window_saves[WINDOW_SCREEN], draw_target, 0, 0, 0, 0, w.width, w.height);
}

// Clamps to the ends of the palette, because the ramp in fill_gradient can run past them: base 240
// in tile row 20 asks for 260 and gets 255.
static int palette_entry(int index)
{
    if (index < 0)
        index = 0;
    if (index > 255)
        index = 255;
    return colour_table[index];
}

// Paints the inside of the current window, four pixels in from its edge, with rows of dithered
// tiles that climb a colour ramp and come down again. Without an open window or a tile bitmap it
// does nothing.
void fill_gradient(int base_index)
{
    if (!draw_target || !gradient_tile || current_window < 0)
        return;
    const WindowRecord& w = window_table[current_window];
    int x0 = w.x + 4;
    int y0 = w.y + 4;
    // Only whole tiles are drawn. A width of 100 gives 92 / 8 = 11 tiles, and the last four pixels
    // inside the margin keep the fill colour.
    int across = (w.width - 8) / 8;
    int tile_rows = (w.height - 8) / 8;
    for (int r = 0; r < tile_rows; r++) {
        // colour pair of this tile row: up the ramp for 29 rows, then back down
        int a = r <= 28 ? base_index + r : base_index + 58 - r;
        // With base 16, row 28 blends 44 into 45, row 29 blends 45 into 44 and row 30 blends 44
        // into 43. The first line of a tile is all colour A and the last all colour B, and B
        // equals the next row's A, so tile rows join without a step.
        int b = r <= 28 ? base_index + r + 1 : base_index + 57 - r;
        int colour_a = palette_entry(a);
        int colour_b = palette_entry(b);
        // build the tile once for the row
        for (int ty = 0; ty < 8; ty++)
            for (int tx = 0; tx < 8; tx++)
                putpixel(gradient_tile, tx, ty,
                         (gradient_pattern[ty] & (0x80 >> tx)) ? colour_b : colour_a);
        // and copy it across
        for (int t = 0; t < across; t++)
            blit(gradient_tile, draw_target, 0, 0, x0 + 8 * t, y0 + 8 * r, 8, 8);
    }
}

// Label of a slot in a set: an item name for slots 0..19, a button label for 20..39.
static const char* slot_label(int set, int slot)
{
    // An empty string, never null, stands for "no label", so callers need only test the first
    // character.
    if (set < 0 || set >= BUTTON_SET_COUNT || slot < 0)
        return "";
    // Sets from MENU_COUNT up, such as the main screen, have buttons but no items. An item of kind
    // 0 is an unused slot.
    if (slot <= SLOT_ITEM_LAST)
        return set < MENU_COUNT && menus[set].items[slot].kind != 0 ? menus[set].items[slot].name : "";
    if (slot < SLOT_FKEY_FIRST)
        return button_labels[side_button_sets[set][slot - SLOT_SIDE_FIRST]];
    // Two lookups: the set and position give a label number, and that gives the text. Set 1, slot
    // 31 is position 1, label 1, "F2 VIEW".
    if (slot < SLOT_MENU_BAR_FIRST)
        return button_labels[fkey_button_sets[set][slot - SLOT_FKEY_FIRST]];
    return "";
}

// The box and text of a slot at pixel rectangle (x, y, w, h) in state 0 normal, 1 highlighted,
// 2 pressed.
static void slot_face(const LayoutSlot& s, int x, int y, int w, int h, int state, const char* text)
{
    int offset = 0;
    // The text moves one pixel right and down with the pressed box, so it seems to sink with it.
    if (state == 2) {
        pressed_box(x, y, w, h);
        offset = 1;
    } else {
        raised_box(x, y, w, h);
    }
    int colour = colour_table[state == 0 ? s.colour : s.highlight];
    draw_text(x + 2 + offset, y + 3 + offset, colour, text);
}

// Only draws; the hit cells come from register_hit_cells. The empty label test also guards the
// table access below, since slot_label returns an empty string for slots below 0 or from
// SLOT_MENU_BAR_FIRST up.
void draw_slot_button(int set, int slot, int state)
{
    const char* label = slot_label(set, slot);
    if (!*label)
        return;
    const LayoutSlot& s = layout_table[slot];
    // The box starts two pixels late and is two pixels narrower, so its right edge stays on the
    // cell border and a gap separates neighbours.
    slot_face(s, s.column * cell_width + 2, s.row * cell_height, s.width * cell_width - 2,
              cell_height, state, label);
}

// For slots whose text the caller supplies. Unlike draw_slot_button it uses the full slot width
// and marks the hit cells itself; with empty text it neither draws nor marks.
void draw_labelled_slot(int slot, int state, const char* text)
{
    if (slot < 0 || slot >= LAYOUT_SLOTS || !text || !*text)
        return;
    const LayoutSlot& s = layout_table[slot];
    slot_face(s, s.column * cell_width, s.row * cell_height, s.width * cell_width, cell_height,
              state, text);
    mark_cells(s.column, s.row, s.width, s.height, slot);
}

// Draws the side and function-key buttons of a set, with `state` applied to `slot` alone. A slot
// number outside both groups, such as -1, draws them all in the normal state.
int draw_button_set(int set, int slot, int state)
{
    if (set < 0 || set >= BUTTON_SET_COUNT)
        return -1;
    for (int p = 0; p < 10; p++) {
        int s = SLOT_SIDE_FIRST + p;
        if (side_button_sets[set][p])
            draw_slot_button(set, s, s == slot ? state : 0);
    }
    for (int p = 0; p < 10; p++) {
        int s = SLOT_FKEY_FIRST + p;
        if (fkey_button_sets[set][p])
            draw_slot_button(set, s, s == slot ? state : 0);
    }
    return 0;
}

// Makes the items and buttons of a set answer to hits. It adds to the hit map without clearing it,
// so cells of an earlier set remain unless the caller wipes them first.
int register_hit_cells(int set)
{
    if (set < 0 || set >= BUTTON_SET_COUNT)
        return -1;
    if (set < MENU_COUNT) {
        for (int s = 0; s <= SLOT_ITEM_LAST; s++) {
            if (*slot_label(set, s)) {
                const LayoutSlot& l = layout_table[s];
                mark_cells(l.column, l.row, l.width, l.height, s);
            }
        }
    }
    for (int p = 0; p < 10; p++) {
        const int labels[2] = {side_button_sets[set][p], fkey_button_sets[set][p]};
        const int slots[2] = {SLOT_SIDE_FIRST + p, SLOT_FKEY_FIRST + p};
        for (int k = 0; k < 2; k++) {
            if (!labels[k])
                continue;
            LayoutSlot& l = layout_table[slots[k]];
            // The key follows the label, not the position. Slot 35 starts with 320, but LIST shows
            // "DELETE" there and so it sends 339. Positions without a label keep the key they had.
            l.key = button_keys[labels[k]];
            mark_cells(l.column, l.row, l.width, l.height, slots[k]);
        }
    }
    return 0;
}

void draw_title_bar()
{
    use_builtin_font(1);
    raised_box(1, 1, screen_w - 2, cell_height - 1);
    if (draw_target)
        rect(draw_target, 0, 0, screen_w - 1, cell_height, makecol(50, 50, 50));
    // Centres the text in 16 pixels; an eight-pixel font gives 4, the value also used when there
    // is no draw target.
    int y = draw_target ? (16 - text_height(current_font())) / 2 : 4;
    draw_text(4, y, makecol(250, 100, 100), title_text);
    // These are the two cells beneath the box drawn below. Clearing the hit map removes them, and
    // the title bar must then be drawn again for the close box to respond.
    hit_map[0][77] = SLOT_CLOSE_BOX;
    hit_map[0][78] = SLOT_CLOSE_BOX;
    raised_box(77 * cell_width + 2, 2, 2 * cell_width - 4, cell_height - 4);
}

// Also sets current_menu, which open_window, repaint_window and draw_status_line read, so call it
// before opening a menu's window. A negative value means no menu is open.
void draw_menu_bar(int open_menu)
{
    current_menu = open_menu;
    select_font(FONT_TITLE);
    int y = 2 * cell_height;
    for (int e = 0; e < MENU_BAR_ENTRIES; e++) {
        const MenuBarEntry& m = menu_bar[e];
        if (!m.label[0])
            continue;
        int x = m.column * cell_width;
        int w = m.width * cell_width + 6;
        raised_box(x, y, w, cell_height);
        if (e == open_menu)
            fill_rect(x + 1, y + 2, x + w - 2, y + cell_height - 4, window_table[WINDOW_MENU].fill_colour);
        draw_text(x + 2, y + 3, colour_table[m.colour], m.label);
        // Drawn over the first character of the label, so hot_letter has to match that character.
        const char hot[2] = {m.hot_letter, 0};
        draw_text(x + 2, y + 3, colour_table[m.hot_colour], hot);
        mark_cells(m.column, 2, m.width, 1, SLOT_MENU_BAR_FIRST + e);
    }
    select_font(FONT_INTERFACE);
    // With no menu open, slots 31 to 36 get back their default keys, 316 to 321, because the last
    // menu may have left others there.
    if (open_menu < 0) {
        for (int s = 31; s <= 36; s++)
            layout_table[s].key = fkey_slots[s - SLOT_FKEY_FIRST][2];
    }
}

// One black field of the status line from cell column c1 to c2, with its text.
static void status_field(int c1, int c2, int colour, const char* text)
{
    // The field is cleared down to the text's last row, within the status row.
    const int bottom = std::min(2 * cell_height - 1, std::max(2 * cell_height - 2,
                                                              cell_height + 6 + current_text_height() - 1));
    fill_rect(c1 * cell_width, cell_height + 4, c2 * cell_width, bottom, colour_table[P_STATUS_BACK]);
    draw_text(c1 * cell_width + 2, cell_height + 6, colour, text);
}

// Fields are drawn from left to right, so each one clears its own area over any text that ran in
// from the left.
void draw_status_line()
{
    char text[96];
    if (status_message[0])
        status_field(1, 15, colour_table[P_STATUS_MESSAGE], status_message);
    char name[STRING_BYTES + 1];
    std::snprintf(name, sizeof name, "%s", S(S_PROJECT_NAME));  // may be unterminated after a bad load
    status_field(15, 30, colour_table[P_STATUS_PROJECT], name);
    std::snprintf(text, sizeof text, "%3d Objects defined. ",
                  static_cast<int>(objects.object_count));
    status_field(30, 50, colour_table[P_STATUS_PROJECT], text);

    int row = current_row();
    char object_name[OBJECT_NAME_BYTES + 1] = "empty";
    int kind = row_name(row, object_name);
    // Guarantees a terminating NUL whatever row_name stored; the array has one byte spare for it.
    object_name[OBJECT_NAME_BYTES] = 0;
    if (kind < 0)
        kind = -1;
    // Must be worked out before `kind` is replaced below, or an empty row would take the highlight
    // colour of the open menu.
    int colour = colour_table[kind == current_menu ? P_LABEL_HIGHLIGHT : P_WINDOW_FILL];
    // An empty row borrows the open menu's kind, so the line still shows a frame range.
    if (kind == -1)
        kind = current_menu;
    if (kind >= 0 && kind < MENU_COUNT) {
        std::snprintf(text, sizeof text, "FR: %d-%d, OBJ %d, %s",
                      static_cast<int>(params.frame_ranges[kind].start),
                      static_cast<int>(params.frame_ranges[kind].end), row + 1, object_name);
    } else {
        // an empty row with no menu open has no frame range to show
        std::snprintf(text, sizeof text, "FR: -, OBJ %d, %s", row + 1, object_name);
    }
    status_field(50, 78, colour, text);
}

int layout_key_code(int hit)
{
    if (hit < 0 || hit >= LAYOUT_SLOTS)
        return 0;
    return layout_table[hit].key;
}

// Consistency check that changes nothing: it returns the number of broken rules, 0 when the window
// state and the hit map agree with them.
int check_windows_state()
{
    int broken = 0;
    if (current_window < -1 || current_window >= WINDOW_COUNT)
        broken++;
    else if (current_window >= 0 && !window_open[current_window])
        broken++;
    // the chain of previous windows from the innermost visits every open window exactly once
    int seen = 0, steps = 0;
    // The step limit ends the walk if the links form a loop. It then counts WINDOW_COUNT + 1
    // visits, more than can be open, and the comparison below reports it.
    for (int n = current_window; n >= 0 && n < WINDOW_COUNT && steps <= WINDOW_COUNT; steps++) {
        if (!window_open[n])
            broken++;
        seen++;
        n = window_table[n].previous_window;
    }
    int open_count = 0;
    for (bool o : window_open)
        open_count += o ? 1 : 0;
    if (seen != open_count)
        broken++;
    // The outermost window hands back the origin it found, which setup_windows set to 0, 0.
    if (current_window < 0 && (window_origin.x != 0 || window_origin.y != 0))
        broken++;
    for (int r = 0; r < HIT_ROWS; r++)
        for (int c = 0; c < HIT_COLUMNS; c++)
            if (hit_map[r][c] < -1 || hit_map[r][c] >= LAYOUT_SLOTS)
                broken++;
    return broken;
}
