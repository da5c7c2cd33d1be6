// Windows, slots and screen bars: exact save-under of pixels and hit cells, the layout and button
// tables at work, the menu bar's key reset, the gradient ramp and the status line colours.
#include <gtest/gtest.h>

#include <vector>

#include "support/headless.h"
#include "ui/draw.h"
#include "ui/input.h"
#include "ui/msgbox.h"
#include "ui/windows.h"

namespace {

// A copy of the whole screen and of the whole hit grid at one moment, taken before a step and
// compared after it. Both vectors run row by row, so pixel (x, y) is at y * width + x and cell (r,
// c) at r * HIT_COLUMNS + c; the tests index them directly on that rule.
struct Snapshot {
    std::vector<int> pixels;
    std::vector<int> hits;
};

static Snapshot snapshot()
{
    BITMAP* s = headless_screen();
    Snapshot shot;
    for (int y = 0; y < s->h; y++)
        for (int x = 0; x < s->w; x++)
            shot.pixels.push_back(getpixel(s, x, y));
    for (int r = 0; r < HIT_ROWS; r++)
        for (int c = 0; c < HIT_COLUMNS; c++)
            shot.hits.push_back(hit_map[r][c]);
    return shot;
}

// Fills screen and hit grid with a pattern in which misplaced data shows: neighbours differ by 7
// palette steps across and 13 down, so a save-under put back one pixel off no longer matches. The
// hit cells mix empty ones (-1, as at row 0, column 0) with slot numbers (1 at row 0, column 1),
// so both kinds have to survive.
static void scribble()
{
    BITMAP* s = headless_screen();
    for (int y = 0; y < s->h; y++)
        for (int x = 0; x < s->w; x++)
            putpixel(s, x, y, colour_table[(x * 7 + y * 13) % 256]);
    for (int r = 0; r < HIT_ROWS; r++)
        for (int c = 0; c < HIT_COLUMNS; c++)
            hit_map[r][c] = (r * 3 + c) % 7 == 0 ? -1 : (r + c) % LAYOUT_SLOTS;
}

// The parameter is the screen width and the colour depth, in that order.
class Windows : public ::testing::TestWithParam<std::pair<int, int>> {
protected:
    void SetUp() override { headless_start(GetParam().first, GetParam().second); }
};

TEST_P(Windows, BoxOverMenuWindowRestoresPixelsAndHitCellsExactly)
{
    scribble();
    // A value other than -1, so that the reset made by opening the menu window can be seen below.
    list_row_keys[4] = 77;
    const Snapshot before = snapshot();

    ASSERT_EQ(open_window(WINDOW_MENU), WINDOW_MENU);
    EXPECT_EQ(current_window, WINDOW_MENU);
    EXPECT_EQ(window_origin.x, 0);
    EXPECT_EQ(window_origin.y, 3 * cell_height);
    EXPECT_EQ(hit_map[3][0], -1) << "the window's cells are cleared";
    EXPECT_EQ(hit_map[2][5], before.hits[2 * HIT_COLUMNS + 5]) << "cells outside stay";
    EXPECT_EQ(list_row_keys[4], -1);
    draw_labelled_slot(5, 1, "ITEM");
    // At 640x480 the box opened next starts at (160, 80), so this fill lies partly under it and
    // partly to its left.
    fill_rect(100, 100, 300, 200, colour_table[12]);
    // Taken after drawing in the menu window, because closing the box has to bring back the menu
    // with its contents, not the scribbled screen beneath it.
    const Snapshot in_menu = snapshot();

    ASSERT_EQ(open_window(WINDOW_BOX), WINDOW_BOX);
    EXPECT_EQ(window_origin.x, 20 * cell_width);
    EXPECT_EQ(window_origin.y, 5 * cell_height);
    EXPECT_EQ(check_windows_state(), 0);
    // The drawing and the registered button give the box pixels and hit cells of its own, which
    // closing it must remove.
    fill_gradient(220);
    draw_labelled_slot(SLOT_DIALOG_YES, 1, "YES");
    EXPECT_EQ(hit_map[19][30], SLOT_DIALOG_YES);
    close_window(WINDOW_BOX);

    // Closing the inner window makes the one below current again, with its origin; only the last
    // close gives -1 and (0, 0).
    EXPECT_EQ(current_window, WINDOW_MENU);
    EXPECT_EQ(window_origin.y, 3 * cell_height);
    const Snapshot after_box = snapshot();
    EXPECT_TRUE(after_box.pixels == in_menu.pixels) << "pixels under the box";
    EXPECT_TRUE(after_box.hits == in_menu.hits) << "hit cells under the box";

    close_window(WINDOW_MENU);
    EXPECT_EQ(current_window, -1);
    EXPECT_EQ(window_origin.x, 0);
    EXPECT_EQ(window_origin.y, 0);
    const Snapshot after = snapshot();
    EXPECT_TRUE(after.pixels == before.pixels) << "pixels under the menu window";
    EXPECT_TRUE(after.hits == before.hits) << "hit cells under the menu window";
    EXPECT_EQ(check_windows_state(), 0);
}

// Three runs, not nine: each width is paired with a different depth, so the save-under is tried
// with three pixel formats.
INSTANTIATE_TEST_SUITE_P(Modes, Windows,
                         ::testing::Values(std::make_pair(640, 8), std::make_pair(800, 16),
                                           std::make_pair(1024, 24)));

// Fixed at 640x480 with 8x16 cells, since these tests use literal pixel positions: column 28, row
// 19 begins at (224, 304).
class Screen : public ::testing::Test {
protected:
    void SetUp() override { headless_start(640, 8); }
};

TEST_F(Screen, WindowOpenedTwiceOrOutOfRangeIsRefused)
{
    scribble();
    const Snapshot before = snapshot();
    EXPECT_EQ(open_window(5), -1);
    EXPECT_EQ(open_window(-1), -1);
    ASSERT_EQ(open_window(WINDOW_BOX), WINDOW_BOX);
    // Covers the window and everything around it, so pixels outside the window can no longer equal
    // the first snapshot.
    fill_rect(0, 0, 639, 479, 3);
    EXPECT_EQ(open_window(WINDOW_BOX), -1) << "a second opening would save the box as the screen";
    close_window(WINDOW_BOX);
    // Closing a window that is already closed must change nothing.
    close_window(WINDOW_BOX);
    EXPECT_EQ(current_window, -1);
    const Snapshot after = snapshot();
    // the fill over the whole screen stays outside the window; inside, the screen is back
    const WindowRecord& w = window_table[WINDOW_BOX];
    BITMAP* s = headless_screen();
    // With the box at (160, 80) this is pixel (165, 85), index 85 * 640 + 165 = 54565. The
    // scribble put colour_table[212] there, where the fill had written 3.
    EXPECT_EQ(getpixel(s, w.x + 5, w.y + 5),
              before.pixels[static_cast<size_t>((w.y + 5) * 640 + w.x + 5)]);
    EXPECT_TRUE(after.hits == before.hits);
}

TEST_F(Screen, SaveAndRestoreScreenCoverTheWholeGrid)
{
    scribble();
    const Snapshot before = snapshot();
    save_screen();
    fill_rect(0, 0, 639, 479, 5);
    restore_screen();
    EXPECT_TRUE(snapshot().pixels == before.pixels);
}

TEST_F(Screen, MenuBarWithNoMenuOpenPutsBackTheFunctionKeys)
{
    register_hit_cells(1);                  // SKY: F2 VIEW, F4 SAVE, INSERT on positions 1-3
    EXPECT_EQ(layout_key_code(32), 318);
    EXPECT_EQ(layout_key_code(33), 338);
    // Marker keys 430 to 437 show which slots the menu bar rewrites; slots 30 and 37 are the
    // neighbours just outside the range.
    for (int s = 30; s <= 37; s++)
        layout_table[s].key = 400 + s;
    draw_menu_bar(1);
    EXPECT_EQ(current_menu, 1);
    EXPECT_EQ(layout_key_code(33), 433) << "a menu is open: its keys stay";
    draw_menu_bar(-1);
    EXPECT_EQ(current_menu, -1);
    // Slots 31 to 36 get the codes 316 to 321 in order, so slot 33 goes from 433 to 318.
    for (int s = 31; s <= 36; s++)
        EXPECT_EQ(layout_key_code(s), 316 + s - 31) << "slot " << s;
    EXPECT_EQ(layout_key_code(30), 430) << "slots outside 31-36 are left alone";
    EXPECT_EQ(layout_key_code(37), 437);

    // the bar's cells: FILE at columns 1-7, nothing at 8, QUIT at 73-77, no entry 9
    EXPECT_EQ(hit_map[2][1], 40);
    EXPECT_EQ(hit_map[2][7], 40);
    EXPECT_EQ(hit_map[2][8], -1);
    EXPECT_EQ(hit_map[2][65], 47);
    EXPECT_EQ(hit_map[2][77], 48);
    EXPECT_EQ(hit_map[2][78], -1);
    // Pixel (528, 36) is column 66, row 2, which lies in slot 47; the click returns that slot's
    // key.
    EXPECT_EQ(click_key_code(66 * 8, 2 * 16 + 4, 1), 280) << "OPTIONS gives ALT+O";
    EXPECT_EQ(click_key_code(74 * 8, 2 * 16 + 4, 1), 27) << "QUIT gives ESC";
}

TEST_F(Screen, MainScreenButtonsAndCloseBox)
{
    draw_title_bar();
    register_hit_cells(BUTTON_SET_MAIN);
    draw_button_set(BUTTON_SET_MAIN, -1, 0);
    for (int c = 1; c <= 7; c++)
        EXPECT_EQ(hit_map[28][c], 30);
    for (int c = 69; c <= 75; c++)
        EXPECT_EQ(hit_map[28][c], 39);
    for (int c = 76; c <= 78; c++)
        EXPECT_EQ(hit_map[28][c], SLOT_ESC);
    EXPECT_EQ(hit_map[28][8], -1) << "no F2 button on the main screen";
    EXPECT_EQ(hit_map[28][40], -1);
    // (24, 453) falls in column 3, row 28, so slot 30 answers with the F1 code.
    EXPECT_EQ(click_key_code(3 * 8, 28 * 16 + 5, 1), 315);
    EXPECT_EQ(click_key_code(70 * 8, 28 * 16 + 5, 1), 324);
    EXPECT_EQ(click_key_code(77 * 8 + 3, 5, 1), 27) << "close box";
    EXPECT_EQ(click_key_code(78 * 8 + 3, 5, 1), 27);
    BITMAP* s = headless_screen();
    EXPECT_EQ(getpixel(s, 1 * 8 + 2, 28 * 16), colour_table[15]) << "F1 HELP box, 2 pixels in";
    EXPECT_EQ(getpixel(s, 76 * 8 + 2, 28 * 16), colour_table[15]) << "ESC box";
    EXPECT_EQ(getpixel(s, 40 * 8 + 4, 28 * 16 + 4), 0) << "no button between them";

    // Another set gives the same row other slots and keys; only the hit cells and keys are
    // registered here, nothing is drawn.
    register_hit_cells(6);                  // LIST: DELETE at position 5
    EXPECT_EQ(hit_map[28][38], 35);
    EXPECT_EQ(layout_key_code(35), 339);
}

TEST_F(Screen, SlotGeometry)
{
    BITMAP* s = headless_screen();
    // Raised: colour 15 at the top left corner and 7 at the bottom right. The pressed button
    // further down has the two swapped.
    draw_labelled_slot(SLOT_DIALOG_YES, 1, "YES");       // 224..303 x 304..319 at 640x480
    EXPECT_EQ(getpixel(s, 224, 304), colour_table[15]);
    EXPECT_EQ(getpixel(s, 303, 319), colour_table[7]);
    EXPECT_EQ(getpixel(s, 304, 310), 0);
    EXPECT_EQ(hit_map[19][28], SLOT_DIALOG_YES);
    EXPECT_EQ(hit_map[19][37], SLOT_DIALOG_YES);
    EXPECT_EQ(hit_map[19][38], -1);
    draw_labelled_slot(SLOT_DIALOG_NO, 0, "");
    EXPECT_EQ(hit_map[19][38], -1) << "an empty label registers nothing";

    draw_slot_button(0, 0, 2);              // FILE's first item, pressed: 2-pixel inset
    // Column 1 begins at x 8 and the inset moves the left edge to 10, while the right edge stays
    // at 103; x 9 is therefore left undrawn.
    EXPECT_EQ(getpixel(s, 10, 64), colour_table[7]);
    EXPECT_EQ(getpixel(s, 103, 79), colour_table[15]);
    EXPECT_EQ(getpixel(s, 9, 70), 0);
    EXPECT_EQ(draw_button_set(-1, 0, 0), -1);
    EXPECT_EQ(register_hit_cells(-1), -1);
}

TEST_F(Screen, GradientClimbsTwentyNineRowsThenRunsBack)
{
    ASSERT_EQ(open_window(WINDOW_BOX), WINDOW_BOX);   // 31 tile rows at 640x480
    fill_gradient(220);
    BITMAP* s = headless_screen();
    const WindowRecord& w = window_table[WINDOW_BOX];
    int x0 = w.x + 4, y0 = w.y + 4;
    for (int r = 0; r < 31; r++) {
        // The ramp peaks between rows 28 and 29: row 28 uses 248 and 249, row 29 uses 249 and 248,
        // row 30 uses 248 and 247. Past the peak the second colour is the lower of the two.
        int a = r <= 28 ? 220 + r : 220 + 58 - r;
        int b = r <= 28 ? 221 + r : 220 + 57 - r;
        EXPECT_EQ(getpixel(s, x0 + 16, y0 + 8 * r), colour_table[a]) << "tile row " << r;
        EXPECT_EQ(getpixel(s, x0 + 17, y0 + 8 * r + 1), colour_table[b]) << "tile row " << r;
        EXPECT_EQ(getpixel(s, x0 + 16, y0 + 8 * r + 7), colour_table[b]) << "tile row " << r;
    }
    // 31 rows of 8 pixels end at offset 247, so offset 248 still shows the window's plain fill.
    EXPECT_EQ(getpixel(s, x0 + 1, y0 + 8 * 31), w.fill_colour) << "below the last whole tile row";
    close_window(WINDOW_BOX);
}

// Pixels of a palette colour inside the status line's frame-range field.
static int frame_field_pixels(int colour)
{
    BITMAP* s = headless_screen();
    int n = 0;
    for (int y = 16 + 4; y <= 30; y++)
        for (int x = 50 * 8; x <= 78 * 8; x++)
            n += getpixel(s, x, y) == colour_table[colour];
    return n;
}

TEST_F(Screen, StatusLineFrameFieldIsHighlightedOnlyForTheOpenMenusKind)
{
    current_menu = -1;
    draw_status_line();
    EXPECT_GT(frame_field_pixels(10), 0) << "empty row, no menu open";
    current_menu = 2;
    draw_status_line();
    EXPECT_EQ(frame_field_pixels(10), 0);
    EXPECT_GT(frame_field_pixels(8), 0) << "empty row, a menu open: not its kind";
    // current_menu is shared state that this test sets directly, so it is put back to no open
    // menu.
    current_menu = -1;
}

TEST(TitleText, BannerAndNotice)
{
    headless_start(640, 8);
    EXPECT_STREQ(version_banner, "NOVANIM Ver 3.0 Alpha 11 ");
    EXPECT_EQ(strlen(notice_line), 16u);
    // The banner ends in a blank of its own, so three blanks stand before the notice: 25 + 2 + 16
    // = 43 characters.
    EXPECT_EQ(std::string(title_text), std::string(version_banner) + "  " + notice_line);
}

TEST(TitleScreen, WaitsForOneKeyAndLeavesTheScreenAsItWas)
{
    headless_start(640, 8);
    scribble();
    const Snapshot before = snapshot();
    // Two keys are queued so that one left over proves exactly one was taken; with a single key,
    // taking more could not be told apart.
    input_script({'x', 'y'});
    title_screen();
    EXPECT_EQ(input_script_remaining(), 1);
    input_script_clear();
    EXPECT_TRUE(snapshot().pixels == before.pixels);
    EXPECT_EQ(current_window, -1);
}

}  // namespace
