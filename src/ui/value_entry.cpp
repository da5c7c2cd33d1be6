// value_entry.cpp -- the only file that edits text in place: the line editor, the string, whole
// number and decimal number dialogs built on it, and the inline value fields of the menus.
#include "ui/value_entry.h"

#include <allegro.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "model/params.h"
#include "ui/draw.h"
#include "ui/input.h"
#include "ui/msgbox.h"
#include "ui/windows.h"

// Field colours (palette indexes): the edit field, its text and the cursor.
constexpr int P_FIELD = 1;
constexpr int P_FIELD_TEXT = 11;
constexpr int P_CURSOR = 12;

// Every size below assumes six pixels per character of the value font.
constexpr int CHAR_PIXELS = 6;

// The field buffer is 40 bytes: at most 39 characters and the terminating NUL.
constexpr int FIELD_BYTES = 40;
constexpr int FIELD_MAX_CHARS = FIELD_BYTES - 1;

// Whole and decimal numbers are typed into fields of ten characters.
constexpr int NUMBER_FIELD_CHARS = 10;

static const char INTEGER_CHARS[] = "-1234567890";
static const char REAL_CHARS[] = "+-eE.1234567890";

// Text lines of one dialog: F1 shows the first three, an out-of-range number the second three.
constexpr int PROMPT_LINES = 3;
constexpr int PROMPT_BYTES = 96;

struct EntryState {
    char f1_lines[PROMPT_LINES][PROMPT_BYTES];      // shown by F1 in edit_line; set by the dialogs
    char range_lines[PROMPT_LINES][PROMPT_BYTES];   // shown for a number out of range; set by the dialogs
    const char* item_name;                          // name for "OOPS! %s out of range!"; set by edit_item_value, null = the highlighted item
};

static EntryState entry{};

// ---- drawing -------------------------------------------------------------------------------

static int screen_colour(int palette_index)
{
    return colour_table[palette_index];
}

// Draws the edit field with its text and, when `cursor` is 0 or more, the cursor there.
static void draw_edit_field(int row, int column, const char* text, int max_length, int cursor, bool insert)
{
    const int x0 = column * cell_width;
    const int top = row * cell_height;
    char shown[FIELD_BYTES + 1];
    snprintf(shown, sizeof shown, "%s ", text);

    select_font(FONT_VALUE);
    fill_rect(x0 + 1, top + 2, x0 + CHAR_PIXELS * max_length + 6, top + 13, screen_colour(P_FIELD));
    draw_text(x0 + 2, top + 3, screen_colour(P_FIELD_TEXT), shown);
    if (cursor < 0)
        return;
    const int x = x0 + CHAR_PIXELS * cursor + 1;
    if (insert)
        fill_rect(x, top + 2, x, top + 11, screen_colour(P_CURSOR));
    else
        fill_rect(x, top + 13, x + 4, top + 13, screen_colour(P_CURSOR));
}

void show_field(int row, int column, const char* text, int width)
{
    const int x0 = column * cell_width;
    const int top = row * cell_height;
    char shown[FIELD_BYTES + 2];
    snprintf(shown, sizeof shown, "%.*s ", FIELD_BYTES, text ? text : "");

    // A width comes from string_max_len, which a defaults file may set to anything.
    width = width < 0 ? 0 : width > FIELD_MAX_CHARS ? FIELD_MAX_CHARS : width;
    sunken_field(x0, top + 1, CHAR_PIXELS * width + 8, cell_height - 2);
    select_font(FONT_VALUE);
    draw_text(x0 + 2, top + 3, screen_colour(P_FIELD_TEXT), shown);
    select_font(FONT_INTERFACE);
}

// ---- number formats ------------------------------------------------------------------------

int format_real_value(char* out, int size, double value)
{
    const double magnitude = std::fabs(value);
    const char* format = magnitude < 100.0 ? "%9.6f" : magnitude < 1000.0 ? "%9.5f" : "%9.1f";
    return snprintf(out, static_cast<size_t>(size), format, value);
}

// The format of one end of the decimal limits line.
static const char* real_limit_format(double limit)
{
    const double magnitude = std::fabs(limit);
    return magnitude < 10.0 ? "%9.6f" : magnitude < 100.0 ? "%9.5f" : "%9.1f";
}

void show_integer(int row, int column, int value)
{
    char text[16];
    snprintf(text, sizeof text, "%d", value);
    show_field(row, column, text, NUMBER_FIELD_CHARS);
}

void show_real(int row, int column, double value)
{
    char text[FIELD_BYTES];
    format_real_value(text, sizeof text, value);
    show_field(row, column, text, NUMBER_FIELD_CHARS);
}

// ---- conversions ---------------------------------------------------------------------------

// Leading blanks are skipped: the decimal value format pads large numbers on the left, and the
// pre-filled text must give back its own value.
static const char* skip_blanks(const char* s)
{
    while (*s == ' ')
        ++s;
    return s;
}

