// Message boxes: the results of every box for keys and clicks, the screen and hit cells they
// leave behind, the "Press any key" line rule of ok_box, and the headless hook.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/headless.h"
#include "ui/draw.h"
#include "ui/input.h"
#include "ui/msgbox.h"
#include "ui/windows.h"

namespace {

// At 640x480: "YES" 224-303, "NO" 304-383, both at y 304-319; the centred "OKay" at 280-359.
const int YES_X = 230, NO_X = 330, OKAY_X = 290, BUTTON_Y = 310;

// Each test starts from a painted screen and a filled hit map. SetUp snapshots both, and
// expect_screen_back compares the current state with those copies after a box has closed.
class Boxes : public ::testing::Test {
protected:
    void SetUp() override
    {
        headless_start(640, 8);
        // With this value in the hook the boxes really draw and read the scripted input; the hook
        // test swaps in its own function.
        message_box_hook = draw_message_box;
        BITMAP* s = headless_screen();
        // Neighbouring pixels differ, so a background put back one pixel off is noticed: (5,2)
        // holds 11, (6,2) holds 12 and (5,3) holds 14.
        for (int y = 0; y < s->h; y += 1)
            for (int x = 0; x < s->w; x++)
                putpixel(s, x, y, (x + 3 * y) % 200);
        register_hit_cells(BUTTON_SET_MAIN);
        // The snapshots come last, once the pattern is painted and the main button set has filled
        // the hit cells.
        pixels_before = pixels();
        hits_before = hits();
    }
    // Some tests end with a key still unread, which must not reach the next test.
    void TearDown() override { input_script_clear(); }

    static std::vector<int> pixels()
    {
        BITMAP* s = headless_screen();
        std::vector<int> p;
        for (int y = 0; y < s->h; y++)
            for (int x = 0; x < s->w; x++)
                p.push_back(getpixel(s, x, y));
        return p;
    }
    static std::vector<int> hits()
    {
        return std::vector<int>(&hit_map[0][0], &hit_map[0][0] + HIT_ROWS * HIT_COLUMNS);
    }
    void expect_screen_back(const std::string& what)
    {
        // A plain bool comparison keeps a failure from printing 307200 pixel values.
        EXPECT_TRUE(pixels() == pixels_before) << what << ": pixels";
        EXPECT_TRUE(hits() == hits_before) << what << ": hit cells";
        EXPECT_EQ(current_window, -1) << what;
        // Column 28 times 8 pixels is x 224, the usual place of YES. The centred OKay starts at
        // 280, column 35, so a box that moves the slot has to move it back.
        EXPECT_EQ(layout_table[SLOT_DIALOG_YES].column, 28) << what;
        EXPECT_EQ(ui_font_index, FONT_INTERFACE) << what << ": font put back";
    }

