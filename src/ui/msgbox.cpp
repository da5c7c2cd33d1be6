// msgbox.cpp -- the interface's drawing of the four message boxes, all modal in window 3 (the only
// code that asks the user a yes/no question on the screen), and the title screen that waits for
// a key the same way.
#include "msgbox.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "ui/draw.h"
#include "ui/input.h"
#include "ui/windows.h"

static const char PRESS_ANY_KEY[] = "Press any key to continue.";

// Upper-case letter code of a key: the upper case of its low byte.
static int letter_code(int key_code)
{
    return std::toupper(key_code & 0xFF);
}

// What a box did on opening, to undo on closing.
struct BoxState {
    int font;       // font index current when the box opened
    bool opened;    // false when window 3 was already held (a box inside a box)
    int clip[4];    // clip rectangle of draw_target before the box drew: x1, y1, x2, y2
};

static BoxState open_box(int gradient_base)
{
    BoxState state{ui_font_index, open_window(WINDOW_BOX) >= 0, {0, 0, -1, -1}};
    const WindowRecord& w = window_table[WINDOW_BOX];
    if (!state.opened)    // draw over the outer box, whose close puts back the screen under both
        fill_rect(w.x, w.y, w.x + w.width - 1, w.y + w.height - 1, w.fill_colour);
    if (gradient_base >= 0)
        fill_gradient(gradient_base);
    // Nothing the box itself draws may land outside window 3, where no save-under would put it
    // back; the clip is lifted again before the wait (box_key), for the clock and the pointer.
    if (draw_target) {
        get_clip_rect(draw_target, &state.clip[0], &state.clip[1], &state.clip[2], &state.clip[3]);
        set_clip_rect(draw_target, w.x, w.y, w.x + w.width - 1, w.y + w.height - 1);
    }
    select_font(FONT_MESSAGE);
    return state;
}

// The end of the box's own drawing: the clip rectangle that was in force before it.
static void end_box_drawing(const BoxState& state)
{
    if (draw_target)
        set_clip_rect(draw_target, state.clip[0], state.clip[1], state.clip[2], state.clip[3]);
}

static void close_box(const BoxState& state)
{
    select_font(state.font);
    if (state.opened)
        close_window(WINDOW_BOX);
}

// The "OKay" button, centred in window 3; its hit cells stay at the centred place.
static void draw_okay_button()
{
    const WindowRecord& w = window_table[WINDOW_BOX];
    LayoutSlot& slot = layout_table[SLOT_DIALOG_YES];
    int column = slot.column;
    slot.column = w.column + w.columns / 2 - slot.width / 2;
    draw_labelled_slot(SLOT_DIALOG_YES, 1, "OKay");
    slot.column = column;
}

// One wait for input with the pointer shown; with `until_key`, zero codes are waited through.
// The box's drawing is over: the title-bar clock and the pointer draw where they belong.
static int box_key(const BoxState& state, bool until_key)
{
    end_box_drawing(state);
    if (mouse_present)
        show_pointer();
    int key_code = wait_key();
    while (until_key && key_code == 0)
        key_code = wait_key();
    if (mouse_present)
        hide_pointer();
    return key_code;
}

static int drawn_ok_box(int n, const char* const* lines)
{
    BoxState state = open_box(-1);
    const WindowRecord& w = window_table[WINDOW_BOX];
    int text = colour_table[P_WINDOW_TEXT];
    for (int i = 0; lines && i < n && i < w.rows; i++) {
        if (lines[i])
            draw_text(w.x + 3, w.y + 3 + i * cell_height, text, lines[i]);
    }
    if (n <= 3)
        draw_text(w.x + 3, w.y + 3 + 3 * cell_height, text, PRESS_ANY_KEY);
    draw_okay_button();
    int key_code = box_key(state, true);
    close_box(state);
    return key_code;
}

static int drawn_yes_no_box(const char* question)
{
    BoxState state = open_box(220);
    const WindowRecord& w = window_table[WINDOW_BOX];
    draw_labelled_slot(SLOT_DIALOG_YES, 1, "YES");
    draw_labelled_slot(SLOT_DIALOG_NO, 0, "NO");
    draw_text(w.x + 13, w.y + 13, colour_table[P_WINDOW_TEXT], question);
    draw_text(w.x + 13, w.y + 49, colour_table[P_WINDOW_TEXT], " YES! or NO?");
    int key_code = box_key(state, false);
    if (key_code == 13)
        key_code = 'y';
    else if (key_code == 27)
        key_code = 'n';
    close_box(state);
    return letter_code(key_code);
}

constexpr int TEXT_INSET = 13;    // pixels from the box's left and top edges to its text
constexpr int LINE_GAP = 2;       // pixels between the lines of a text too wide for one

