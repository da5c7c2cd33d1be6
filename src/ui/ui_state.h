// ui_state.h -- the interface's state in one record, `ui`, beside the scene context (model/scene.h):
// the screen and its drawing (cell size, palette, fonts), the windows and their hit cells, the
// open menu and its highlighted item, the file lists of the list panel, and the loaded help file.
//
// Each part is owned by the file its header names; the names the code uses (`window_table`,
// `current_menu`, ...) are references bound to their place here, declared in those headers.  What
// a file keeps for itself alone (the pixels saved under windows, say) stays static in that file.
#pragma once

#include <cstdint>

#include "ui/draw.h"
#include "ui/help.h"
#include "ui/input.h"
#include "ui/list_panel.h"
#include "ui/menu.h"
#include "ui/windows.h"

// The draw target, cell size, palette and fonts (ui/draw.cpp).
struct UiScreen {
    BITMAP* draw_target = nullptr;   // where all interface and preview drawing goes
    int cell_width = 8;   // 8, 10 or 12 pixels
    int cell_height = 16;   // 16, 20 or 24 pixels
    int screen_w = 0;   // width of the draw target in pixels
    int screen_h = 0;   // height of the draw target in pixels
    PALETTE ui_palette{};   // the interface palette, components 0..63
    int colour_table[COLOUR_TABLE_SIZE]{};   // screen value of palette entry i; [256] = mask colour
    DATAFILE* resource_data = nullptr;   // the loaded resource file
    FONT* default_font = nullptr;   // the library's built-in font
    int ui_font_index = FONT_INTERFACE;   // index of the font selected last
};

// The windows, their hit cells and the list rows (ui/windows.cpp).
struct UiWindows {
    int hit_map[HIT_ROWS][HIT_COLUMNS]{};   // hit code per cell, -1 = none
    int current_window = -1;   // innermost open window, -1 = none
    ScreenPoint window_origin = {0, 0};   // pixel top-left of current_window
    char title_text[64] = "";   // version_banner, two blanks, notice_line
    char status_message[64] = "";   // empty = not shown
    int list_row_keys[LIST_ROW_KEYS]{};   // KeyCode per list panel row
    int list_top = 0;   // pixel y where the list panel's rows start
    int list_row_height = 16;   // pixel height of one list row
    WindowRecord window_table[WINDOW_COUNT]{};   // the five windows
    LayoutSlot layout_table[LAYOUT_SLOTS]{};   // hit slots of the screen
};

// The open menu and its items (ui/menu.cpp; the menu bar in ui/windows.cpp opens and closes it).
struct UiMenu {
    int current_menu = -1;   // open menu, -1 = none
    int current_item = 0;   // highlighted item of the open menu
    int remembered_item[MENU_COUNT]{};   // slot highlighted when each menu was last left
    int item_count = 0;   // items the last draw_menu drew
};

// The list panel's file lists and page (ui/list_panel.cpp).
struct UiLists {
    char project_files[FILE_LIST_ENTRIES][FILE_NAME_BYTES]{};   // "*.CFG" names
    int project_file_count = 0;   // names in project_files
    char image_files[FILE_LIST_ENTRIES][FILE_NAME_BYTES]{};   // picture names
    int image_file_count = 0;   // names in image_files
    int picked_project = 0;   // last project file picked
    int picked_image = 0;   // last image file picked
    int first_row[LIST_COUNT]{};   // entry on the first row of each list's page
    char panel_lines[PANEL_LINES][PANEL_LINE_BYTES]{};   // the lines of the page drawn last
};

// The loaded help file (ui/help.cpp).
struct UiHelp {
    bool help_loaded = false;   // true only when the whole file was read and checked
    int help_topic_count = 0;   // N of the loaded file
    int help_title_size = 0;   // H of the loaded file
    int help_text_size = 0;   // L of the loaded file
    int16_t help_context[HELP_MAX_TOPICS]{};   // topic per context menu x 20 + slot
    HelpTopic help_topics[HELP_MAX_TOPICS]{};   // topic records
    char* help_titles = nullptr;   // title block
    char* help_text = nullptr;   // text block, unscrambled
    int help_empty_slots = 0;   // empty link positions of the topic being drawn
    int help_topic_shown = 0;   // topic drawn last by show_topic
};

// The keyboard and mouse (ui/input.cpp).
struct UiInput {
    bool mouse_present = false;   // true when the mouse driver installed
    int key_throttle = 0;         // polls during which a held key's repeat is still dropped
};

struct InterfaceState {
    UiScreen screen;
    UiWindows windows;
    UiMenu menu;
    UiLists lists;
    UiHelp help;
    UiInput input;
};

extern InterfaceState ui;