    std::vector<int> pixels_before;
    std::vector<int> hits_before;
};

struct Answer {
    const char* what;
    int input;      // a key code or a scripted click
    int expected;
};

TEST_F(Boxes, YesNoBoxAnswers)
{
    // Letters come back in upper case, Enter counts as Y (89), and ESC or a right click as N (78).
    // F1 shows that only the low byte survives: 315 - 256 = 59.
    const Answer answers[] = {
        {"Enter", 13, 89},          {"y", 'y', 89},
        {"Y", 'Y', 89},             {"ESC", 27, 78},
        {"n", 'n', 78},             {"N", 'N', 78},
        {"F1", 315, 59},            {"click YES", scripted_click(YES_X, BUTTON_Y), 89},
        {"click NO", scripted_click(NO_X, BUTTON_Y), 78},
        {"right click", scripted_click(100, 100, 2), 78},
    };
    for (const Answer& a : answers) {
        input_script({a.input});
        EXPECT_EQ(yes_no_box("EXIT!! Save PROJECT file first???"), a.expected) << a.what;
        // Nothing left over means the box took the single input it was given.
        EXPECT_EQ(input_script_remaining(), 0) << a.what;
        expect_screen_back(a.what);
    }
}

TEST_F(Boxes, OkNoticeAndErrorBoxAnswers)
{
    const char* lines[2] = {"first line", "second line"};
    // Here the key code comes back unchanged: 'x' stays lower case and F1 stays 315. A click at x
    // 230 misses the OKay button at 280-359 and gives 27, the code of ESC.
    const Answer ok[] = {
        {"Enter", 13, 13},
        {"x", 'x', 'x'},
        {"click OKay", scripted_click(OKAY_X, BUTTON_Y), 13},
        {"click where YES stands elsewhere", scripted_click(YES_X, BUTTON_Y), 27},
        {"F1", 315, 315},
    };
    for (const Answer& a : ok) {
        input_script({a.input});
        EXPECT_EQ(ok_box(2, lines), a.expected) << "ok_box " << a.what;
        expect_screen_back(a.what);
    }
    // Enter and OKay become 89 and 'a' (97) becomes 65, but ESC stays 27 where yes_no_box turns it
    // into 78.
    const Answer notice[] = {
        {"Enter", 13, 89},
        {"click OKay", scripted_click(OKAY_X, BUTTON_Y), 89},
        {"a", 'a', 65},
        {"ESC", 27, 27},
    };
    for (const Answer& a : notice) {
        input_script({a.input});
        EXPECT_EQ(notice_box("Planet map file loaded."), a.expected) << "notice_box " << a.what;
        expect_screen_back(a.what);
    }
    // Letters and F1 are converted as in yes_no_box, while Enter keeps its own code 13.
    const Answer error[] = {
        {"Enter", 13, 13},
        {"click OKay", scripted_click(OKAY_X, BUTTON_Y), 13},
        {"n", 'n', 78},
        {"F1", 315, 59},
    };
    for (const Answer& a : error) {
        input_script({a.input});
        EXPECT_EQ(error_box("Unable to open file."), a.expected) << "error_box " << a.what;
        expect_screen_back(a.what);
    }
}

TEST_F(Boxes, ZeroCodesAreWaitedThroughExceptByTheOneKeyBoxes)
{
    const char* line = "x";
    input_script({0, 'q'});
    EXPECT_EQ(ok_box(1, &line), 'q');
    input_script({0, 'q'});
    EXPECT_EQ(notice_box("x"), 'Q');
    input_script({0, 'q'});
    EXPECT_EQ(yes_no_box("x"), 0) << "one wait_key, taken as it comes";
    // The yes/no box left 'q' unread, so a result of 0 here also relies on input_script starting a
    // new script instead of appending.
    input_script({0, 'q'});
    EXPECT_EQ(error_box("x"), 0);
}

TEST_F(Boxes, OkBoxPressAnyKeyLineOnlyForThreeLinesOrFewer)
{
    // Leave window 3 drawn: open it first, so the box (finding it held) draws over it without a
    // save-under of its own and its drawing stays on the screen to be inspected.
    ASSERT_EQ(open_window(WINDOW_BOX), WINDOW_BOX);
    const WindowRecord& w = window_table[WINDOW_BOX];
    BITMAP* s = headless_screen();
    auto line_ink = [&](int line) {
        int n = 0;
        for (int y = w.y + 3 + line * 16; y < w.y + 3 + line * 16 + 12; y++)
            for (int x = w.x + 3; x < w.x + 200; x++)
                n += getpixel(s, x, y) == colour_table[P_WINDOW_TEXT];
        return n;
    };
    const char* three[3] = {"one", "two", "three"};
    input_script({13});
    ok_box(3, three);
    EXPECT_GT(line_ink(3), 0) << "three lines: the press-any-key line in the fourth place";
    // With the fourth text empty, ink in that place could come only from the press-any-key line,
    // or from the previous box if its text were not cleared.
    const char* five[5] = {"one", "two", "three", "", "five"};
    input_script({13});
    ok_box(5, five);
    EXPECT_EQ(line_ink(3), 0) << "five lines, the fourth empty: no press-any-key line";
    EXPECT_GT(line_ink(4), 0);
    close_window(WINDOW_BOX);
}

// A notice or error wider than the box (a frame file that could not be written, named with its
// whole folder) goes on as many lines as it takes, every glyph inside the box and none cut at its
// edge, the press-any-key line below it and all above the button; a text that fits stays on its
// one line.  The ink is the text colour the box shows more than the same box with no text.
TEST_F(Boxes, ATextWiderThanTheBoxIsWrappedInsideIt)
{
    ASSERT_EQ(open_window(WINDOW_BOX), WINDOW_BOX);   // keep the drawing on screen, as above
    const WindowRecord& w = window_table[WINDOW_BOX];
    BITMAP* s = headless_screen();
    const int ink = colour_table[P_WINDOW_TEXT];
    const int button_top = layout_table[SLOT_DIALOG_YES].row * cell_height;
    auto drawn = [&](int kind, const char* text) {
        input_script({13});
        if (kind == BOX_ERROR)
            error_box(text);
        else
            notice_box(text);
        std::vector<int> p;
        for (int y = w.y; y < w.y + w.height; y++)
            for (int x = w.x; x < w.x + w.width; x++)
                p.push_back(getpixel(s, x, y));
        return p;
    };
    // The ink of a text drawn on one line, unclipped, in the box's font.
    auto ink_alone = [&](const std::string& text) {
        select_font(FONT_MESSAGE);
        FONT* f = current_font();
        BITMAP* b = create_bitmap_ex(8, text_length(f, text.c_str()) + 8, text_height(f) + 8);
        clear_to_color(b, ink == 0 ? 1 : 0);
        textout_ex(b, f, text.c_str(), 4, 4, ink, -1);
        int n = 0;
        for (int y = 0; y < b->h; y++)
            for (int x = 0; x < b->w; x++)
                n += getpixel(b, x, y) == ink;
        destroy_bitmap(b);
        select_font(FONT_INTERFACE);
        return n;
    };
    struct Case {
        const char* text;
        bool one_line;
    };
    const Case cases[] = {
        {"Error writing /home/someone/renders/a/rather/long/output/folder/FULL003.bmp (first of 6) file!", false},
        {"Error writing /srv/frames/aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa/FULL003.bmp file!", false},
        {"Error writing FULL003.bmp (first of 6) file!", false},
        {"Error writing FULL003.bmp file!", true},
        {"Unable to save notes.txt", true},
    };
    // The ink of a drawn box: how much, its rightmost and lowest pixel, and the bands of rows it
    // lies in (a line of text each).
    struct Ink {
        int count = 0, right = -1, bottom = -1, bands = 0;
    };
    auto ink_of = [&](const std::vector<int>& box) {
        Ink i;
        bool last_row_had_ink = false;
        for (int y = 0; y < w.height; y++) {
            bool any = false;
            for (int x = 0; x < w.width; x++)
                if (box[static_cast<size_t>(y * w.width + x)] == ink) {
                    ++i.count;
                    i.right = std::max(i.right, x);
                    i.bottom = y;
                    any = true;
                }
            i.bands += any && !last_row_had_ink;
            last_row_had_ink = any;
        }
        return i;
    };
    for (int kind : {BOX_ERROR, BOX_NOTICE}) {
        const Ink empty = ink_of(drawn(kind, ""));   // the press-any-key line alone
        ASSERT_EQ(empty.bands, 1);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kind == BOX_ERROR ? "error box: " : "notice box: ") + c.text);
            const Ink with_text = ink_of(drawn(kind, c.text));
            EXPECT_EQ(with_text.count - empty.count, ink_alone(c.text))
                << "every glyph of the text is drawn whole";
            EXPECT_LT(with_text.right, w.width - 13) << "ink at the box's right edge: the text is cut";
            EXPECT_LT(w.y + with_text.bottom, button_top) << "the text runs onto the button";
            if (c.one_line)
                EXPECT_EQ(with_text.bands, 2) << "one line of text and the press-any-key line";
            else
                EXPECT_GE(with_text.bands, 3) << "two or more lines of text and the press-any-key line";
        }
    }
    close_window(WINDOW_BOX);
}

