// menu.cpp -- the menu driver: the only loop that runs while a menu is open.  It draws the open
// menu with its values, moves the highlight, carries out Enter on every item kind, switches menus
// on their hot keys, and hands list keys to the side panel.
#include "ui/menu.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "engine/frame.h"
#include "engine/object_kinds.h"
#include "model/objects.h"
#include "model/params.h"
#include "model/project.h"
#include "ui/project_load.h"
#include "ui/draw.h"
#include "ui/help.h"
#include "ui/input.h"
#include "ui/list_panel.h"
#include "ui/msgbox.h"
#include "ui/value_entry.h"
#include "ui/windows.h"


// Menu item slots sit in cell column 1, 12 cells wide, from row 4 down; values start right of them.
constexpr int ITEM_FIRST_ROW = 4;
constexpr int VALUE_COLUMN = 13;

// Object key codes of a menu (menu_object_keys): 1 F2 previews, 2 F4 stores, 3 Insert adds,
// 4 Delete removes.
constexpr int OBJECT_KEY_PREVIEW = 1;
constexpr int OBJECT_KEY_STORE = 2;
constexpr int OBJECT_KEY_INSERT = 3;
constexpr int OBJECT_KEY_DELETE = 4;

// The side panel's list of the menus that edit no object kind, -1 for none; a kind's menu shows
// the panel of its kind (object_kinds).
static const int menu_list[] = {LIST_PROJECTS, -1, -1, -1, -1, -1, LIST_OBJECTS, -1};
static_assert(std::size(menu_list) == MENU_COUNT, "one list number per menu");

// The list each kind's panel shows; -1 for the colour grid.
static const int panel_list[] = {-1, LIST_PLANETS, LIST_RINGS, LIST_IMAGES};
static_assert(std::size(panel_list) == PANEL_PICTURE_LIST + 1, "one list number per side panel");

// The kind edited in menu m, or null.
static const ObjectKindInfo* kind_of_menu(int m)
{
    for (const ObjectKindInfo& k : object_kinds)
        if (k.name && k.menu == m)
            return &k;
    return nullptr;
}

// The list shown beside menu m, or -1 for none.
static int side_list(int m)
{
    if (const ObjectKindInfo* k = kind_of_menu(m))
        return panel_list[k->panel];
    return menu_list[m];
}

struct MenuDriverState {
    int drawn_item;     // slot highlighted by the last draw_menu; -1 forces a redraw (run_menu)
    bool pressed_look;  // draw the highlight pressed: set while redrawing after the highlight moved
};

static MenuDriverState driver{-1, false};

static bool valid_menu(int m)
{
    return m >= 0 && m < MENU_COUNT;
}

// ---- drawing -------------------------------------------------------------------------------

// Copies at most `bytes` bytes of a table or file text, always terminated.
static void copy_text(char* out, int out_size, const char* text, int bytes)
{
    snprintf(out, static_cast<size_t>(out_size), "%.*s", bytes, text);
}

static void draw_item_value(const MenuItem& item, int row)
{
    const int c = VALUE_COLUMN;
    const int x = c * cell_width;
    const int y = row * cell_height;
    const int p = item.param_index;

    if (item.kind == ITEM_VALUE) {
        switch (item.value_type) {
        case VALUE_REAL:
            if (p >= 0 && p < REAL_PARAM_COUNT)
                show_real(row, c, params.real_params[p]);
            break;
        case VALUE_INT:
            if (p >= 0 && p < INT_PARAM_COUNT)
                show_integer(row, c, params.int_params[p]);
            break;
        case VALUE_STRING:
            if (p >= 0 && p < STRING_PARAM_COUNT) {
                char text[STRING_BYTES + 1];
                copy_text(text, sizeof text, params.string_params[p], STRING_BYTES);
                show_field(row, c, text, params.string_max_len[p]);
            }
            break;
        case VALUE_FRAME:
            if (valid_menu(current_menu))
                show_integer(row, c, p == 21 ? params.frame_ranges[current_menu].start
                                             : params.frame_ranges[current_menu].end);
            break;
        default:
            break;
        }
    } else if (item.kind == ITEM_CHOICE) {
        raised_box(x, y + 2, 64, 12);
        if (p >= 0 && p < CHOICE_LIST_COUNT) {
            const ChoiceList& list = params.choice_lists[p];
            // A list read from a file may point past its names; it shows no name until cycled.
            if (list.current >= 0 && list.current < CHOICE_NAME_COUNT && list.current < list.count) {
                char name[CHOICE_NAME_BYTES + 1];
                copy_text(name, sizeof name, list.names[list.current], CHOICE_NAME_BYTES);
                draw_text(x + 4, y + 4, colour_table[2], name);
            }
        }
    } else if (item.kind == ITEM_TOGGLE) {
        const bool on = p >= 0 && p < TOGGLE_COUNT && params.toggles[p] != 0;
        if (on) {
            pressed_box(x + 2, y + 3, 12, 10);
            fill_rect(x + 6, y + 6, x + 10, y + 10, colour_table[2]);
        } else {
            raised_box(x + 2, y + 3, 12, 10);
        }
    }
}

