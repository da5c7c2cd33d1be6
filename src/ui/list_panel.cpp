// list_panel.cpp -- the only file that draws the side panel: the five pick lists with their pages,
// row letters and marks, the notes file, the picture-file list, and the colour grid.
#include "ui/list_panel.h"

#include <algorithm>
#include <allegro.h>
#include <cstdarg>
#include <cstdio>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <string>
#include <sys/stat.h>

#include "model/mapfile.h"
#include "model/objects.h"
#include "model/params.h"
#include "platform/files.h"
#include "platform/whole_file.h"
#include "ui/draw.h"
#include "ui/input.h"
#include "ui/msgbox.h"
#include "ui/windows.h"


const char row_letters[] = "abcdefghijklmnopqrstuvwxyz1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ";
static_assert(sizeof row_letters - 1 == 62, "one letter for each of 62 rows");

// Byte positions of the two marks of a panel line.
constexpr int MARK_SELECTED = 78;   // 'A' on the entry currently chosen
constexpr int MARK_MAP = 79;        // 'F' full-globe planet map, 'H' half map
constexpr int TEXT_BYTES = 78;      // text of a line, NUL included

// Panel colours (palette indexes).
constexpr int P_PANEL_FILL = 8;
constexpr int P_PANEL_OUTLINE = 7;
constexpr int P_LINE_TEXT = 1;
constexpr int P_FULL_MAP = 15;
constexpr int P_SELECTED = 10;

// LIST FONT (I19) entry used when the value lies outside the font table.
constexpr int DEFAULT_LIST_FONT = 1;

static const char NOTES_FILE[] = "notes.txt";

// A panel header: a text longer than the line is cut at the line's end, as the panel shows it.
[[gnu::format(printf, 2, 3)]] static void format_header(char* header, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vsnprintf(header, TEXT_BYTES, format, args);
    va_end(args);
}


// ---- the map directory as the two map lists see it ------------------------------------------

// Planets listed: the listed planet count of the map file.
static int planet_list_count()
{
    return std::clamp(planet_map_count, 0, MAP_ENTRIES_MAX);
}

// Rings as the pages count them: the file's own ring count, within the 48-entry ring table.
static int ring_paging_count()
{
    return std::clamp(map_directory.ring_count, 0, MAP_ENTRIES_MAX);
}

// ---- geometry ------------------------------------------------------------------------------

static void select_list_font()
{
    const int choice = params.int_params[I_LIST_FONT];
    const int n = choice >= 0 && choice < LIST_FONT_COUNT ? choice : DEFAULT_LIST_FONT;
    select_font(list_font_table[n].font_index);
}

static int list_text_height()
{
    FONT* f = current_font();
    return f ? text_height(f) : 8;
}

int list_rows_per_page()
{
    const int rows = cell_height * 21 / (list_text_height() + 4);
    return std::clamp(rows, 1, PANEL_MAX_ROWS);
}

// ---- one list ------------------------------------------------------------------------------

static int list_total(int list)
{
    switch (list) {
    case LIST_PROJECTS: return std::clamp(project_file_count, 0, FILE_LIST_ENTRIES);
    case LIST_PLANETS: return planet_list_count();
    case LIST_RINGS: return ring_paging_count();
    case LIST_IMAGES: return std::clamp(image_file_count, 0, FILE_LIST_ENTRIES);
    case LIST_OBJECTS: return std::clamp(static_cast<int>(objects.object_count), 0, OBJECT_SLOTS);
    }
    return 0;
}

static void copy_string_param(int n, const char* text)
{
    memset(params.string_params[n], 0, STRING_BYTES);
    memcpy(params.string_params[n], text, strnlen(text, STRING_BYTES - 1));
}

static void pick_entry(int list, int entry)
{
    switch (list) {
    case LIST_PROJECTS:
        picked_project = entry;
        copy_string_param(0, project_files[entry]);
        break;
    case LIST_PLANETS:
        params.int_params[I_PLANET_NUMBER] = entry;
        break;
    case LIST_RINGS:
        params.int_params[I_RING_NUMBER] = entry;
        break;
    case LIST_IMAGES:
        picked_image = entry;
        copy_string_param(2, image_files[entry]);
        break;
    case LIST_OBJECTS:
        objects.current_object = entry;
        break;
    }
}

