// ui_value_entry_test.cpp -- the line editor's keys, the number dialogs' conversions and range
// loop, the number formats, and what edit_item_value stores where.
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "model/params.h"
#include "support/headless.h"
#include "ui/draw.h"
#include "ui/input.h"
#include "ui/msgbox.h"
#include "ui/value_entry.h"
#include "ui/windows.h"

namespace {

// Every message box the code under test opens, with its lines; answers with `answer`.
struct BoxLog {
    // One opened box. The lines are copied into strings, so a record stays readable after the
    // caller's line buffers are reused or gone.
    struct Box {
        int kind;
        std::vector<std::string> lines;
    };
    std::vector<Box> boxes;
    int answer = 13;
};
// The hook is a plain function without a context argument, so it finds the running fixture's log
// through this pointer. It is null outside SetUp to TearDown.
BoxLog* box_log = nullptr;

// Records the box and returns at once, so the dialog goes on with its next scripted key. It needs
// box_log to be set, hence SetUp sets the pointer before it installs the hook.
int record_box(int kind, int n, const char* const* lines)
{
    BoxLog::Box box{kind, {}};
    for (int i = 0; i < n; ++i)
        box.lines.emplace_back(lines[i]);
    box_log->boxes.push_back(box);
    return box_log->answer;
}

class ValueEntry : public ::testing::Test {
protected:
    BoxLog log;

    void SetUp() override
    {
        headless_start(640, 8);
        box_log = &log;
        message_box_hook = record_box;
        current_menu = -1;
        current_item = 0;
    }
    // Puts the drawing hook back before the log pointer goes, and drops keys a failed test left
    // unread so that the next one does not receive them.
    void TearDown() override
    {
        message_box_hook = draw_message_box;
        box_log = nullptr;
        input_script_clear();
    }
};

// Special keys have codes above 255, so one int per key carries both typed characters and special
// keys without a clash; ENTER, ESC and BS keep their ASCII codes.
enum : int { ENTER = 13, ESC = 27, BS = 8, F1 = 315, F3 = 317, HOME = 327, UP = 328, LEFT = 331,
             RIGHT = 333, END = 335, DOWN = 336, INS = 338, DEL = 339 };

struct EditCase {
    const char* what;
    const char* start;
    int max_length;
    const char* allowed;
    std::vector<int> keys;
    const char* expected;
    // 0 when Enter ended the edit, otherwise the code of the key that left it, ESC or F3.
    int result;
};

TEST_F(ValueEntry, LineEditorKeys)
{
    // Cursor positions count from 0 and stop at max_length - 1. With a length of 3, a, b and c
    // fill places 0 to 2 and the cursor rests on 2, so Backspace removes the b at place 1 and
    // leaves "ac". In the full ten-character field twelve Rights stop at place 9, where Delete
    // takes the j.
    const std::vector<EditCase> cases = {
        {"overwrite at the start", "abc", 10, "", {'x', ENTER}, "xbc", 0},
        {"overwrite at the end appends", "abc", 10, "", {END, 'd', ENTER}, "abcd", 0},
        {"insert mode moves the rest on", "abc", 10, "", {INS, 'x', ENTER}, "xabc", 0},
        {"insert toggles back to overwrite", "abc", 10, "", {INS, INS, 'x', ENTER}, "xbc", 0},
        {"backspace removes before the cursor", "abc", 10, "", {RIGHT, BS, ENTER}, "bc", 0},
        {"backspace at position 0 does nothing", "abc", 10, "", {BS, ENTER}, "abc", 0},
        {"delete removes under the cursor", "abc", 10, "", {DEL, ENTER}, "bc", 0},
        {"delete at the end does nothing", "abc", 10, "", {END, DEL, ENTER}, "abc", 0},
        {"left stops at 0", "abc", 10, "", {LEFT, LEFT, 'x', ENTER}, "xbc", 0},
        {"home goes back to 0", "abc", 10, "", {END, HOME, 'z', ENTER}, "zbc", 0},
        {"up and down do nothing", "abc", 10, "", {UP, DOWN, 'q', ENTER}, "qbc", 0},
        {"right stops at the end of the text", "ab", 10, "", {RIGHT, RIGHT, RIGHT, 'c', ENTER}, "abc", 0},
        {"right stops before the last place", "abcdefghij", 10, "",
         {RIGHT, RIGHT, RIGHT, RIGHT, RIGHT, RIGHT, RIGHT, RIGHT, RIGHT, RIGHT, RIGHT, RIGHT, DEL, ENTER}, "abcdefghi", 0},
        {"end of a full field rests on the last character", "abcdefghij", 10, "", {END, BS, ENTER}, "abcdefghj", 0},
        {"a full field refuses typing in overwrite mode", "abcdefghij", 10, "", {'x', ENTER}, "abcdefghij", 0},
        {"a full field refuses typing in insert mode", "abcdefghij", 10, "", {INS, 'x', ENTER}, "abcdefghij", 0},
        {"the cursor never passes max - 1", "", 3, "", {'a', 'b', 'c', BS, ENTER}, "ac", 0},
        {"a text longer than the field is cut", "abcdefghijkl", 10, "", {ENTER}, "abcdefghij", 0},
        {"characters outside the set are refused", "12", 10, "-1234567890", {END, 'a', 'e', ' ', '5', ENTER}, "125", 0},
        {"keys without a character are refused", "ab", 10, "", {END, 9, 200, 400, 'c', ENTER}, "abc", 0},
        {"escape empties the text", "abc", 10, "", {'x', ESC}, "", ESC},
        {"F3 empties the text", "abc", 10, "", {F3}, "", F3},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.what);
        char text[64];
        // The filler leaves no stray zero byte behind the start text, so an edit that lengthens
        // the text without ending it would show '#' in the comparison.
        memset(text, '#', sizeof text);
        strcpy(text, c.start);
        input_script(c.keys);
        EXPECT_EQ(edit_line(4, 13, text, c.allowed, c.max_length), c.result);
        EXPECT_STREQ(text, c.expected);
        EXPECT_EQ(input_script_remaining(), 0);
    }
}