int draw_menu()
{
    const int m = current_menu;
    if (!valid_menu(m))
        return 0;
    select_font(FONT_INTERFACE);

    int count = 0;
    for (int slot = 0; slot < MENU_SLOTS; ++slot) {
        const MenuItem& item = menus[m].items[slot];
        if (item.kind == ITEM_NONE)
            break;
        const int row = ITEM_FIRST_ROW + slot;
        int state = 0;
        if (slot == current_item) {
            // The item help line.
            char help[sizeof item.help + 1];
            copy_text(help, sizeof help, item.help, static_cast<int>(sizeof item.help));
            fill_rect(cell_width - 2, 29 * cell_height, cell_width + 294, 29 * cell_height + 12, colour_table[8]);
            draw_text(cell_width, 29 * cell_height + 3, colour_table[1], help);
            state = driver.pressed_look ? 2 : 1;
        }
        draw_slot_button(m, slot, state);
        draw_item_value(item, row);
        select_font(FONT_INTERFACE);
        ++count;
    }

    // The side panel.
    const ObjectKindInfo* kind = kind_of_menu(m);
    if (side_list(m) >= 0)
        list_panel(side_list(m), 0);
    else if (kind && kind->panel == PANEL_COLOUR_GRID)
        colour_grid();

    draw_status_line();
    draw_button_set(m, 99, 1);
    return count;
}

// ---- Enter on an item ----------------------------------------------------------------------

static void wait_one_key()
{
    if (mouse_present)
        show_pointer();
    wait_key();
    if (mouse_present)
        hide_pointer();
}

// F2: the object being edited, on its own, until a key.
static void show_object_preview(int kind)
{
    if (!can_preview_object(kind))
        return;
    save_screen();
    preview_object(kind);
    wait_one_key();
    reset_palette();
    restore_screen();
}

// Delete (the key and the LIST item): asks about the current object, then deletes it.
static void ask_and_delete_object()
{
    const int row = objects.current_object;
    if (objects.object_count == 0 || row < 0 || row >= objects.object_count) {
        yes_no_box("Nothing to delete!");
        return;
    }
    char question[64];
    snprintf(question, sizeof question, "Delete %.*s?", OBJECT_NAME_BYTES - 1,
             objects.object_slots[objects.list_order[row]].name);
    if (yes_no_box(question) == ANSWER_YES)
        delete_current_object();
}

// DOFRAME and DOALL with a PROJECT NAME whose first five characters would send the frame files
// into another folder, or make them hidden files: says so, and how to choose a folder or another
// name.  true when the run is refused.
static bool refuse_frame_stem()
{
    if (!frame_stem_refused())
        return false;
    char stem[6];
    frame_name_stem(stem);
    char first[48];
    snprintf(first, sizeof first, "PROJECT NAME %s: frames would", stem);
    const char* leaving[3] = {first, "leave their folder (no / \\ or ..).",
                              "Choose the folder with OUTPUT PATH."};
    const char* hidden[3] = {first, "be hidden files (a . first).", "Choose another PROJECT NAME."};
    ok_box(3, frame_stem_leaves_folder() ? leaving : hidden);
    return true;
}

