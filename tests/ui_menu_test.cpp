// ui_menu_test.cpp -- the menu driver run with scripted keys on a memory screen: highlight wrap,
// menu switching with remembered highlights, Enter on the item kinds, the object keys of each
// menu, the confirmations and the list keys.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "model/objects.h"
#include "model/params.h"
#include "support/headless.h"
#include "ui/draw.h"
#include "ui/input.h"
#include "ui/list_panel.h"
#include "ui/menu.h"
#include "ui/msgbox.h"
#include "ui/windows.h"

namespace {

enum : int { ENTER = 13, ESC = 27, F2 = 316, F4 = 318, F10 = 324, UP = 328, DOWN = 336, INS = 338,
             DEL = 339, ALT_F = 289, ALT_S = 287, ALT_P = 281, ALT_R = 275, ALT_L = 294 };

struct Box {
    int kind;
    std::string text;
    std::string all_lines;   // every line, joined by blanks
};
std::vector<Box> boxes;
int box_answer = 89;

int record_box(int kind, int n, const char* const* lines)
{
    std::string all;
    for (int i = 0; i < n; ++i)
        all += std::string(i ? " " : "") + (lines[i] ? lines[i] : "");
    boxes.push_back({kind, n > 0 ? lines[0] : "", all});
    return box_answer;
}

class MenuDriver : public ::testing::Test {
protected:
    void SetUp() override
    {
        headless_start(640, 8);
        setup_windows();
        enter_temp_dir();
        boxes.clear();
        box_answer = 89;
        message_box_hook = record_box;
        for (int& r : remembered_item)
            r = 0;
        for (int& f : first_row)
            f = 0;
        project_file_count = image_file_count = 0;
        params.int_params[I_LIST_FONT] = 1;
    }
    void TearDown() override
    {
        message_box_hook = draw_message_box;
        input_script_clear();
    }

    static int run(int menu, std::vector<int> keys)
    {
        keys.push_back(ESC);
        input_script(keys);
        const int result = run_menu(menu);
        EXPECT_EQ(input_script_remaining(), 0);
        return result;
    }

