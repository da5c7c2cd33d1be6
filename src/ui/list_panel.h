// list_panel.h -- the side panel listing project files, pictures, planets, rings and objects, and
// the colour grid of the SKY and COMET menus.
#pragma once

// List numbers: the panel of menus 0 FILE, 2 PLANET, 3 RING, 5 BITMAP and 6 LIST.
enum ListNumber : int {
    LIST_PROJECTS = 0,
    LIST_PLANETS = 1,
    LIST_RINGS = 2,
    LIST_IMAGES = 3,
    LIST_OBJECTS = 4,
};
constexpr int LIST_COUNT = 5;

constexpr int FILE_LIST_ENTRIES = 48;   // names a file list holds
constexpr int FILE_NAME_BYTES = 64;     // bytes of one listed name, NUL included
constexpr int PANEL_LINES = 64;         // header, title and up to 60 entry rows
constexpr int PANEL_LINE_BYTES = 80;    // text in bytes 0-77, selected mark 78, map mark 79
constexpr int PANEL_MAX_ROWS = 60;      // most entry rows one page shows

extern char (&project_files)[FILE_LIST_ENTRIES][FILE_NAME_BYTES];  // "*.CFG" names; filled by scan_project_files
extern int& project_file_count;                                 // names in project_files
extern char (&image_files)[FILE_LIST_ENTRIES][FILE_NAME_BYTES];    // picture names; filled by rescan_image_files
extern int& image_file_count;                                   // names in image_files
extern int& picked_project;                                     // last project file picked; set by list_panel
extern int& picked_image;                                       // last image file picked; set by list_panel
extern int (&first_row)[LIST_COUNT];                              // entry on the first row of each list's page
extern char (&panel_lines)[PANEL_LINES][PANEL_LINE_BYTES];        // the lines of the page drawn last

// Row keys: the letter that picks row i of a page.
extern const char row_letters[];

// Handles one key (0 = none) for list `list` and redraws the panel; 1 when a row was picked.
int list_panel(int list, int key);
int rescan_image_files();
// Refills the project-file list from "*.CFG" in the working directory; returns the count.
int scan_project_files();
// Appends the names matching `pattern` to the image-file list from entry `start`; the new count.
int scan_files(int start, const char* pattern);
void colour_grid();

// Walks the panel's tables: counts within 0..48, every listed name and line terminated, no first
// row negative.  Returns the number of broken invariants.
int check_list_panel_state();

// Entry rows of one page in the current list font: cell height x 21 / (font height + 4), 1 to 60.
int list_rows_per_page();
