// ui_text_fit_test.cpp -- every fixed text of the interface measured in the font it is drawn in,
// from the fonts of the built nvrs.dat, against the box, slot, window or rectangle it is drawn
// into, in each screen size: menu item names and their help lines, the function-key and menu bar
// labels, the start-up reports and the questions in the message box, the list panel's headers in
// every LIST FONT, the status line and the clock.  A text fits when all its ink lies inside the
// space (the face of a bevelled box, inside its border lines), so nothing is cut, nothing runs
// into its neighbour and a clearing rectangle clears all of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/startup.h"
#include "model/defaults.h"
#include "model/mapfile.h"
#include "model/objects.h"
#include "model/params.h"
#include "support/headless.h"
#include "ui/draw.h"
#include "ui/list_panel.h"
#include "ui/msgbox.h"
#include "ui/windows.h"

namespace {

struct Box {
    int x1, y1, x2, y2;   // inclusive pixel corners
};

// Where the ink of `text` lands when drawn at (x, y) in a font; empty (x1 > x2) for no ink.
Box ink_of(FONT* f, const std::string& text, int x, int y)
{
    BITMAP* b = create_bitmap_ex(8, text_length(f, text.c_str()) + 16, text_height(f) + 16);
    clear_to_color(b, 0);
    textout_ex(b, f, text.c_str(), 8, 8, 1, -1);
    Box ink{1 << 20, 1 << 20, -(1 << 20), -(1 << 20)};
    for (int py = 0; py < b->h; ++py)
        for (int px = 0; px < b->w; ++px)
            if (getpixel(b, px, py)) {
                ink.x1 = std::min(ink.x1, px - 8 + x);
                ink.x2 = std::max(ink.x2, px - 8 + x);
                ink.y1 = std::min(ink.y1, py - 8 + y);
                ink.y2 = std::max(ink.y2, py - 8 + y);
            }
    destroy_bitmap(b);
    return ink;
}

FONT* font_of(int index)
{
    return static_cast<FONT*>(resource_data[font_position(index)].dat);
}

// Records every text that fails to fit, with where it was measured.
class TextFit : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        headless_start(GetParam());
        if (!resource_fonts_complete(resource_data))
            GTEST_SKIP() << "nvrs.dat not built";
    }
    void expect_fits(const char* where, int font_index, const std::string& text, int x, int y,
                     Box space)
    {
        if (text.empty())
            return;
        const Box ink = ink_of(font_of(font_index), text, x, y);
        if (ink.x1 > ink.x2)
            return;   // a text of blanks
        EXPECT_TRUE(ink.x1 >= space.x1 && ink.x2 <= space.x2 && ink.y1 >= space.y1 &&
                    ink.y2 <= space.y2)
            << GetParam() << " wide, " << where << " \"" << text << "\" in font " << font_index
            << ": ink " << ink.x1 << ".." << ink.x2 << " x " << ink.y1 << ".." << ink.y2
            << ", space " << space.x1 << ".." << space.x2 << " x " << space.y1 << ".." << space.y2;
    }
    // The face of a raised box at (x, y) of w x h: inside its one-pixel border lines.
    static Box face(int x, int y, int w, int h) { return {x + 1, y + 1, x + w - 2, y + h - 2}; }
};

// Menu items: each name in its item slot, highlighted (at +2, +3) and pressed (one pixel further),
// and its help line inside the rectangle that clears the line before the next help is drawn.
TEST_P(TextFit, MenuItemsAndTheirHelpLines)
{
    for (int m = 0; m < MENU_COUNT; ++m) {
        for (int slot = 0; slot < MENU_SLOTS; ++slot) {
            const MenuItem& item = menus[m].items[slot];
            if (item.kind == ITEM_NONE)
                break;
            const LayoutSlot& s = layout_table[slot];
            const int x = s.column * cell_width + 2, y = s.row * cell_height;
            const int w = s.width * cell_width - 2;
            for (int pressed : {0, 1})
                expect_fits("item slot", FONT_INTERFACE, item.name, x + 2 + pressed,
                            y + 3 + pressed, face(x, y, w, cell_height));
            expect_fits("item help line", FONT_INTERFACE, item.help, cell_width,
                        29 * cell_height + 3,
                        {cell_width - 2, 29 * cell_height, cell_width + 294, 29 * cell_height + 12});
        }
    }
}

// The buttons of the function-key row and the side column, and the menu bar's entries.
TEST_P(TextFit, ButtonAndMenuBarLabels)
{
    for (int set = 0; set < BUTTON_SET_COUNT; ++set) {
        for (int p = 0; p < 10; ++p) {
            const int labels[2] = {fkey_button_sets[set][p], side_button_sets[set][p]};
            const int slots[2] = {SLOT_FKEY_FIRST + p, SLOT_SIDE_FIRST + p};
            for (int k = 0; k < 2; ++k) {
                if (!labels[k])
                    continue;
                const LayoutSlot& s = layout_table[slots[k]];
                const int x = s.column * cell_width + 2, y = s.row * cell_height;
                const int w = s.width * cell_width - 2;
                for (int pressed : {0, 1})
                    expect_fits("button", FONT_INTERFACE, button_labels[labels[k]], x + 2 + pressed,
                                y + 3 + pressed, face(x, y, w, cell_height));
            }
        }
    }
    for (const MenuBarEntry& e : menu_bar) {
        const int x = e.column * cell_width, y = 2 * cell_height;
        expect_fits("menu bar", FONT_TITLE, e.label, x + 2, y + 3,
                    face(x, y, e.width * cell_width + 6, cell_height));
    }
}