TEST_F(ValueEntry, LineEditorNeverWritesPastItsBuffer)
{
    // A field asked for more than the 39 characters a string buffer holds.
    char text[48];
    memset(text, 0, sizeof text);
    // 39 characters and their terminator fill bytes 0 to 39, so byte 40 is the first one the
    // editor must not touch.
    text[40] = '!';
    // More keys than the 39 the text may hold and fewer than the requested 500, so only the buffer
    // limit can stop the text from growing.
    std::vector<int> keys(60, 'k');
    keys.push_back(ENTER);
    input_script(keys);
    EXPECT_EQ(edit_line(4, 13, text, "", 500), 0);
    EXPECT_EQ(strlen(text), 39u);
    EXPECT_EQ(text[40], '!');
}

// Pixels sampled while a box is open, that is while the field shows its cursor.
std::vector<std::vector<int>> field_samples;
std::vector<std::pair<int, int>> sample_points;
// Installed in place of record_box: F1 opens a help box in the middle of an edit, which gives the
// test a moment to read the screen before the editor goes on.
int sample_field(int, int, const char* const*)
{
    std::vector<int> values;
    for (auto [x, y] : sample_points)
        values.push_back(getpixel(headless_screen(), x, y));
    field_samples.push_back(values);
    return 13;
}

TEST_F(ValueEntry, FieldAndCursorGeometry)
{
    const int row = 6, column = 13;
    // With the 8 by 16 cells of this mode the field starts at x 104, y 96. Characters inside it
    // advance by 6 pixels, not by a whole cell, which puts cx at 111.
    const int x0 = column * cell_width, top = row * cell_height;
    const int p = 1;                       // cursor position after one Right
    const int cx = x0 + 6 * p + 1;         // cursor x
    sample_points = {
        {cx + 2, top + 13},                // on the overwrite cursor's underline
        {cx, top + 5},                     // on the insert cursor's bar
        {x0 + 6 * 10 + 6, top + 12},       // last pixel column of a 10-character field
        {x0 + 6 * 10 + 7, top + 12},       // just beyond it
        {x0 + 1, top + 2},                 // the field's top left corner
    };
    field_samples.clear();
    message_box_hook = sample_field;
    clear_to_color(headless_screen(), colour_table[0]);
    char text[16] = "ab";
    // Right moves the cursor to place 1, the first F1 samples overwrite mode, Ins switches, and
    // the second F1 samples insert mode.
    input_script({RIGHT, F1, INS, F1, ENTER});
    EXPECT_EQ(edit_line(row, column, text, "", 10), 0);
    const int field = colour_table[1], cursor = colour_table[12], background = colour_table[0];
    ASSERT_EQ(field_samples.size(), 2u);
    // Overwrite mode: an underline at the cursor, no bar.
    EXPECT_EQ(field_samples[0][0], cursor);
    // The point lies in the second character's place and may fall on a stroke of the b, so only
    // the cursor colour is ruled out.
    EXPECT_NE(field_samples[0][1], cursor);
    EXPECT_EQ(field_samples[0][2], field);
    EXPECT_EQ(field_samples[0][3], background);
    EXPECT_EQ(field_samples[0][4], field);
    // Insert mode: a bar at the cursor, the underline gone.
    EXPECT_EQ(field_samples[1][0], field);
    EXPECT_EQ(field_samples[1][1], cursor);
    // Ended: the field is drawn once more without a cursor.
    EXPECT_EQ(getpixel(headless_screen(), cx + 2, top + 13), field);
    EXPECT_NE(getpixel(headless_screen(), cx, top + 5), cursor);
}

