// Parameter set and menu tables: initial state, choice cycling, toggles and the table invariants.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "model/params.h"

namespace {

int items_in_menu(int m)
{
    int n = 0;
    while (n < MENU_SLOTS && menus[m].items[n].kind != ITEM_NONE)
        ++n;
    return n;
}

}  // namespace

// First in the file, so it runs before any test resets the parameter set: the program starts
// with the initial state without being asked.
TEST(ModelParamsAtStart, InitialStateHoldsBeforeAnyReset)
{
    EXPECT_STREQ(S(S_PROJECT_NAME), "NOVANIM");
    EXPECT_EQ(params.choice_lists[9].current, 1);
    EXPECT_EQ(params.string_max_len[S_BITMAP_PATH], 30);
}

TEST(ModelParams, InitialStateHoldsStringsListsAndZeroValues)
{
    params_reset_initial();
    EXPECT_STREQ(S(S_PROJECT_NAME), "NOVANIM");
    EXPECT_STREQ(S(S_BACKDROP), "") << "a new project names no picture the folder may not hold";
    EXPECT_STREQ(S(S_BITMAP_FILE), "SHIP.TGA");
    EXPECT_STREQ(S(S_BITMAP_PATH), "\\NOVANIM\\");
    EXPECT_STREQ(S(S_OUTPUT_PATH), "/novanim/");
    EXPECT_STREQ(S(S_SPARE_5), "");
    const int max_len[STRING_PARAM_COUNT] = {14, 14, 14, 30, 30, 4, 4, 4};
    for (int n = 0; n < STRING_PARAM_COUNT; ++n)
        EXPECT_EQ(params.string_max_len[n], max_len[n]) << "S" << n;

    // List: target, count, initial current, first and last names.
    struct ListCase { int target, count, current; const char* first; const char* last; };
    const ListCase lists[CHOICE_LIST_COUNT] = {
        {8, 3, 0, "None", "Polar"},     {9, 3, 1, "No Stars", "South"},
        {23, 5, 0, "Coma", "Torus"},    {30, 3, 0, "None", "Fade OUT"},
        {25, 3, 0, "BMP", "TGA"},       {24, 6, 0, "Flat", "Pixel"},
        {31, 5, 0, "Linear", "Cosine"}, {32, 3, 0, "None", "Fade OUT"},
        {33, 5, 0, "Linear", "Cosine"}, {19, 6, 1, "Small", "Average"},
    };
    for (int l = 0; l < CHOICE_LIST_COUNT; ++l) {
        const ChoiceList& c = params.choice_lists[l];
        EXPECT_EQ(c.target, lists[l].target) << "list " << l;
        EXPECT_EQ(c.count, lists[l].count) << "list " << l;
        EXPECT_EQ(c.current, lists[l].current) << "list " << l;
        EXPECT_STREQ(c.names[0], lists[l].first) << "list " << l;
        EXPECT_STREQ(c.names[c.count - 1], lists[l].last) << "list " << l;
    }
    // The defaults file sets the values, so until then the shown name and the value differ.
    EXPECT_EQ(I(I_STARS_ENABLE), 0);
    for (int m = 0; m < MENU_COUNT; ++m) {
        EXPECT_EQ(params.frame_ranges[m].start, 0);
        EXPECT_EQ(params.frame_ranges[m].end, 0);
    }
    EXPECT_EQ(params.real_max[R_PLANET_DIAMETER], 0.0);
    EXPECT_EQ(check_params_state(), 0);
}