    static std::vector<std::string> texts()
    {
        std::vector<std::string> t;
        for (const Box& b : boxes)
            t.push_back(b.text);
        return t;
    }
};

TEST_F(MenuDriver, HighlightWrapsAtBothEnds)
{
    struct Case {
        int menu;
        int items;
    };
    for (const Case& c : std::vector<Case>{{MENU_FILE, 16}, {MENU_SKY, 18}, {MENU_OPTIONS, 16}}) {
        SCOPED_TRACE(c.menu);
        remembered_item[c.menu] = 0;
        EXPECT_EQ(run(c.menu, {UP}), ESC);
        EXPECT_EQ(item_count, c.items);
        EXPECT_EQ(remembered_item[c.menu], c.items - 1);
        run(c.menu, {DOWN});
        EXPECT_EQ(remembered_item[c.menu], 0);
        run(c.menu, {DOWN, DOWN, UP});
        EXPECT_EQ(remembered_item[c.menu], 1);
        EXPECT_EQ(current_menu, -1);
    }
}

TEST_F(MenuDriver, SwitchingMenusKeepsEachHighlight)
{
    params.int_params[I_SKY_FADE_TYPE] = 0;
    params.choice_lists[0].current = 0;
    // SKY slot 2, over to PLANET slot 1, back to SKY: Enter lands on FADE TYPE again.
    run(MENU_SKY, {DOWN, DOWN, ALT_P, DOWN, ALT_S, ENTER});
    EXPECT_EQ(params.int_params[I_SKY_FADE_TYPE], 1);
    EXPECT_EQ(remembered_item[MENU_PLANET], 1);
    EXPECT_EQ(remembered_item[MENU_SKY], 2);

    // The open menu's own hot key puts the highlight back where the menu was last left.
    run(MENU_SKY, {DOWN, DOWN, ALT_S, ENTER});
    EXPECT_EQ(params.int_params[I_SKY_FADE_TYPE], 2);
    EXPECT_EQ(remembered_item[MENU_SKY], 2);
}

TEST_F(MenuDriver, EnterOnChoiceToggleAndValue)
{
    // OPTIONS: LIST FONT (slot 13) cycles list 9, PATH ENABLE (slot 2) flips T14, HIGH QUALITY
    // (slot 14) flips T18 and ANTIALIAS (slot 15, the last) is typed in place.
    params.choice_lists[9].current = 1;
    params.toggles[T_PATH_ENABLE] = 0;
    run(MENU_OPTIONS, {UP, UP, UP, ENTER, ENTER});
    EXPECT_EQ(params.int_params[I_LIST_FONT], 3);
    EXPECT_EQ(params.choice_lists[9].current, 3);
    params.toggles[T_HIGH_QUALITY] = 0;
    params.int_min[I_ANTIALIAS] = 0;
    params.int_max[I_ANTIALIAS] = 4;
    params.int_params[I_ANTIALIAS] = 0;
    remembered_item[MENU_OPTIONS] = 0;
    run(MENU_OPTIONS, {UP, UP, ENTER, DOWN, ENTER, '3', ENTER});
    EXPECT_EQ(params.toggles[T_HIGH_QUALITY], 1);
    EXPECT_EQ(params.int_params[I_ANTIALIAS], 3);
    params.toggles[T_PATH_ENABLE] = 5;  // a file may hold any non-zero value
    remembered_item[MENU_OPTIONS] = 0;
    run(MENU_OPTIONS, {DOWN, DOWN, ENTER});
    EXPECT_EQ(params.toggles[T_PATH_ENABLE], 0);

    // FILE: THIS FRAME (slot 3) typed in place.
    params.int_min[I_THIS_FRAME] = 0;
    params.int_max[I_THIS_FRAME] = 999;
    params.int_params[I_THIS_FRAME] = 0;
    run(MENU_FILE, {DOWN, DOWN, DOWN, ENTER, '4', '2', ENTER});
    EXPECT_EQ(params.int_params[I_THIS_FRAME], 42);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MenuDriver, ObjectKeysActOnlyInTheirMenus)
{
    for (int m = 0; m < MENU_COUNT; ++m) {
        SCOPED_TRACE(m);
        clear_objects();
        run(m, {INS});
        EXPECT_EQ(objects.object_count, m >= MENU_SKY && m <= MENU_BITMAP ? 1 : 0);
    }
    for (int m = 0; m < MENU_COUNT; ++m) {
        SCOPED_TRACE(m);
        clear_objects();
        insert_object(MENU_COMET);
        objects.current_object = 0;
        boxes.clear();
        run(m, {DEL});
        EXPECT_EQ(objects.object_count, m == MENU_LIST ? 0 : 1);
        EXPECT_EQ(texts(), m == MENU_LIST ? std::vector<std::string>{"Delete Coma?"} : std::vector<std::string>{});
    }
    // F4 stores the menu's values into the current object, only in menus 1 to 5.
    for (int m : {MENU_FILE, MENU_LIST, MENU_OPTIONS, MENU_PLANET}) {
        SCOPED_TRACE(m);
        clear_objects();
        params.real_params[R_PLANET_DIAMETER] = 10.0;
        insert_object(MENU_PLANET);
        objects.current_object = 0;
        params.real_params[R_PLANET_DIAMETER] = 99.0;
        run(m, {F4});
        params.real_params[R_PLANET_DIAMETER] = 0.0;
        edit_row(0);
        EXPECT_EQ(params.real_params[R_PLANET_DIAMETER], m == MENU_PLANET ? 99.0 : 10.0);
    }
}

TEST_F(MenuDriver, EditObjectOpensTheMenuOfItsKind)
{
    params.int_params[I_RING_NUMBER] = 3;
    params.int_params[I_RING_WIDTH] = 120;
    insert_object(MENU_RING);
    params.int_params[I_RING_NUMBER] = 7;
    params.int_params[I_RING_WIDTH] = 1;
    objects.current_object = 0;
    // LIST slot 2 EDIT OBJECT, then Down in whichever menu is open.
    run(MENU_LIST, {DOWN, DOWN, ENTER, DOWN});
    EXPECT_EQ(params.int_params[I_RING_NUMBER], 3);
    EXPECT_EQ(params.int_params[I_RING_WIDTH], 120);
    EXPECT_EQ(remembered_item[MENU_RING], 1);
    EXPECT_EQ(remembered_item[MENU_LIST], 2);
    EXPECT_TRUE(boxes.empty());

    // On the empty row after the last object.
    objects.current_object = 1;
    run(MENU_LIST, {ENTER});
    EXPECT_EQ(texts(), std::vector<std::string>{"Can't edit empty object!"});
}

TEST_F(MenuDriver, ListItemsStepClearAndDelete)
{
    insert_object(MENU_COMET);
    insert_object(MENU_COMET);
    objects.current_object = 0;
    // NEXT OBJECT twice stops on the empty row after the last; PREV OBJECT once.
    run(MENU_LIST, {DOWN, ENTER, ENTER, ENTER, UP, ENTER});
    EXPECT_EQ(objects.current_object, 1);

    box_answer = 'N';
    run(MENU_LIST, {DOWN, DOWN, DOWN, DOWN, ENTER});   // CLEAR OBJECTS answered no
    EXPECT_EQ(objects.object_count, 2);
    box_answer = 89;
    run(MENU_LIST, {ENTER});   // the highlight is remembered on CLEAR OBJECTS
    EXPECT_EQ(objects.object_count, 0);
    EXPECT_EQ(texts(), (std::vector<std::string>{"Erase ALL objects?", "Erase ALL objects?"}));
}

TEST_F(MenuDriver, DeleteRedrawsTheListMenuWithItsRememberedHighlight)
{
    insert_object(MENU_COMET);
    insert_object(MENU_COMET);
    objects.current_object = 0;
    // From slot 0, down to DELETE OBJECT (3): after the deletion the menu reopens at the slot it
    // was last left on (0, PREV OBJECT), so the second Enter deletes nothing.
    run(MENU_LIST, {DOWN, DOWN, DOWN, ENTER, ENTER});
    EXPECT_EQ(objects.object_count, 1);
    EXPECT_EQ(texts(), std::vector<std::string>{"Delete Coma?"});
    EXPECT_EQ(remembered_item[MENU_LIST], 0);

    // The Delete key likewise.
    boxes.clear();
    remembered_item[MENU_LIST] = 1;
    objects.current_object = 0;
    run(MENU_LIST, {DOWN, DEL, ENTER});   // Enter lands on NEXT OBJECT (1), not on slot 2
    EXPECT_EQ(objects.object_count, 0);
    EXPECT_EQ(texts(), std::vector<std::string>{"Delete Coma?"});
    EXPECT_EQ(remembered_item[MENU_LIST], 1);
}

TEST_F(MenuDriver, DeleteAsksFirstAndSaysWhenThereIsNothing)
{
    insert_object(MENU_COMET);
    objects.current_object = 0;
    box_answer = 'N';
    run(MENU_LIST, {DEL});
    EXPECT_EQ(objects.object_count, 1);
    box_answer = 89;
    run(MENU_LIST, {DEL});
    EXPECT_EQ(objects.object_count, 0);
    run(MENU_LIST, {DEL});   // the empty row: a notice, and nothing changes
    EXPECT_EQ(objects.object_count, 0);
    EXPECT_EQ(texts(), (std::vector<std::string>{"Delete Coma?", "Delete Coma?", "Nothing to delete!"}));
}

TEST_F(MenuDriver, F2PreviewsOnlyInTheObjectMenus)
{
    // The preview waits for a key: in menus 1 to 5 it takes the Down that follows F2.
    for (int m = 0; m < MENU_COUNT; ++m) {
        SCOPED_TRACE(m);
        remembered_item[m] = 0;
        run(m, {F2, DOWN});
        EXPECT_EQ(remembered_item[m], m >= MENU_SKY && m <= MENU_BITMAP ? 0 : 1);
    }
}

TEST_F(MenuDriver, GenerationItemsAskFirst)
{
    params.int_params[I_THIS_FRAME] = 7;
    params.int_params[I_START_FRAME] = 5;
    params.int_params[I_END_FRAME] = 4;
    box_answer = 'N';
    // FILE slots 12 DOFRAME and 13 DOALL, reached by wrapping upwards.
    run(MENU_FILE, {UP, UP, UP, UP, ENTER, DOWN, ENTER});
    EXPECT_EQ(texts(), (std::vector<std::string>{"Create frame image 007?", "Frame Number Error!"}));
    boxes.clear();
    params.int_params[I_START_FRAME] = 2;
    params.int_params[I_END_FRAME] = 14;
    run(MENU_FILE, {ENTER});
    EXPECT_EQ(texts(), std::vector<std::string>{"Create frames 002 to 014?"});
}

TEST_F(MenuDriver, GenerationRefusesAProjectNameThatLeavesTheFolder)
{
    params.int_params[I_START_FRAME] = 2;
    params.int_params[I_END_FRAME] = 4;
    params.int_params[I_THIS_FRAME] = 0;
    for (const char* name : {"../zz", "/tmp/x", "a\\b", "ab..c", "..", "ZZ/"}) {
        snprintf(S(S_PROJECT_NAME), STRING_BYTES, "%s", name);
        boxes.clear();
        for (int& r : remembered_item)
            r = 0;
        // DOFRAME, then DOALL: neither asks to create frames.
        run(MENU_FILE, {UP, UP, UP, UP, ENTER, DOWN, ENTER});
        ASSERT_EQ(boxes.size(), 2u) << name;
        for (const Box& b : boxes) {
            EXPECT_EQ(b.text.find("PROJECT NAME"), 0u) << name << ": " << b.all_lines;
            EXPECT_NE(b.all_lines.find("OUTPUT PATH"), std::string::npos) << b.all_lines;
        }
    }
    // Only the first five characters name the frames, so a longer name may hold a folder later.
    for (const char* name : {"MOONS/../x", "AB", "A.B"}) {
        snprintf(S(S_PROJECT_NAME), STRING_BYTES, "%s", name);
        boxes.clear();
        for (int& r : remembered_item)
            r = 0;
        box_answer = 'N';
        run(MENU_FILE, {UP, UP, UP, UP, ENTER, DOWN, ENTER});
        EXPECT_EQ(texts(), (std::vector<std::string>{"Create frame image 000?",
                                                     "Create frames 002 to 004?"})) << name;
    }
}

TEST_F(MenuDriver, F10ReportsTheScreenCopy)
{
    run(MENU_OPTIONS, {F10});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, BOX_NOTICE);
    EXPECT_EQ(boxes[0].text.rfind("Save View returned ", 0), 0u) << boxes[0].text;
}