// New first row after a paging key, for a list of `total` entries shown `rows` at a time.
static int page_first_row(int first, int key_code, int total, int rows)
{
    if (key_code == KEY_CODE_PGDN)
        first += rows;
    else if (key_code == KEY_CODE_PGUP)
        first -= rows;
    else if (key_code == KEY_CODE_HOME)
        first = 0;
    else if (key_code == KEY_CODE_END)
        first = -1;
    if (total <= 0)
        return 0;
    if (first < 0) {
        // The start of the last page.
        first = total / rows * rows;
        if (total % rows == 0)
            first -= rows;
    }
    if (first >= total)
        first = 0;
    return first;
}

// Fills header, title and entry lines of the page; returns the number of entry lines.
static int fill_lines(int list, int first, int shown, int total, int rows)
{
    const int page = first / rows + 1;
    const int pages = std::max(1, (total + rows - 1) / rows);
    char* header = panel_lines[0];
    char* title = panel_lines[1];
    int lines = shown;

    switch (list) {
    case LIST_PROJECTS:
        format_header(header, "PROJECT Config. Files (%d on file) Page %d/%d ", total, page, pages);
        snprintf(title, TEXT_BYTES, "Filename");
        for (int i = 0; i < shown; ++i) {
            const int e = first + i;
            snprintf(panel_lines[2 + i], TEXT_BYTES, "%-3d %s", e, project_files[e]);
            if (e == picked_project)
                panel_lines[2 + i][MARK_SELECTED] = 'A';
        }
        break;
    case LIST_PLANETS:
        format_header(header, "PLANETS in %.20s file (%d on file) Page %d/%d ", map_file_name, total,
                      page, pages);
        snprintf(title, TEXT_BYTES, "Planet  ( Full map WHITE, Half map BLUE )");
        for (int i = 0; i < shown; ++i) {
            const int e = first + i;
            snprintf(panel_lines[2 + i], TEXT_BYTES, "%-3d:  %s", e, map_directory_name(e));
            panel_lines[2 + i][MARK_MAP] = map_directory_full(e) ? 'F' : 'H';
            if (e == params.int_params[I_PLANET_NUMBER])
                panel_lines[2 + i][MARK_SELECTED] = 'A';
        }
        break;
    case LIST_RINGS: {
        // The header and the lines count the rings the map scan finds; paging uses the file's
        // own ring count.
        const int rings = std::clamp(build_ring_table(), 0, FILE_LIST_ENTRIES);
        format_header(header, "RINGS in %.20s file (%d on file) Page %d/%d ", map_file_name, rings,
                      page, pages);
        snprintf(title, TEXT_BYTES, "Ring Images");
        lines = std::clamp(rings - first, 0, shown);
        for (int i = 0; i < lines; ++i) {
            const int r = first + i;
            const int e = map_directory_ring_entry(r);
            snprintf(panel_lines[2 + i], TEXT_BYTES, "%-3d:  %s", r, e >= 0 ? map_directory_name(e) : "");
            if (r == params.int_params[I_RING_NUMBER])
                panel_lines[2 + i][MARK_SELECTED] = 'A';
        }
        break;
    }
    case LIST_IMAGES:
        format_header(header, "Image files and bitmaps (%d on file) Page %d/%d ", total, page,
                      pages);
        snprintf(title, TEXT_BYTES, "No. Filename");
        for (int i = 0; i < shown; ++i) {
            const int e = first + i;
            snprintf(panel_lines[2 + i], TEXT_BYTES, "%-3d %s", e, image_files[e]);
            if (e == picked_image)
                panel_lines[2 + i][MARK_SELECTED] = 'A';
        }
        break;
    case LIST_OBJECTS: {
        // Every row of the page is shown; rows past the last object read "empty".
        const int selected = std::max(0, static_cast<int>(objects.current_object));
        lines = rows;
        for (int i = 0; i < rows; ++i) {
            const int row = first + i;
            char name[OBJECT_NAME_BYTES + 1] = "empty";
            if (row < OBJECT_SLOTS) {
                row_name(row, name);
                name[OBJECT_NAME_BYTES] = '\0';
            }
            snprintf(panel_lines[2 + i], TEXT_BYTES, "%-3d %s", row + 1, name);
            if (row == selected)
                panel_lines[2 + i][MARK_SELECTED] = 'A';
        }
        format_header(header, "Project OBJECT List (%d defined) Page %d/%d ", total, page, pages);
        snprintf(title, TEXT_BYTES, "Object Name");
        break;
    }
    }
    return lines;
}