TEST_F(ValueEntry, F1ShowsTheDialogLinesAndEditingGoesOn)
{
    // The field opens with "7"; after the box, End and 3 make it "73", which shows that the help
    // box neither ends the edit nor changes the text.
    int value = 7;
    input_script({F1, END, '3', ENTER});
    EXPECT_EQ(enter_integer(4, 13, &value, -5, 100), 0);
    EXPECT_EQ(value, 73);
    ASSERT_EQ(log.boxes.size(), 1u);
    EXPECT_EQ(log.boxes[0].kind, BOX_OK);
    EXPECT_EQ(log.boxes[0].lines, (std::vector<std::string>{"Please enter a whole number.",
                                                            "Limits are : -5 to 100 ", "Press ESC to Quit."}));

    double real = 1.0;
    log.boxes.clear();
    input_script({F1, ESC});
    EXPECT_EQ(enter_real(4, 13, &real, 0.5, 360.0), ESC);
    EXPECT_EQ(real, 1.0);
    ASSERT_EQ(log.boxes.size(), 1u);
    EXPECT_EQ(log.boxes[0].lines, (std::vector<std::string>{"Please enter a decimal point number",
                                                            "Limits :  0.500000 to     360.0 ", "Press ESC to Quit."}));

    char name[40] = "X";
    log.boxes.clear();
    input_script({F1, ENTER});
    EXPECT_EQ(enter_string(4, 13, name, 14), 0);
    ASSERT_EQ(log.boxes.size(), 1u);
    EXPECT_EQ(log.boxes[0].lines, (std::vector<std::string>{"Please enter a character string of",
                                                            "up to 14 characters long.", "Press ESC to Quit."}));
}