TEST_F(MenuDriver, ListKeysReachThePanelAndSavingRescansProjects)
{
    std::ofstream("DEMO.CFG") << "x";
    scan_project_files();
    run(MENU_FILE, {'a'});
    EXPECT_STREQ(params.string_params[S_PROJECT_NAME], "DEMO.CFG");

    // SAVE PROJECT (slot 10) and its after-action: the new file is in the list at once.
    strcpy(params.string_params[S_PROJECT_NAME], "SPACE");
    remembered_item[MENU_FILE] = 10;
    run(MENU_FILE, {ENTER});
    EXPECT_TRUE(std::filesystem::exists("SPACE.CFG"));
    ASSERT_EQ(project_file_count, 2);
    EXPECT_STREQ(project_files[1], "SPACE.CFG");

    // OPTIONS has no panel: letters there pick nothing.
    run(MENU_OPTIONS, {'a', 'b'});
    EXPECT_STREQ(params.string_params[S_PROJECT_NAME], "SPACE");
}

TEST_F(MenuDriver, ToggleBoxShowsItsState)
{
    BITMAP* s = headless_screen();
    const int x = 13 * cell_width;
    const int y = (4 + 2) * cell_height;   // OPTIONS slot 2, PATH ENABLE
    params.toggles[T_PATH_ENABLE] = 1;
    current_menu = MENU_OPTIONS;
    current_item = 0;
    draw_menu();
    EXPECT_EQ(getpixel(s, x + 8, y + 8), colour_table[2]);   // the small square
    params.toggles[T_PATH_ENABLE] = 0;
    draw_menu();
    EXPECT_EQ(getpixel(s, x + 8, y + 8), colour_table[30]);  // an empty raised box
    current_menu = -1;
}