// Appends the page drawn (header, title, entry rows) to the notes file, lines ended by CR LF.
// The notes written before and the page go into a new copy that replaces the file only once it is
// whole (write_whole_file), so a full disk keeps the notes as they were, never an empty file.
static void append_notes(int entry_lines)
{
    std::string page = "\r\n";
    page += title_text;
    page += "\r\n";
    for (int i = 0; i < entry_lines + 2; ++i) {
        page += panel_lines[i];
        page += "\r\n";
    }
    page += "\r\n\r\n";
    const int rc = write_whole_file(NOTES_FILE, [&page](const char* temp) {
        FILE* out = fopen(temp, "wb");
        if (!out)
            return -1;
        bool ok = true;
        if (FILE* in = fopen(NOTES_FILE, "rb")) {
            struct stat st;
            if (fstat(fileno(in), &st) == 0 && S_ISREG(st.st_mode))
                fchmod(fileno(out), st.st_mode & 07777);   // who may read the notes stays the same
            char buffer[1 << 14];
            size_t n;
            while (ok && (n = fread(buffer, 1, sizeof buffer, in)) > 0)
                ok = fwrite(buffer, 1, n, out) == n;
            ok = ok && !ferror(in);
            fclose(in);
        } else if (errno != ENOENT) {
            ok = false;   // notes that are there but cannot be read are not dropped
        }
        ok = ok && fwrite(page.data(), 1, page.size(), out) == page.size();
        ok = fclose(out) == 0 && ok;
        return ok ? 0 : -1;
    });
    if (rc != 0)
        error_box("Unable to save notes.txt");
}

int list_panel(int list, int key_code)
{
    if (list < 0 || list >= LIST_COUNT)
        return 0;
    const int cw = cell_width;
    const int ch = cell_height;

    select_list_font();
    const int th = list_text_height();
    const int rows = list_rows_per_page();
    memset(panel_lines, 0, sizeof panel_lines);
    std::fill(std::begin(list_row_keys), std::end(list_row_keys), -1);

    // Paging.
    const int total = list_total(list);
    const int first = page_first_row(first_row[list], key_code, total, rows);
    first_row[list] = first;

    // The panel box.
    fill_rect(25 * cw - 1, 4 * ch - 4, 79 * cw, 26 * ch + 10, colour_table[P_PANEL_FILL]);
    rect(draw_target, 25 * cw - 1, 4 * ch - 4, 79 * cw, 26 * ch + 10, colour_table[P_PANEL_OUTLINE]);

    // Picking: a row letter of an entry shown on this page.
    const int shown = std::clamp(total - first, 0, rows);
    int picked = 0;
    for (int i = 0; i < shown; ++i) {
        if (key_code == row_letters[i]) {
            pick_entry(list, first + i);
            picked = 1;
            break;
        }
    }

    // The lines of the page, drawn after picking so that the selected mark follows the pick.
    const int entry_lines = fill_lines(list, first, shown, total, rows);
    const int spacing = th + 4;
    for (int i = 0; i < entry_lines + 2; ++i) {
        const int y = 4 * ch + i * spacing;
        const char* line = panel_lines[i];
        int colour = P_LINE_TEXT;
        if (line[MARK_MAP] == 'F')
            colour = P_FULL_MAP;
        if (line[MARK_SELECTED])
            colour = P_SELECTED;
        if (i >= 2) {
            raised_box(25 * cw, y, 2 * cw - 2, th + 3);
            const int row = i - 2;
            if (row < static_cast<int>(std::size(list_row_keys)))
                list_row_keys[row] = row_letters[row];
        }
        draw_text(27 * cw, y, colour_table[colour], line);
    }
    list_top = 4 * ch + 2 * spacing;
    list_row_height = spacing;

    if (key_code == KEY_CODE_F9)
        append_notes(entry_lines);

    select_font(FONT_INTERFACE);
    return picked;
}

// ---- the picture-file list -----------------------------------------------------------------

int rescan_image_files()
{
    // The kinds of picture the picture reader takes, the program's own kinds first.
    static const char* const patterns[] = {"*.TGA", "*.BMP", "*.PCX", "*.PNG", "*.JPG", "*.JPEG"};
    static_assert(std::size(patterns) == 6, "TGA, BMP, PCX, then PNG and JPEG");
    image_file_count = 0;
    for (const char* pattern : patterns) {
        char search[STRING_BYTES + 8];
        if (params.toggles[T_PATH_ENABLE])
            snprintf(search, sizeof search, "%.*s%s", STRING_BYTES - 1,
                     params.string_params[S_BITMAP_PATH], pattern);
        else
            snprintf(search, sizeof search, "%s", pattern);
        image_file_count = scan_files(image_file_count, search);
    }
    return image_file_count;
}