// The lines of `text` (up to a line feed) in the current font, each at most `width` pixels wide:
// broken at the last blank that fits, a word wider than a line (a long file name) after its last
// '/' that fits, else at the last character that fits.
static std::vector<std::string> wrapped_lines(const char* text, int width)
{
    std::string rest(text, std::strcspn(text, "\n"));
    std::vector<std::string> lines;
    const auto fits = [width](const std::string& line) {
        return text_length(current_font(), line.c_str()) <= width;
    };
    while (!rest.empty()) {
        if (fits(rest)) {
            lines.push_back(rest);
            break;
        }
        size_t end = 1;   // the longest start of `rest` that fits, one character at the least
        while (end < rest.size() && fits(rest.substr(0, end + 1)))
            ++end;
        size_t cut = rest.rfind(' ', end);
        if (cut == std::string::npos || cut == 0) {
            const size_t slash = rest.rfind('/', end - 1);
            cut = slash != std::string::npos && slash > 0 ? slash + 1 : end;
        }
        lines.push_back(rest.substr(0, cut));
        rest.erase(0, cut);
        while (!rest.empty() && rest[0] == ' ')
            rest.erase(0, 1);
    }
    return lines;
}

// notice_box and error_box: a text, the press-any-key line `second_line_y` below the window top,
// the "OKay" button.  A text wider than the box goes on as many lines as it takes, and the texts
// after the first (an error's details: a file, a reason) each on lines of their own below it;
// the press-any-key line below them, above the button.
static int notice_like(int n, const char* const* texts, int second_line_y, bool until_key,
                       bool enter_is_yes)
{
    BoxState state = open_box(190);
    const WindowRecord& w = window_table[WINDOW_BOX];
    const int colour = colour_table[P_WINDOW_TEXT];
    const int step = text_height(current_font()) + LINE_GAP;
    const int button_top = layout_table[SLOT_DIALOG_YES].row * cell_height - w.y;
    // Lines may go down to where the press-any-key line still fits above the button.
    const int last_line_y = button_top - 2 * step - LINE_GAP;
    std::vector<std::string> lines;
    for (int i = 0; i < n; ++i) {
        const std::vector<std::string> more = wrapped_lines(texts[i] ? texts[i] : "", w.width - 2 * TEXT_INSET);
        lines.insert(lines.end(), more.begin(), more.end());
    }
    if (lines.empty())
        lines.emplace_back();
    int y = TEXT_INSET;
    for (const std::string& line : lines) {
        if (y > last_line_y && &line != &lines.front())
            break;
        draw_text(w.x + TEXT_INSET, w.y + y, colour, line.c_str());
        y += step;
    }
    const int below = lines.size() > 1 ? y + step - LINE_GAP : second_line_y;
    draw_text(w.x + TEXT_INSET, w.y + std::max(second_line_y, below), colour, PRESS_ANY_KEY);
    draw_okay_button();
    int key_code = box_key(state, until_key);
    if (enter_is_yes && key_code == 13)
        key_code = 'y';
    close_box(state);
    return letter_code(key_code);
}

int draw_message_box(int kind, int n, const char* const* lines)
{
    const char* first = n > 0 && lines ? lines[0] : "";
    switch (kind) {
    case BOX_OK:
        return drawn_ok_box(n, lines);
    case BOX_YES_NO:
        return drawn_yes_no_box(first);
    case BOX_NOTICE:
        return notice_like(1, &first, 13 + 3 * cell_height, true, true);
    default:
        return notice_like(n > 0 && lines ? n : 1, n > 0 && lines ? lines : &first, 49, false, false);
    }
}

void title_screen()
{
    open_window(WINDOW_TITLE);
    fill_gradient(220);
    use_builtin_font(1);
    const WindowRecord& w = window_table[WINDOW_TITLE];
    int x = w.x + cell_width;
    int y = w.y + cell_height;
    draw_text(x + 4, y + 3, colour_table[P_BANNER_SHADOW], version_banner);
    draw_text(x + 3, y + 2, colour_table[P_BANNER], version_banner);
    draw_text(x + 24, y + 33, colour_table[P_BANNER_SHADOW], notice_line);
    draw_text(x + 23, y + 32, colour_table[2], notice_line);
    draw_text(x + 24, y + 109, colour_table[166], "Press any key to continue.");
    draw_text(x + 23, y + 108, colour_table[P_BANNER], "Press any key to continue.");
    select_font(FONT_INTERFACE);
    if (mouse_present)
        show_pointer();
    wait_key();
    if (mouse_present)
        hide_pointer();
    close_window(WINDOW_TITLE);
}