// The hot key of menu m: pressing it on the next pass redraws that menu from scratch.
static int hot_key_of(int m)
{
    return valid_menu(m) ? hot_keys[m] : 1;
}

// DOFRAME: asks, then draws THIS FRAME on the screen and writes its files.
static void do_frame_item()
{
    if (refuse_frame_stem())
        return;
    char text[80];
    snprintf(text, sizeof text, "Create frame image %03d?", params.int_params[I_THIS_FRAME]);
    if (yes_no_box(text) != ANSWER_YES)
        return;
    save_screen();
    generate_frame(RENDER_TO_IMAGE | RENDER_TO_DISPLAY);
    wait_one_key();
    reset_palette();
    restore_screen();
}

// DOALL: asks, then draws and writes START FRAME to END FRAME.
static void do_all_item()
{
    if (refuse_frame_stem())
        return;
    if (params.int_params[I_START_FRAME] > params.int_params[I_END_FRAME]) {
        error_box("Frame Number Error!");
        return;
    }
    char text[80];
    snprintf(text, sizeof text, "Create frames %03d to %03d?", params.int_params[I_START_FRAME],
             params.int_params[I_END_FRAME]);
    if (yes_no_box(text) != ANSWER_YES)
        return;
    save_screen();
    generate_all(RENDER_TO_IMAGE | RENDER_TO_DISPLAY);
    reset_palette();
    restore_screen();
}

// EDIT (the LIST item): the highlighted object's values into its menu; the key that opens that
// menu, or key_code unchanged when there is nothing to edit.
static int edit_object_item(int key_code)
{
    const int row = current_row();
    char name[OBJECT_NAME_BYTES + 1] = "";
    const int kind = row_name(row, name);
    if (kind < 0) {
        error_box("Can't edit empty object!");
        return key_code;
    }
    edit_row(row);
    if (const ObjectKindInfo* k = kind_info(kind))
        key_code = hot_keys[k->menu];
    return key_code;
}

// Carries out Enter on the highlighted item; returns the key for the next pass (unchanged, or a
// hot key that reopens a menu).
static int carry_out_item(int key_code)
{
    if (!valid_menu(current_menu) || current_item < 0 || current_item >= MENU_SLOTS)
        return key_code;
    const MenuItem& item = menus[current_menu].items[current_item];

    switch (item.kind) {
    case ITEM_CHOICE:
        if (item.param_index >= 0 && item.param_index < CHOICE_LIST_COUNT)
            cycle_choice(item.param_index);
        break;
    case ITEM_VALUE:
        edit_item_value(current_menu, current_item, ITEM_FIRST_ROW + current_item, VALUE_COLUMN);
        break;
    case ITEM_TOGGLE:
        if (item.param_index >= 0 && item.param_index < TOGGLE_COUNT)
            flip_toggle(item.param_index);
        break;
    case ITEM_HELP:
        show_help();
        break;
    case ITEM_DOFRAME:
        do_frame_item();
        break;
    case ITEM_DOALL:
        do_all_item();
        break;
    case ITEM_LOAD_PROJECT:
        load_project();
        break;
    case ITEM_SAVE_PROJECT:
        save_project();
        break;
    case ITEM_NEXT_OBJECT:
        next_object();
        break;
    case ITEM_PREV_OBJECT:
        previous_object();
        break;
    case ITEM_DELETE_OBJECT:
        ask_and_delete_object();
        key_code = hot_key_of(current_menu);
        break;
    case ITEM_CLEAR_OBJECTS:
        if (yes_no_box("Erase ALL objects?") == ANSWER_YES) {
            key_code = hot_key_of(current_menu);
            clear_objects();
        }
        break;
    case ITEM_EDIT_OBJECT:
        key_code = edit_object_item(key_code);
        break;
    case ITEM_PREVIEW:
        save_screen();
        preview_scene(RENDER_TO_IMAGE | RENDER_TO_DISPLAY);
        wait_one_key();
        reset_palette();
        restore_screen();
        break;
    default:
        break;
    }

    // The after-action runs whatever the item's result.
    if (item.after_action == AFTER_RESCAN_PROJECTS)
        scan_project_files();
    else if (item.after_action == AFTER_RESCAN_IMAGES)
        rescan_image_files();
    return key_code;
}