TEST_F(Boxes, YesNoBoxTextsStandWhereTheyBelong)
{
    ASSERT_EQ(open_window(WINDOW_BOX), WINDOW_BOX);   // keep the drawing on screen, as above
    BITMAP* s = headless_screen();
    input_script({13});
    yes_no_box("QUESTION");
    // Complements ink_in: ink from x 173 onwards and none in columns 161 to 172 shows that the
    // question does not start too far left.
    auto ink_left_of = [&](int x_limit, int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; y++)
            for (int x = 161; x < x_limit; x++)
                n += getpixel(s, x, y) == colour_table[P_WINDOW_TEXT];
        return n;
    };
    auto ink_in = [&](int x0, int x1, int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; y++)
            for (int x = x0; x < x1; x++)
                n += getpixel(s, x, y) == colour_table[P_WINDOW_TEXT];
        return n;
    };
    EXPECT_GT(ink_in(173, 300, 93, 93 + 14), 0) << "question at (173, 93)";
    EXPECT_EQ(ink_left_of(173, 93, 93 + 14), 0);
    EXPECT_GT(ink_in(173, 300, 129, 129 + 14), 0) << "\" YES! or NO?\" at (173, 129)";
    // These two points are the top left corners of the buttons, at x 224 and 304.
    EXPECT_EQ(getpixel(s, 224, 304), colour_table[15]) << "YES button";
    EXPECT_EQ(getpixel(s, 304, 304), colour_table[15]) << "NO button";
    close_window(WINDOW_BOX);
}