long long text_to_whole(const char* text)
{
    const char* s = skip_blanks(text);
    bool negative = false;
    if (*s == '+' || *s == '-')
        negative = *s++ == '-';
    long long n = 0;
    // A field holds at most 39 characters; stop growing long before the 64-bit range ends.
    for (; *s >= '0' && *s <= '9'; ++s)
        if (n < 1000000000000000000LL / 10)
            n = n * 10 + (*s - '0');
    return negative ? -n : n;
}

double text_to_decimal(const char* text)
{
    // Copy the longest prefix that reads as sign, digits, point, digits, exponent, and let the
    // library convert only that: it must never see "inf", "nan" or a hexadecimal form.
    const char* s = skip_blanks(text);
    char number[FIELD_BYTES + 1];
    int n = 0;
    auto take = [&](char c) {
        if (n < FIELD_BYTES)
            number[n++] = c;
    };
    if (*s == '+' || *s == '-')
        take(*s++);
    int digits = 0;
    for (; *s >= '0' && *s <= '9'; ++s, ++digits)
        take(*s);
    if (*s == '.') {
        take(*s++);
        for (; *s >= '0' && *s <= '9'; ++s, ++digits)
            take(*s);
    }
    if (digits == 0)
        return 0.0;
    if (*s == 'e' || *s == 'E') {
        const char* e = s + 1;
        if (*e == '+' || *e == '-')
            ++e;
        if (*e >= '0' && *e <= '9') {
            take('e');
            if (s[1] == '+' || s[1] == '-')
                take(s[1]);
            for (; *e >= '0' && *e <= '9'; ++e)
                take(*e);
        }
    }
    number[n] = '\0';
    return strtod(number, nullptr);
}

// ---- the line editor -----------------------------------------------------------------------

static int clamp_length(int max_length)
{
    if (max_length < 1)
        return 1;
    return max_length > FIELD_MAX_CHARS ? FIELD_MAX_CHARS : max_length;
}

int edit_line(int row, int column, char* text, const char* allowed, int max_length)
{
    const int m = clamp_length(max_length);
    int length = static_cast<int>(strnlen(text, static_cast<size_t>(m)));
    text[length] = '\0';
    int cursor = 0;
    bool insert = false;
    // What the field showed last, for the final drawing after Escape or F3 has emptied the text.
    char shown[FIELD_BYTES];
    int key_code = 0;

    for (;;) {
        memcpy(shown, text, static_cast<size_t>(length + 1));
        draw_edit_field(row, column, text, m, cursor, insert);
        if (mouse_present)
            show_pointer();
        key_code = wait_key();
        if (mouse_present)
            hide_pointer();

        if (key_code == KEY_CODE_ENTER)
            break;
        if (key_code == KEY_CODE_ESC || key_code == KEY_CODE_F3) {
            text[0] = '\0';
            break;
        }
        switch (key_code) {
        case KEY_CODE_F1: {
            const char* lines[PROMPT_LINES] = {entry.f1_lines[0], entry.f1_lines[1], entry.f1_lines[2]};
            ok_box(PROMPT_LINES, lines);
            break;
        }
        case KEY_CODE_HOME:
            cursor = 0;
            break;
        case KEY_CODE_END:
            cursor = length < m ? length : m - 1;
            break;
        case KEY_CODE_LEFT:
            if (cursor > 0)
                --cursor;
            break;
        case KEY_CODE_RIGHT:
            if (cursor < length && cursor < m - 1)
                ++cursor;
            break;
        case KEY_CODE_UP:
        case KEY_CODE_DOWN:
            break;
        case KEY_CODE_INSERT:
            insert = !insert;
            break;
        case KEY_CODE_DELETE:
            if (cursor < length) {
                memmove(text + cursor, text + cursor + 1, static_cast<size_t>(length - cursor));
                --length;
            }
            break;
        case KEY_CODE_BACKSPACE:
            if (cursor > 0) {
                memmove(text + cursor - 1, text + cursor, static_cast<size_t>(length - cursor + 1));
                --length;
                --cursor;
            }
            break;
        default: {
            // A typed character: printable, in the allowed set, and only while the field has room.
            if (key_code < 32 || key_code > 126 || length >= m)
                break;
            if (allowed && *allowed && !strchr(allowed, key_code))
                break;
            if (insert || cursor == length) {
                memmove(text + cursor + 1, text + cursor, static_cast<size_t>(length - cursor + 1));
                ++length;
            }
            text[cursor] = static_cast<char>(key_code);
            if (cursor < m - 1)
                ++cursor;
            break;
        }
        }
    }

    draw_edit_field(row, column, shown, m, -1, insert);
    select_font(FONT_INTERFACE);
    return key_code == KEY_CODE_ENTER ? 0 : key_code;
}

// ---- the dialogs ---------------------------------------------------------------------------

static const char* dialog_item_name()
{
    if (entry.item_name)
        return entry.item_name;
    if (current_menu < 0 || current_menu >= MENU_COUNT || current_item < 0 || current_item >= MENU_SLOTS)
        return "";
    return menus[current_menu].items[current_item].name;
}

static void set_lines(char (*lines)[PROMPT_BYTES], const char* a, const char* b, const char* c)
{
    snprintf(lines[0], PROMPT_BYTES, "%s", a);
    snprintf(lines[1], PROMPT_BYTES, "%s", b);
    snprintf(lines[2], PROMPT_BYTES, "%s", c);
}

