// ui_state.cpp -- the interface's record, and the names of its parts bound to their places in it.
#include "ui/ui_state.h"

// Holds the interface's whole state in one static record and gives its parts short names, each a
// reference to a member. A write through a name and a write through `ui` therefore reach the same
// storage, and nothing has to be copied between them. The bindings need no run-time step, so other
// files' static initialisers can already use the names.
InterfaceState ui;

int (&hit_map)[HIT_ROWS][HIT_COLUMNS] = ui.windows.hit_map;
int& current_window = ui.windows.current_window;
ScreenPoint& window_origin = ui.windows.window_origin;
// Being a reference to an array, not a pointer, it keeps its bound: sizeof title_text is 64.
char (&title_text)[64] = ui.windows.title_text;
char (&status_message)[64] = ui.windows.status_message;
int (&list_row_keys)[LIST_ROW_KEYS] = ui.windows.list_row_keys;
int& list_top = ui.windows.list_top;
int& list_row_height = ui.windows.list_row_height;
WindowRecord (&window_table)[WINDOW_COUNT] = ui.windows.window_table;
// Changes here are seen by all users of the table, so draw_okay_button restores the slot's column
// after drawing.
LayoutSlot (&layout_table)[LAYOUT_SLOTS] = ui.windows.layout_table;
// Starts at -1, so it must not index remembered_item until a menu is open.
int& current_menu = ui.menu.current_menu;
int& current_item = ui.menu.current_item;
int (&remembered_item)[MENU_COUNT] = ui.menu.remembered_item;
int& item_count = ui.menu.item_count;
// Refers to the pointer itself, so assigning a bitmap retargets `ui.screen` too.
BITMAP*& draw_target = ui.screen.draw_target;
int& cell_width = ui.screen.cell_width;
int& cell_height = ui.screen.cell_height;
int& screen_w = ui.screen.screen_w;
int& screen_h = ui.screen.screen_h;
PALETTE& ui_palette = ui.screen.ui_palette;
int (&colour_table)[COLOUR_TABLE_SIZE] = ui.screen.colour_table;
DATAFILE*& resource_data = ui.screen.resource_data;
FONT*& default_font = ui.screen.default_font;
int& ui_font_index = ui.screen.ui_font_index;
char (&project_files)[FILE_LIST_ENTRIES][FILE_NAME_BYTES] = ui.lists.project_files;
int& project_file_count = ui.lists.project_file_count;
char (&image_files)[FILE_LIST_ENTRIES][FILE_NAME_BYTES] = ui.lists.image_files;
int& image_file_count = ui.lists.image_file_count;
int& picked_project = ui.lists.picked_project;
int& picked_image = ui.lists.picked_image;
int (&first_row)[LIST_COUNT] = ui.lists.first_row;
char (&panel_lines)[PANEL_LINES][PANEL_LINE_BYTES] = ui.lists.panel_lines;
bool& help_loaded = ui.help.help_loaded;
int& help_topic_count = ui.help.help_topic_count;
int& help_title_size = ui.help.help_title_size;
int& help_text_size = ui.help.help_text_size;
// Menu 2, slot 3 is entry 2 x 20 + 3 = 43.
int16_t (&help_context)[HELP_MAX_TOPICS] = ui.help.help_context;
HelpTopic (&help_topics)[HELP_MAX_TOPICS] = ui.help.help_topics;
char*& help_titles = ui.help.help_titles;
char*& help_text = ui.help.help_text;
int& help_empty_slots = ui.help.help_empty_slots;
int& help_topic_shown = ui.help.help_topic_shown;
bool& mouse_present = ui.input.mouse_present;
int& key_throttle = ui.input.key_throttle;
