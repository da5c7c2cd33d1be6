// Input events: library keys to KeyCodes, the key throttle, clicks through the hit map, the
// scripted key source and the pointer's save-under.
#include <gtest/gtest.h>

#include "support/headless.h"
#include "ui/draw.h"
#include "ui/input.h"
#include "ui/windows.h"

namespace {

// One key as Allegro reports it, with its KEY_ scan value, character and KB_ flags, and the code
// expected from it.
struct KeyCase {
    const char* what;
    int library_scan;
    int ascii;
    int shifts;
    int expected;
};

// Keys without a character become 256 plus the PC scan code: F1 has scan code 59 and gives 315.
// The others keep their ASCII code, with exceptions for Delete, ALT and some Ctrl combinations.
// Ctrl+H carries the same character 8 as Backspace and is told apart by the key and the Ctrl flag.
TEST(KeyCodes, LibraryKeysComeOutAsTheProgramsKeyCodes)
{
    const KeyCase cases[] = {
        {"F1", KEY_F1, 0, 0, 315},           {"F2", KEY_F2, 0, 0, 316},
        {"F3", KEY_F3, 0, 0, 317},           {"F4", KEY_F4, 0, 0, 318},
        {"F9", KEY_F9, 0, 0, 323},           {"F10", KEY_F10, 0, 0, 324},
        {"Home", KEY_HOME, 0, 0, 327},       {"Up", KEY_UP, 0, 0, 328},
        {"PgUp", KEY_PGUP, 0, 0, 329},       {"Left", KEY_LEFT, 0, 0, 331},
        {"Right", KEY_RIGHT, 0, 0, 333},     {"End", KEY_END, 0, 0, 335},
        {"Down", KEY_DOWN, 0, 0, 336},       {"PgDn", KEY_PGDN, 0, 0, 337},
        {"Insert", KEY_INSERT, 0, 0, 338},   {"Delete", KEY_DEL, 0, 0, 339},
        {"Delete as DEL char", KEY_DEL, 127, 0, 339},
        {"keypad Del as DEL char", KEY_DEL_PAD, 127, 0, 339},
        {"keypad 8, num lock off", KEY_8_PAD, 0, 0, 328},
        {"keypad 8, num lock on", KEY_8_PAD, '8', KB_NUMLOCK_FLAG, '8'},
        {"Enter", KEY_ENTER, 13, 0, 13},     {"keypad Enter", KEY_ENTER_PAD, 13, 0, 13},
        {"ESC", KEY_ESC, 27, 0, 27},         {"Space", KEY_SPACE, ' ', 0, 32},
        {"Backspace", KEY_BACKSPACE, 8, 0, 8},
        {"Ctrl+H", KEY_H, 8, KB_CTRL_FLAG, 256 + 35},
        {"Ctrl+A", KEY_A, 1, KB_CTRL_FLAG, 256 + 30},
        {"a", KEY_A, 'a', 0, 'a'},           {"shifted A", KEY_A, 'A', KB_SHIFT_FLAG, 'A'},
        {"1", KEY_1, '1', 0, 49},            {"3", KEY_3, '3', 0, 51},
        {"ALT+F as the library gives it", KEY_F, 0, KB_ALT_FLAG, 289},
        {"ALT+F with an ASCII code", KEY_F, 'f', KB_ALT_FLAG, 289},
        {"ALT+S", KEY_S, 0, KB_ALT_FLAG, 287}, {"ALT+P", KEY_P, 0, KB_ALT_FLAG, 281},
        {"ALT+R", KEY_R, 0, KB_ALT_FLAG, 275}, {"ALT+C", KEY_C, 0, KB_ALT_FLAG, 302},
        {"ALT+B", KEY_B, 0, KB_ALT_FLAG, 304}, {"ALT+L", KEY_L, 0, KB_ALT_FLAG, 294},
        {"ALT+O", KEY_O, 0, KB_ALT_FLAG, 280},
    };
    // The first argument is packed as Allegro's readkey returns it, scan value in the high byte
    // and character in the low one.
    for (const KeyCase& c : cases)
        EXPECT_EQ(key_code_from_readkey((c.library_scan << 8) | c.ascii, c.shifts), c.expected)
            << c.what;
}

TEST(KeyCodes, EveryAltLetterGivesItsPcScanCode)
{
    // the PC keyboard's letter rows, scan codes 16-25, 30-38 and 44-50
    const char* rows[3] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    const int first[3] = {16, 30, 44};
    int checked = 0;
    for (int r = 0; r < 3; r++) {
        for (int i = 0; rows[r][i]; i++) {
            int letter = rows[r][i];
            // Allegro numbers its letter keys alphabetically, while PC scan codes follow the
            // keyboard rows, so a fixed offset cannot convert one to the other. S is the second
            // key of the middle row: 256 + 30 + 1 = 287.
            int library_scan = KEY_A + (letter - 'A');
            EXPECT_EQ(key_code_from_readkey(library_scan << 8, KB_ALT_FLAG), 256 + first[r] + i)
                << "ALT+" << static_cast<char>(letter);
            checked++;
        }
    }
    // Guards the row strings themselves: 10 + 9 + 7 letters.
    EXPECT_EQ(checked, 26);
}

TEST(KeyThrottle, HeldKeyGivesEveryEighthRepeatAndNoPressIsDropped)
{
    // The counter is global and outlives a test, so it starts from a known value.
    key_throttle = 0;
    std::vector<int> accepted;
    for (int poll = 0; poll < 24; poll++)      // a held key: its press, then a repeat every poll
        if (throttle_poll('a', poll > 0))
            accepted.push_back(poll);
    EXPECT_EQ(accepted, (std::vector<int>{0, 8, 16}));

    // Keys typed ahead come one a poll: every press gets through, however close, the same key
    // pressed again too; a repeat right after a press is still thinned.
    key_throttle = 0;
    // These polls form one sequence, since each result depends on the counter left by those before
    // it. The two P presses in a row both pass, and only the third, flagged as a repeat, is
    // swallowed.
    const struct { int code; bool repeat; int expected; } polls[] = {
        {'S', false, 'S'}, {'H', false, 'H'}, {0, false, 0},   {'I', false, 'I'},
        {'P', false, 'P'}, {'P', false, 'P'}, {'P', true, 0},  {'.', false, '.'},
    };
    for (const auto& p : polls)
        EXPECT_EQ(throttle_poll(p.code, p.repeat), p.expected)
            << "key " << p.code << (p.repeat ? " (repeat)" : "");
    // Only polls that bring no key let the counter run out here; the repeat below would otherwise
    // be dropped like the one in the table.
    for (int i = 0; i < 8; i++)
        throttle_poll(0, false);
    EXPECT_EQ(key_throttle, 0) << "idle polls run the counter down to 0 and no further";
    EXPECT_EQ(throttle_poll('c', true), 'c') << "a repeat eight polls after the last key";
}

// The key script is global, so it is cleared on both sides of a test and unread keys cannot reach
// the next one.
class Clicks : public ::testing::Test {
protected:
    void SetUp() override
    {
        headless_start(640, 8);
        input_script_clear();
    }
    void TearDown() override { input_script_clear(); }
};

TEST_F(Clicks, ClickGivesTheKeyOfTheSlotUnderIt)
{
    register_hit_cells(0);                  // FILE menu items and buttons
    current_item = 0;
    // Pixel 40, 115 falls in column 5, row 7. Besides returning a key, the click moves
    // current_item to the slot hit, so the Enter it gives acts on that item.
    EXPECT_EQ(click_key_code(5 * 8, 7 * 16 + 3, 1), 13) << "menu item slot 3 gives Enter";
    EXPECT_EQ(current_item, 3);
    EXPECT_EQ(click_key_code(2 * 8, 28 * 16 + 1, 1), 315) << "F1 HELP";
    EXPECT_EQ(click_key_code(77 * 8, 28 * 16, 1), 27) << "ESC button";
    // The right button is answered without regard to the hit map: the same spot gives nothing with
    // the left button.
    EXPECT_EQ(click_key_code(600, 200, 2), 27) << "right button anywhere";
    EXPECT_EQ(click_key_code(600, 200, 1), 0) << "no hit code";
    EXPECT_EQ(click_key_code(600, 200, 0), 0) << "no button";

    // The map is indexed by row and then column.
    hit_map[29][10] = SLOT_DIALOG_YES;
    EXPECT_EQ(click_key_code(10 * 8, 31 * 16 + 2, 1), 13) << "rows 30 and 31 click as row 29";
}

TEST_F(Clicks, ListPanelColumnsGiveTheKeyStoredForTheRow)
{
    // With these values a click's row is (y - 100) / 12 rounded down: y = 129 gives row 2.
    list_top = 100;
    list_row_height = 12;
    list_row_keys[2] = 500;
    list_row_keys[3] = 0;
    EXPECT_EQ(click_key_code(25 * 8, 100 + 2 * 12 + 5, 1), 500);
    EXPECT_EQ(click_key_code(26 * 8 + 7, 100 + 2 * 12, 1), 500);
    EXPECT_EQ(click_key_code(27 * 8, 100 + 2 * 12 + 5, 1), 0) << "outside columns 25-26";
    EXPECT_EQ(click_key_code(25 * 8, 100 + 3 * 12 + 5, 1), 0) << "row without a key";
    // The comparison with list_top is strict, so the top pixel line of the first row does not
    // count.
    EXPECT_EQ(click_key_code(25 * 8, 100, 1), 0) << "not below list_top";
    EXPECT_EQ(click_key_code(25 * 8, 100 + 45 * 12, 1), 0) << "row 40 and beyond";
}

TEST_F(Clicks, ScriptGivesKeysThenEscapeForeverAndResolvesClicksWhenReached)
{
    // The first click lands in column 300 / 8 = 37 and row 310 / 16 = 19, the cell filled in
    // below.
    input_script({'a', scripted_click(300, 310), 'b', scripted_click(400, 400)});
    EXPECT_TRUE(input_script_active());
    EXPECT_EQ(wait_key(), 'a');
    hit_map[19][37] = SLOT_DIALOG_YES;      // made after the script was set
    EXPECT_EQ(wait_key(), 13);
    // The key and the click behind it are still waiting; a click counts as one entry.
    EXPECT_EQ(input_script_remaining(), 2);
    EXPECT_EQ(wait_key(), 'b');
    EXPECT_EQ(wait_key(), 27) << "a click on nothing is skipped; then the script is used up";
    EXPECT_EQ(wait_key(), 27);
    EXPECT_EQ(poll_keyboard(), 0);
    input_script_clear();
    EXPECT_FALSE(input_script_active());
}

TEST_F(Clicks, PointerDrawsItsSpriteAndPutsThePixelsBack)
{
    BITMAP* s = headless_screen();
    // The background values run from 40 to 60, clear of the sprite's colours 15 and 20, and change
    // with each step, so a block put back one pixel off would be noticed.
    for (int y = 0; y < 12; y++)
        for (int x = 0; x < 10; x++)
            putpixel(s, x, y, 40 + x + y);
    mouse_present = true;                   // no driver: the pointer sits at (0, 0)
    create_pointer();
    EXPECT_EQ(getpixel(s, 0, 0), 40) << "create_pointer leaves the screen as it was";
    show_pointer();
    EXPECT_EQ(getpixel(s, 0, 0), 20) << "outline";
    EXPECT_EQ(getpixel(s, 1, 0), 15) << "face";
    // Background at this spot is 40 + 2, which shows through the sprite.
    EXPECT_EQ(getpixel(s, 2, 0), 42) << "transparent";
    EXPECT_EQ(getpixel(s, 7, 9), 15);
    show_pointer();                         // a second show must not save the sprite as background
    hide_pointer();
    for (int y = 0; y < 12; y++)
        for (int x = 0; x < 10; x++)
            ASSERT_EQ(getpixel(s, x, y), 40 + x + y) << x << "," << y;
    // Switched off again because the flag is global and later tests expect no pointer.
    mouse_present = false;
}

}  // namespace