// ---- the menu loop -------------------------------------------------------------------------

static int hot_key_menu(int key_code)
{
    for (int i = 0; i < MENU_COUNT; ++i)
        if (hot_keys[i] == key_code)
            return i;
    return -1;
}

static bool menu_has_object_key(int m, int code)
{
    for (int i = 0; i < 4; ++i)
        if (menu_object_keys[m][i] == code)
            return true;
    return false;
}

static bool is_list_key(int key_code)
{
    return key_code == KEY_CODE_PGDN || key_code == KEY_CODE_PGUP || key_code == KEY_CODE_F9 ||
           key_code == KEY_CODE_F10 || key_code == KEY_CODE_HOME || key_code == KEY_CODE_END ||
           key_code <= 122;
}

int run_menu(int m)
{
    if (!valid_menu(m))
        return KEY_CODE_ESC;

    current_menu = m;
    reset_palette();
    open_window(1);
    draw_menu_bar(m);
    current_menu = m;
    current_item = remembered_item[m];
    driver.drawn_item = -1;
    int key_code = 1;

    do {
        // Menu switch on a hot key (the open menu's own key redraws it).
        const int target = hot_key_menu(key_code);
        if (target >= 0) {
            if (target != current_menu)
                remembered_item[current_menu] = current_item;
            current_menu = target;
            close_window(1);
            open_window(1);
            draw_menu_bar(target);
            current_menu = target;
            current_item = remembered_item[target];
            driver.drawn_item = -1;
        }

        if (current_item != driver.drawn_item) {
            item_count = draw_menu();
            driver.drawn_item = current_item;
        }

        if (mouse_present)
            show_pointer();
        key_code = wait_key();
        if (mouse_present)
            hide_pointer();

        const int menu = current_menu;
        if (key_code == KEY_CODE_UP)
            --current_item;
        if (key_code == KEY_CODE_DOWN)
            ++current_item;
        if (key_code == KEY_CODE_F1)
            show_help();
        if (key_code == KEY_CODE_F4 && menu_has_object_key(menu, OBJECT_KEY_STORE)) {
            store_current_object(menu);
            driver.drawn_item = -1;
        }
        if (key_code == KEY_CODE_INSERT && menu_has_object_key(menu, OBJECT_KEY_INSERT)) {
            insert_object(menu);
            driver.drawn_item = -1;
        }
        if (key_code == KEY_CODE_DELETE && menu_has_object_key(menu, OBJECT_KEY_DELETE)) {
            ask_and_delete_object();
            key_code = hot_key_of(menu);
        }
        if (key_code == KEY_CODE_F2 && menu_object_keys[menu][0] == OBJECT_KEY_PREVIEW)
            show_object_preview(menu);

        // The highlight wraps within the items drawn.
        if (current_item < 0)
            current_item = item_count - 1;
        if (current_item >= item_count)
            current_item = 0;
        if (current_item < 0)
            current_item = 0;

        if (current_item != driver.drawn_item) {
            driver.pressed_look = true;
            item_count = draw_menu();
            driver.drawn_item = current_item;
            driver.pressed_look = false;
        }

        if (key_code == KEY_CODE_F10) {
            char text[48];
            snprintf(text, sizeof text, "Save View returned %d", save_screen_copy());
            notice_box(text);
        }

        if (key_code == KEY_CODE_ENTER) {
            key_code = carry_out_item(key_code);
            driver.drawn_item = -1;
        } else if (is_list_key(key_code) && side_list(current_menu) >= 0) {
            if (list_panel(side_list(current_menu), key_code))
                driver.drawn_item = -1;
        }
    } while (key_code != KEY_CODE_ESC);

    remembered_item[current_menu] = current_item;
    close_window(1);
    current_menu = -1;
    draw_menu_bar(-1);
    return KEY_CODE_ESC;
}