TEST_F(MenuDriver, AnyParameterSetFromAFileDrawsSafely)
{
    // A project or defaults file may hold any bytes: unterminated strings and choice names,
    // choice positions past their names, colour indexes, string lengths and list fonts far out
    // of range.  Every menu and list still draws, and leaving with ESC changes nothing.
    unsigned seed = 12345;
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        unsigned char* bytes = reinterpret_cast<unsigned char*>(&params);
        for (size_t i = 0; i < sizeof params; ++i) {
            seed = seed * 1103515245u + 12345u;
            bytes[i] = round % 2 ? static_cast<unsigned char>(seed >> 16) : 0xFF;
        }
        for (double& r : params.real_params)
            r = round == 2 ? 1e300 : round == 3 ? -1e300 : r;
        // The status line prints PROJECT NAME as a terminated text; the menus must cope with the
        // other strings unterminated.
        params.string_params[S_PROJECT_NAME][STRING_BYTES - 1] = '\0';
        const ParameterSet before = params;
        for (int m = 0; m < MENU_COUNT; ++m) {
            remembered_item[m] = 0;
            run(m, {DOWN, 337, UP});
        }
        EXPECT_EQ(memcmp(&before, &params, sizeof params), 0);
    }
    params_reset_initial();
}

TEST_F(MenuDriver, EveryMenuRunsAtEveryScreenSizeAndDepth)
{
    static const int items[MENU_COUNT] = {16, 18, 18, 18, 18, 18, 5, 16};
    insert_object(MENU_PLANET);
    for (int width : {640, 800, 1024}) {
        for (int depth : {8, 16, 24}) {
            SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(depth));
            headless_start(width, depth);
            setup_windows();
            for (int m = 0; m < MENU_COUNT; ++m) {
                remembered_item[m] = 0;
                run(m, {UP, 337, 335, 327, 329, DOWN});
                EXPECT_EQ(item_count, items[m]);
                EXPECT_EQ(remembered_item[m], 0);
            }
            EXPECT_EQ(current_menu, -1);
            EXPECT_EQ(check_windows_state(), 0);
        }
    }
}

}  // namespace