TEST_F(Boxes, ClickOnAMenuItemOutsideTheBoxAnswersYes)
{
    current_menu = 0;                       // FILE open: its items stay clickable around the box
    ASSERT_EQ(open_window(WINDOW_MENU), WINDOW_MENU);
    current_item = 0;
    // y is 6 * 16 + 4 = 100, which lies in row 6. Menu slots start at row 4, so the click hits
    // slot 2, and current_item moves there from 0 while the box is answered.
    input_script({scripted_click(20, 6 * 16 + 4)});
    EXPECT_EQ(yes_no_box("Create frame image 000?"), 89);
    EXPECT_EQ(current_item, 2);
    close_window(WINDOW_MENU);
    // The menu state is global, so it goes back to -1, the value for no open menu.
    current_menu = -1;
}

static std::vector<std::string> hooked;
// Joins the kind and the lines into one string, so that a single comparison checks the order of
// the calls, their kinds and their texts: ok_box with "a" and "b" gives "0:a|b|".
static int hook(int kind, int n, const char* const* lines)
{
    std::string text = std::to_string(kind) + ":";
    for (int i = 0; i < n; i++)
        text += std::string(lines[i]) + "|";
    hooked.push_back(text);
    return 'K';
}

TEST_F(Boxes, HookTakesEveryBoxWithoutDrawingOrWaiting)
{
    hooked.clear();
    message_box_hook = hook;
    // This key is a witness: a box that still waited for input would consume it, and the count of
    // remaining inputs would drop to 0.
    input_script({'z'});
    const char* lines[2] = {"a", "b"};
    EXPECT_EQ(ok_box(2, lines), 'K');
    EXPECT_EQ(yes_no_box("q"), 'K');
    EXPECT_EQ(notice_box("n"), 'K');
    EXPECT_EQ(error_box("e"), 'K');
    message_box_hook = draw_message_box;
    EXPECT_EQ(hooked, (std::vector<std::string>{"0:a|b|", "1:q|", "2:n|", "3:e|"}));
    EXPECT_EQ(input_script_remaining(), 1) << "no key was taken";
    expect_screen_back("hooked boxes");
}

}  // namespace