TEST_F(ValueEntry, Conversions)
{
    struct Whole { const char* text; long long value; };
    // Reading stops at the first character that cannot continue the number: "1-2" gives 1 and
    // "12a" gives 12. Text without a digit gives 0.
    for (const Whole& c : std::vector<Whole>{{"1-2", 1}, {"-", 0}, {"", 0}, {"-45", -45}, {"+7", 7},
                                             {"12a", 12}, {"9999999999", 9999999999LL}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(text_to_whole(c.text), c.value);
    }
    struct Decimal { const char* text; double value; };
    // An exponent counts only when digits follow it, so "2e+" is 2.0. "nan" and "inf", which
    // strtod would accept, give 0.
    for (const Decimal& c : std::vector<Decimal>{{"2.5e2", 250.0}, {"2.5E-1", 0.25}, {"", 0.0}, {"-", 0.0},
                                                 {".", 0.0}, {"   1500.0", 1500.0}, {"-.5", -0.5},
                                                 {"2e", 2.0}, {"2e+", 2.0}, {"1.5.5", 1.5}, {"+-3", 0.0},
                                                 {"e5", 0.0}, {"      nan", 0.0}, {"      inf", 0.0}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(text_to_decimal(c.text), c.value);
    }
}

TEST_F(ValueEntry, NumberFormats)
{
    struct Format { double value; const char* text; };
    // The number of decimals falls as the value grows, which keeps these texts within a
    // ten-character field: six for 12.5, five for 250.0 and 999.5, one for 1500.0.
    for (const Format& c : std::vector<Format>{{12.5, "12.500000"}, {250.0, "250.00000"}, {1500.0, "   1500.0"},
                                               {-12.5, "-12.500000"}, {0.0, " 0.000000"}, {999.5, "999.50000"}}) {
        char text[40];
        format_real_value(text, sizeof text, c.value);
        EXPECT_STREQ(text, c.text);
    }
    // A huge value does not overflow the field buffer; the field shows its first 10 characters.
    char text[40];
    // The return value is the length the full text would have needed, as with snprintf, so it
    // exceeds 39 while the buffer holds 39 characters and a terminator.
    EXPECT_GT(format_real_value(text, sizeof text, 1e300), 39);
    EXPECT_EQ(strlen(text), 39u);
}

TEST_F(ValueEntry, DialogsConvertWhatWasTyped)
{
    int whole = 5;
    // The field opens with "5", Delete removes it, and the empty text is converted to 0, which is
    // within 0 to 10 and is stored.
    input_script({DEL, ENTER});   // empty field
    EXPECT_EQ(enter_integer(4, 13, &whole, 0, 10), 0);
    EXPECT_EQ(whole, 0);

    whole = 12;
    input_script({END, 'a', 'e', '3', ENTER});   // letters never reach a whole-number field
    EXPECT_EQ(enter_integer(4, 13, &whole, 0, 1000), 0);
    EXPECT_EQ(whole, 123);

    double real = 2.5;   // " 2.500000" overwritten from the start with "2.5e2", the rest deleted
    // Typing replaces five of the nine characters and leaves four zeros; without the four Deletes
    // the text would read 2.5e20000.
    input_script({HOME, '2', '.', '5', 'e', '2', DEL, DEL, DEL, DEL, ENTER});
    EXPECT_EQ(enter_real(4, 13, &real, 0.0, 1000.0), 0);
    EXPECT_EQ(real, 250.0);

    real = 1500.0;   // "   1500.0" gives back its own value
    input_script({ENTER});
    EXPECT_EQ(enter_real(4, 13, &real, 0.0, 2000.0), 0);
    EXPECT_EQ(real, 1500.0);

    real = 12345678901.5;   // "12345678901.5" starts cut to 10 characters
    input_script({ENTER});
    EXPECT_EQ(enter_real(4, 13, &real, 0.0, 1e12), 0);
    EXPECT_EQ(real, 1234567890.0);
    EXPECT_TRUE(log.boxes.empty());
}

TEST_F(ValueEntry, EndFrameOutOfRangeIsRefusedAndEditedAgain)
{
    // The limits belong to the shared integer I_RANGE_END, although the value edited here is the
    // COMET pair's end.
    params.int_min[I_RANGE_END] = 0;
    params.int_max[I_RANGE_END] = 999;
    current_menu = MENU_COMET;
    current_item = 17;
    // "0" overwritten to "1000", refused; the field reopens holding 1000; one Backspace gives 100.
    input_script({'1', '0', '0', '0', ENTER, END, BS, ENTER});
    EXPECT_EQ(edit_item_value(MENU_COMET, 17, 21, 13), 0);
    ASSERT_EQ(log.boxes.size(), 1u);
    EXPECT_EQ(log.boxes[0].kind, BOX_OK);
    EXPECT_EQ(log.boxes[0].lines, (std::vector<std::string>{"OOPS! END FRAME out of range!",
                                                            "Limits are : 0 to 999 ", "Press ESC to Quit."}));
    // An accepted end frame is stored twice: in the menu's own pair and in the shared integer.
    EXPECT_EQ(params.frame_ranges[MENU_COMET].end, 100);
    EXPECT_EQ(params.int_params[I_RANGE_END], 100);

    // Refused again and left with Escape: nothing changes.
    log.boxes.clear();
    // "100" overwritten from the start becomes "5555", which is above 999; the single box below
    // belongs to that refusal, since Escape opens none.
    input_script({HOME, '5', '5', '5', '5', ENTER, ESC});
    EXPECT_EQ(edit_item_value(MENU_COMET, 17, 21, 13), ESC);
    EXPECT_EQ(log.boxes.size(), 1u);
    EXPECT_EQ(params.frame_ranges[MENU_COMET].end, 100);
    EXPECT_EQ(params.int_params[I_RANGE_END], 100);
}

TEST_F(ValueEntry, FrameRangeItemsOfEachMenuStaySeparate)
{
    params.int_min[I_RANGE_START] = params.int_min[I_RANGE_END] = 0;
    params.int_max[I_RANGE_START] = params.int_max[I_RANGE_END] = 999;
    params.int_max[I_END_FRAME] = 999;
    params.frame_ranges[MENU_PLANET] = {3, 40};

    input_script({'5', '0', ENTER});
    EXPECT_EQ(edit_item_value(MENU_COMET, 17, 21, 13), 0);   // COMET END FRAME: "0" -> "50"
    EXPECT_EQ(params.frame_ranges[MENU_COMET].end, 50);
    EXPECT_EQ(params.int_params[I_RANGE_END], 50);
    EXPECT_EQ(params.frame_ranges[MENU_PLANET].end, 40);
    EXPECT_EQ(params.frame_ranges[MENU_PLANET].start, 3);

    // The PLANET START FRAME dialog starts from the PLANET pair, not from I21.
    params.int_params[I_RANGE_START] = 77;
    // A field filled from the shared integer would open with "77" and end as "779".
    input_script({END, '9', ENTER});   // "3" -> "39"
    EXPECT_EQ(edit_item_value(MENU_PLANET, 16, 20, 13), 0);
    EXPECT_EQ(params.frame_ranges[MENU_PLANET].start, 39);
    EXPECT_EQ(params.int_params[I_RANGE_START], 39);
    EXPECT_EQ(params.frame_ranges[MENU_COMET].start, 0);

    // FILE END FRAME is the plain integer I2.
    input_script({'8', ENTER});
    EXPECT_EQ(edit_item_value(MENU_FILE, 2, 6, 13), 0);
    EXPECT_EQ(params.int_params[I_END_FRAME], 8);
    EXPECT_EQ(params.int_params[I_RANGE_END], 50);
    // No pair was given 8 by this test, so finding it would mean the FILE item had been treated as
    // a frame range.
    for (int m = 0; m < MENU_COUNT; ++m)
        EXPECT_NE(params.frame_ranges[m].end, 8);
}

TEST_F(ValueEntry, ValueItemsStoreOnlyOnEnter)
{
    params.real_min[R_PLANET_DIAMETER] = 0.0;
    params.real_max[R_PLANET_DIAMETER] = 500.0;
    params.real_params[R_PLANET_DIAMETER] = 80.0;
    // The two keys change the field's text only; the parameter is written when Enter accepts the
    // converted value.
    input_script({'1', '2', ESC});
    EXPECT_EQ(edit_item_value(MENU_PLANET, 1, 5, 13), ESC);   // DIAMETER
    EXPECT_EQ(params.real_params[R_PLANET_DIAMETER], 80.0);
    input_script({F3});
    EXPECT_EQ(edit_item_value(MENU_PLANET, 1, 5, 13), F3);
    EXPECT_EQ(params.real_params[R_PLANET_DIAMETER], 80.0);
    input_script({'1', '2', ENTER});   // "80.000000" -> "12.000000"
    EXPECT_EQ(edit_item_value(MENU_PLANET, 1, 5, 13), 0);
    EXPECT_EQ(params.real_params[R_PLANET_DIAMETER], 12.0);

    // PROJECT NAME: typed text kept on Enter, refused past its 14 characters, untouched on F3.
    input_script({END, 'X', ENTER});
    // No line here sets the name first: the expected text relies on it being "NOVANIM" after
    // SetUp.
    EXPECT_EQ(edit_item_value(MENU_FILE, 8, 12, 13), 0);
    EXPECT_STREQ(params.string_params[S_PROJECT_NAME], "NOVANIMX");
    strcpy(params.string_params[S_PROJECT_NAME], "ABCDEFGHIJKLMN");
    // The name fills its 14 places, so Z is refused in overwrite mode and Y, after Ins, in insert
    // mode.
    input_script({END, 'Z', INS, 'Y', ENTER});
    EXPECT_EQ(edit_item_value(MENU_FILE, 8, 12, 13), 0);
    EXPECT_STREQ(params.string_params[S_PROJECT_NAME], "ABCDEFGHIJKLMN");
    input_script({F3});
    EXPECT_EQ(edit_item_value(MENU_FILE, 8, 12, 13), F3);
    EXPECT_STREQ(params.string_params[S_PROJECT_NAME], "ABCDEFGHIJKLMN");

    // A string read from a file without its NUL is edited as its first 14 characters.
    memset(params.string_params[S_PROJECT_NAME], 'Q', STRING_BYTES);
    input_script({ENTER});
    EXPECT_EQ(edit_item_value(MENU_FILE, 8, 12, 13), 0);
    EXPECT_STREQ(params.string_params[S_PROJECT_NAME], "QQQQQQQQQQQQQQ");

    // Items that are not values are refused without touching anything.
    EXPECT_EQ(edit_item_value(MENU_FILE, 9, 13, 13), -1);
    // The same -1 answers menu number 9 and, below, item number 25; it differs from both the 0 for
    // Enter and the code of a leaving key.
    EXPECT_EQ(edit_item_value(9, 0, 4, 13), -1);
    EXPECT_EQ(edit_item_value(MENU_FILE, 25, 4, 13), -1);
}

}  // namespace