// ---- the colour grid -----------------------------------------------------------------------

static int colour_of_index(int c)
{
    // A colour index typed within its limits is 0-255; one read from a file may be anything.
    return colour_table[std::clamp(c, 0, 255)];
}

void colour_grid()
{
    const int cw = cell_width;
    const int ch = cell_height;
    const int menu = current_menu;
    const int32_t* ip = params.int_params;
    const int first = menu == MENU_COMET ? ip[I_COMET_MID_COLOUR] : ip[I_SKY_COLOUR_ONE];
    const int second = menu == MENU_COMET ? ip[I_COMET_EDGE_COLOUR] : ip[I_SKY_COLOUR_TWO];
    const int x0 = 25 * cw;
    const int top = (menu == MENU_COMET ? 5 : 4) * ch + 3;
    const int previous_font = ui_font_index;

    // The two swatches: first colour framed in P10, second in P15.
    fill_rect(x0, top, x0 + ch, top + ch - 4, colour_table[10]);
    fill_rect(x0 + 2, top + 2, x0 + ch - 2, top + ch - 6, colour_of_index(first));
    fill_rect(x0, top + ch, x0 + ch, top + 2 * ch - 4, colour_table[15]);
    fill_rect(x0 + 2, top + ch + 2, x0 + ch - 2, top + 2 * ch - 6, colour_of_index(second));

    // Column numbers and row labels.
    select_font(0);
    char label[8];
    for (int i = 0; i < 16; ++i) {
        snprintf(label, sizeof label, "%d", i);
        draw_text(28 * cw + i * ch, 120, colour_table[7], label);
    }
    for (int j = 0; j < 16; ++j) {
        snprintf(label, sizeof label, "%3d", j * 16);
        draw_text(x0, (j + 8) * ch + 4, colour_table[7], label);
    }

    // The 256 cells, each framed: P10 for the first colour, P15 for the second, P20 otherwise.
    for (int c = 0; c < 256; ++c) {
        const int x = (2 * (c % 16) + 28) * cw;
        const int y = (c / 16 + 8) * ch;
        const int frame = c == first ? 10 : c == second ? 15 : 20;
        fill_rect(x + 1, y, x + 2 * cw - 2, y + ch - 2, colour_table[frame]);
        fill_rect(x + 2, y + 1, x + 2 * cw - 3, y + ch - 3, colour_table[c]);
    }

    select_font(previous_font);
}

// ---- invariants ----------------------------------------------------------------------------

int check_list_panel_state()
{
    int broken = 0;
    broken += project_file_count < 0 || project_file_count > FILE_LIST_ENTRIES;
    broken += image_file_count < 0 || image_file_count > FILE_LIST_ENTRIES;
    for (int i = 0; i < FILE_LIST_ENTRIES; ++i) {
        broken += memchr(project_files[i], 0, FILE_NAME_BYTES) == nullptr;
        broken += memchr(image_files[i], 0, FILE_NAME_BYTES) == nullptr;
    }
    for (int i = 0; i < PANEL_LINES; ++i)
        broken += memchr(panel_lines[i], 0, TEXT_BYTES) == nullptr;
    // A first row may lie past a list that has shrunk since it was drawn: the next drawing
    // starts that list over.  It is never negative.
    for (int l = 0; l < LIST_COUNT; ++l)
        broken += first_row[l] < 0;
    return broken;
}

// ---- the directory scans -------------------------------------------------------------------

// Appends the names matching `pattern` to a file list from entry `start`; a name too long for an
// entry names no file the program could open again and is left out.
static int append_matches(char (*list)[FILE_NAME_BYTES], int start, const char* pattern)
{
    int count = start < 0 ? 0 : start > FILE_LIST_ENTRIES ? FILE_LIST_ENTRIES : start;
    if (count >= FILE_LIST_ENTRIES)
        return count;
    for (const std::string& name : find_files(pattern)) {
        if (count >= FILE_LIST_ENTRIES)
            break;
        if (name.size() >= FILE_NAME_BYTES)
            continue;
        memset(list[count], 0, FILE_NAME_BYTES);
        memcpy(list[count], name.c_str(), name.size());
        ++count;
    }
    return count;
}

int scan_project_files()
{
    project_file_count = append_matches(project_files, 0, "*.CFG");
    return project_file_count;
}

int scan_files(int start, const char* pattern)
{
    return append_matches(image_files, start, pattern ? pattern : "");
}