// The message box: the start-up reports as the start-up loader gives them, the program's own
// questions and notices with the largest numbers they take, the second lines, and the buttons.
std::vector<std::string> box_texts;
int record_box(int, int n, const char* const* lines)
{
    for (int i = 0; i < n; ++i)
        if (lines[i])
            box_texts.push_back(lines[i]);
    return 'N';
}

TEST_P(TextFit, MessageBoxTexts)
{
    enter_temp_dir();
    copy_data_file("novanim3.dat");
    copy_data_file("novanim1.top");
    box_texts.clear();
    message_box_hook = record_box;
    startup_load(GetParam());
    message_box_hook = nullptr;
    ASSERT_GE(box_texts.size(), 3u);
    EXPECT_EQ(box_texts[2].rfind("Planet TOPology file novanim1.top loaded", 0), 0u) << box_texts[2];
    const char* fixed[] = {
        "Planet TOPOLOGY file not found.", "EXIT!! Save PROJECT file first???",
        "REALLY EXIT ??????",              "Create frames 999 to 999?",
        "Create frame image 999?",         "Erase ALL objects?",
        "Unknown Image format error!",     "NOT a 256 colour BMP image!",
        "Can't find BMP image file!",      "Unable to save notes.txt",
        "Can't edit empty object!",        "Load project NOVANIM.CFG?",
        "Overwrite project NOVANIM.CFG?",  "Error reading NOVANIM.CFG file.",
        " YES! or NO?",                    "Press any key to continue.",
        // a refused picture's lines: its name of 14 characters, the longest reasons, the kinds
        "NOVANIM999.TGA:",                 "Pictures read: TGA, BMP, PCX, PNG, JPEG.",
        "a line length that does not fit its width.", "a compressed run past the end of its row.",
    };
    for (const char* t : fixed)
        box_texts.push_back(t);
    const WindowRecord& w = window_table[WINDOW_BOX];
    const Box inside = face(w.x, w.y, w.width, w.height);
    for (const std::string& t : box_texts) {
        std::string line = t.substr(0, t.find('\n'));
        expect_fits("message box", FONT_MESSAGE, line, w.x + 13, w.y + 13, inside);
        expect_fits("several-line box", FONT_MESSAGE, line, w.x + 3, w.y + 3, inside);
    }
    for (int slot : {SLOT_DIALOG_YES, SLOT_DIALOG_NO}) {
        const LayoutSlot& s = layout_table[slot];
        const int x = s.column * cell_width, y = s.row * cell_height;
        for (const char* label : {"YES", "NO", "OKay"})
            expect_fits("box button", FONT_MESSAGE, label, x + 2, y + 3,
                        face(x, y, s.width * cell_width, cell_height));
    }
}

// The list panel's header and column title of each list, with two-digit counts and pages, in
// every font LIST FONT offers, inside the panel's box.
TEST_P(TextFit, ListPanelHeadersInEveryListFont)
{
    std::snprintf(map_file_name, sizeof map_file_name, "novanim1.top");
    const Box panel = {25 * cell_width, 4 * cell_height - 3, 79 * cell_width - 1, 26 * cell_height + 9};
    for (int choice = 0; choice < params.choice_lists[9].count; ++choice) {
        const int font_index = list_font_table[choice].font_index;
        I(I_LIST_FONT) = choice;
        for (int list = 0; list < LIST_COUNT; ++list) {
            list_panel(list, 0);
            char header[PANEL_LINE_BYTES];
            std::snprintf(header, sizeof header, "%s", panel_lines[0]);
            // The widest counts the lists reach: 48 files or maps, 64 objects, two pages.
            std::string text = header;
            for (size_t at; (at = text.find("(0 ")) != std::string::npos;)
                text.replace(at, 3, "(64 ");
            for (size_t at; (at = text.find("Page 1/1")) != std::string::npos;)
                text.replace(at, 8, "Page 2/2");
            expect_fits("panel header", font_index, text, 27 * cell_width, 4 * cell_height, panel);
            expect_fits("panel title", font_index, panel_lines[1], 27 * cell_width,
                        4 * cell_height + text_height(font_of(font_index)) + 4, panel);
        }
    }
}

// The status line's object count in its field (which is cleared down to the status row's last
// pixel row), and the clock in its box on the title bar, inside the title bar's face.
TEST_P(TextFit, StatusLineAndClock)
{
    expect_fits("status line", FONT_INTERFACE, " 64 Objects defined. ", 30 * cell_width + 2,
                cell_height + 6, {30 * cell_width, cell_height + 4, 50 * cell_width, 2 * cell_height - 1});
    for (const char* stamp : {"Wed Sep 30 23:59:59 2026", "Thu Aug 24 10:48:08 2026",
                              "Mon May 11 00:00:00 2026"})
        expect_fits("clock", FONT_INTERFACE, stamp, screen_w - 178, 5,
                    {screen_w - 180, 4, screen_w - 28, cell_height - 2});
}

INSTANTIATE_TEST_SUITE_P(Widths, TextFit, ::testing::Values(640, 800, 1024));

}  // namespace