TEST(ModelParams, MenuTablesHaveTheirItemsInPlace)
{
    const int counts[MENU_COUNT] = {16, 18, 18, 18, 18, 18, 5, 16};
    for (int m = 0; m < MENU_COUNT; ++m)
        EXPECT_EQ(items_in_menu(m), counts[m]) << menu_names[m];

    // Menus 1 to 5 end with their own frame range items; no other item uses value type 7.
    for (int m = 0; m < MENU_COUNT; ++m) {
        for (int s = 0; s < items_in_menu(m); ++s) {
            const MenuItem& it = menus[m].items[s];
            bool frame_item = m >= 1 && m <= 5 && s >= 16;
            EXPECT_EQ(it.kind == ITEM_VALUE && it.value_type == VALUE_FRAME, frame_item)
                << menu_names[m] << " slot " << s;
            if (frame_item) {
                EXPECT_EQ(it.param_index, s == 16 ? 21 : 22);
                EXPECT_STREQ(it.name, s == 16 ? "START FRAME" : "END FRAME");
            }
        }
    }

    // Exactly three items rescan a list after Enter.
    int rescans = 0;
    for (int m = 0; m < MENU_COUNT; ++m)
        for (int s = 0; s < MENU_SLOTS; ++s)
            if (menus[m].items[s].after_action != AFTER_NONE)
                ++rescans;
    EXPECT_EQ(rescans, 3);
    EXPECT_EQ(menus[MENU_FILE].items[10].after_action, AFTER_RESCAN_PROJECTS);
    EXPECT_EQ(menus[MENU_OPTIONS].items[0].after_action, AFTER_RESCAN_IMAGES);
    EXPECT_EQ(menus[MENU_OPTIONS].items[2].after_action, AFTER_RESCAN_IMAGES);

    // A few items whose parameter is easy to get wrong: SKY's START Y edits I28, END X I27.
    EXPECT_EQ(menus[MENU_SKY].items[4].param_index, 28);
    EXPECT_EQ(menus[MENU_SKY].items[5].param_index, 27);
    EXPECT_EQ(menus[MENU_PLANET].items[7].param_index, 17);   // ROTATION INC
    EXPECT_EQ(menus[MENU_PLANET].items[6].param_index, 14);   // ROTATION INIT
    EXPECT_EQ(menus[MENU_BITMAP].items[14].param_index, 26);  // TRAVEL VERTICAL
    EXPECT_EQ(menus[MENU_OPTIONS].items[13].kind, ITEM_CHOICE);
    EXPECT_EQ(menus[MENU_OPTIONS].items[13].param_index, 9);

    EXPECT_STREQ(menu_names[MENU_OPTIONS], "OPTIONS");
    const int keys[MENU_COUNT + 1] = {289, 287, 281, 275, 302, 304, 294, 280, 27};
    for (int i = 0; i <= MENU_COUNT; ++i)
        EXPECT_EQ(hot_keys[i], keys[i]);
    EXPECT_EQ(menu_object_keys[MENU_SKY][0], 1);
    EXPECT_EQ(menu_object_keys[MENU_LIST][0], 4);
    EXPECT_EQ(menu_object_keys[MENU_FILE][0], 0);
}

TEST(ModelParams, CycleChoiceWrapsAndWritesItsTarget)
{
    params_reset_initial();
    cycle_choice(0);
    EXPECT_EQ(params.choice_lists[0].current, 1);
    EXPECT_EQ(I(I_SKY_FADE_TYPE), 1);
    cycle_choice(0);
    cycle_choice(0);
    EXPECT_EQ(params.choice_lists[0].current, 0);
    EXPECT_EQ(I(I_SKY_FADE_TYPE), 0);

    // A list of one name stays at 0 and still writes 0.
    params.choice_lists[4].count = 1;
    I(I_IMAGE_FORMAT) = 7;
    cycle_choice(4);
    EXPECT_EQ(params.choice_lists[4].current, 0);
    EXPECT_EQ(I(I_IMAGE_FORMAT), 0);

    // A current a file left beyond the list, or negative, comes back to 0.
    params.choice_lists[2].current = 9;
    cycle_choice(2);
    EXPECT_EQ(params.choice_lists[2].current, 0);
    params.choice_lists[2].current = -5;
    cycle_choice(2);
    EXPECT_EQ(params.choice_lists[2].current, 0);
    EXPECT_EQ(I(I_COMET_TYPE), 0);

    // Lists outside the table change nothing.
    ParameterSet before = params;
    cycle_choice(-1);
    cycle_choice(CHOICE_LIST_COUNT);
    EXPECT_EQ(std::memcmp(&before, &params, sizeof params), 0);
}

TEST(ModelParams, FlipToggleTreatsAnyNonZeroAsOn)
{
    params_reset_initial();
    T(T_PREVIEW_RGB) = 5;
    flip_toggle(7);
    EXPECT_EQ(T(T_PREVIEW_RGB), 0);
    flip_toggle(7);
    EXPECT_EQ(T(T_PREVIEW_RGB), 1);
    ParameterSet before = params;
    flip_toggle(TOGGLE_COUNT);
    flip_toggle(-1);
    EXPECT_EQ(std::memcmp(&before, &params, sizeof params), 0);
}

TEST(ModelParams, StateCheckFindsBrokenLists)
{
    params_reset_initial();
    params.choice_lists[3].count = 0;
    params.choice_lists[5].target = 40;
    std::memset(S(S_SPARE_6), 'x', STRING_BYTES);
    EXPECT_GE(check_params_state(), 3);
}