static void set_range_lines(const char* limits)
{
    char oops[PROMPT_BYTES];
    snprintf(oops, sizeof oops, "OOPS! %.16s out of range!", dialog_item_name());
    set_lines(entry.range_lines, oops, limits, "Press ESC to Quit.");
}

static void show_out_of_range()
{
    const char* lines[PROMPT_LINES] = {entry.range_lines[0], entry.range_lines[1], entry.range_lines[2]};
    ok_box(PROMPT_LINES, lines);
}

int enter_string(int row, int column, char* text, int max_length)
{
    char up_to[PROMPT_BYTES];
    snprintf(up_to, sizeof up_to, "up to %d characters long.", max_length);
    set_lines(entry.f1_lines, "Please enter a character string of", up_to, "Press ESC to Quit.");
    return edit_line(row, column, text, "", max_length);
}

int enter_integer(int row, int column, int* value, int lower, int upper)
{
    char text[FIELD_BYTES];
    snprintf(text, sizeof text, "%d", *value);
    char limits[PROMPT_BYTES];
    snprintf(limits, sizeof limits, "Limits are : %d to %d ", lower, upper);
    set_lines(entry.f1_lines, "Please enter a whole number.", limits, "Press ESC to Quit.");
    set_range_lines(limits);

    for (;;) {
        const int result = edit_line(row, column, text, INTEGER_CHARS, NUMBER_FIELD_CHARS);
        if (result != 0)
            return result;
        const long long number = text_to_whole(text);
        if (lower <= number && number <= upper) {
            *value = static_cast<int>(number);
            return 0;
        }
        show_out_of_range();
    }
}

int enter_real(int row, int column, double* value, double lower, double upper)
{
    char text[FIELD_BYTES];
    format_real_value(text, sizeof text, *value);
    // The limits line is made in two steps: first the format for each end, then the numbers.
    char limits_format[PROMPT_BYTES];
    snprintf(limits_format, sizeof limits_format, "Limits : %s to %s ", real_limit_format(lower),
             real_limit_format(upper));
    char limits[PROMPT_BYTES];
    snprintf(limits, sizeof limits, limits_format, lower, upper);
    set_lines(entry.f1_lines, "Please enter a decimal point number", limits, "Press ESC to Quit.");
    set_range_lines(limits);

    for (;;) {
        const int result = edit_line(row, column, text, REAL_CHARS, NUMBER_FIELD_CHARS);
        if (result != 0)
            return result;
        const double number = text_to_decimal(text);
        if (lower <= number && number <= upper) {
            *value = number;
            return 0;
        }
        show_out_of_range();
    }
}

// ---- one menu item -------------------------------------------------------------------------

int edit_item_value(int menu, int slot, int row, int column)
{
    if (menu < 0 || menu >= MENU_COUNT || slot < 0 || slot >= MENU_SLOTS)
        return -1;
    const MenuItem& item = menus[menu].items[slot];
    if (item.kind != ITEM_VALUE)
        return -1;
    const int p = item.param_index;
    entry.item_name = item.name;
    int result = 0;

    switch (item.value_type) {
    case VALUE_REAL:
        if (p >= 0 && p < REAL_PARAM_COUNT) {
            double v = params.real_params[p];
            result = enter_real(row, column, &v, params.real_min[p], params.real_max[p]);
            if (result == 0)
                params.real_params[p] = v;
        }
        break;
    case VALUE_INT:
        if (p >= 0 && p < INT_PARAM_COUNT) {
            int v = params.int_params[p];
            result = enter_integer(row, column, &v, params.int_min[p], params.int_max[p]);
            if (result == 0)
                params.int_params[p] = v;
        }
        break;
    case VALUE_STRING:
        if (p >= 0 && p < STRING_PARAM_COUNT) {
            // Edited on a copy, kept only when the dialog ends with Enter.  A string read from a
            // file may lack its NUL within the 40 bytes; the copy always has one.
            char copy[STRING_BYTES + 1];
            memcpy(copy, params.string_params[p], STRING_BYTES);
            copy[STRING_BYTES] = '\0';
            result = enter_string(row, column, copy, clamp_length(params.string_max_len[p]));
            if (result == 0) {
                memset(params.string_params[p], 0, STRING_BYTES);
                memcpy(params.string_params[p], copy, strnlen(copy, STRING_BYTES - 1));
            }
        }
        break;
    case VALUE_FRAME:
        // START FRAME (21) or END FRAME (22) of this menu's own frame range; I21 and I22 give the
        // limits and keep the last value entered.
        if ((p == 21 || p == 22) && menu >= 0 && menu < MENU_COUNT) {
            FrameRange& range = params.frame_ranges[menu];
            int v = p == 21 ? range.start : range.end;
            result = enter_integer(row, column, &v, params.int_min[p], params.int_max[p]);
            if (result == 0) {
                params.int_params[p] = v;
                (p == 21 ? range.start : range.end) = v;
            }
        }
        break;
    default:
        break;
    }

    entry.item_name = nullptr;
    return result;
}
