// Picture quality settings: where a project keeps them, how older projects load, the run's
// overrides and the OPTIONS items that edit them.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <string>

#include "model/defaults.h"
#include "model/objects.h"
#include "model/params.h"
#include "model/project.h"
#include "ui/project_load.h"
#include "model/quality.h"
#include "model_fixtures.h"
#include "support/headless.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t INT_PARAMS_AT = 320;   // project file: I0 at byte 320, four bytes each
constexpr size_t TOGGLES_AT = 480;      // T0 at byte 480

int32_t stored_i32(const std::vector<uint8_t>& f, size_t at)
{
    int32_t v;
    std::memcpy(&v, &f.at(at), sizeof v);
    return v;
}

class ModelQuality : public ::testing::Test {
protected:
    void SetUp() override
    {
        headless_start(640, 8);
        enter_temp_dir();
        capture_boxes();
        override_picture_quality(-1, 0);
        I(I_WIDTH) = 640;
        I(I_HEIGHT) = 480;
    }
    void TearDown() override
    {
        override_picture_quality(-1, 0);
        message_box_hook = draw_message_box;
    }
};

}  // namespace

TEST_F(ModelQuality, HighQualityProjectKeepsItsSettingsThroughSaveAndLoad)
{
    std::strcpy(S(S_PROJECT_NAME), "FINE");
    T(T_HIGH_QUALITY) = 1;
    I(I_ANTIALIAS) = 3;
    insert_object(KIND_PLANET);
    ASSERT_EQ(save_project(), 0);

    // The settings sit in the places the file always had: T18 and I20.
    const std::vector<uint8_t> f = read_file("FINE.CFG");
    ASSERT_EQ(f.size(), 928u + 324u);
    EXPECT_EQ(stored_i32(f, TOGGLES_AT + 4 * T_HIGH_QUALITY), 1);
    EXPECT_EQ(stored_i32(f, INT_PARAMS_AT + 4 * I_ANTIALIAS), 3);

    T(T_HIGH_QUALITY) = 0;
    I(I_ANTIALIAS) = 0;
    ASSERT_EQ(load_project(), 0);
    const PictureQuality q = picture_quality();
    EXPECT_TRUE(q.high);
    EXPECT_EQ(q.antialias, 3);
}

TEST_F(ModelQuality, OlderProjectsLoadWithBothSettingsOff)
{
    // The committed projects were all saved before the settings existed: their T18 and I20 are 0.
    const fs::path dir = fs::path(NOVANIM_SOURCE_DIR) / "tests/golden/projects";
    int projects = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() != ".CFG")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        ++projects;
        fs::copy_file(entry.path(), entry.path().filename(), fs::copy_options::overwrite_existing);
        const std::vector<uint8_t> f = read_file(entry.path().filename().c_str());
        ASSERT_GE(f.size(), 928u);
        EXPECT_EQ(stored_i32(f, TOGGLES_AT + 4 * T_HIGH_QUALITY), 0);
        EXPECT_EQ(stored_i32(f, INT_PARAMS_AT + 4 * I_ANTIALIAS), 0);

        // Whatever was set before, the load brings the project's own (off) settings.
        T(T_HIGH_QUALITY) = 1;
        I(I_ANTIALIAS) = 4;
        std::snprintf(S(S_PROJECT_NAME), STRING_BYTES, "%s", entry.path().stem().c_str());
        ASSERT_EQ(load_project(), 0);
        const PictureQuality q = picture_quality();
        EXPECT_FALSE(q.high);
        EXPECT_EQ(q.antialias, 1);
    }
    EXPECT_GT(projects, 0);
}

TEST_F(ModelQuality, AntialiasIsBroughtIntoOneToFour)
{
    struct Case {
        int stored;
        int factor;
    };
    for (const Case& c : {Case{INT_MIN, 1}, Case{-3, 1}, Case{0, 1}, Case{1, 1}, Case{2, 2},
                          Case{3, 3}, Case{4, 4}, Case{5, 4}, Case{INT_MAX, 4}}) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(antialias_factor(c.stored), c.factor);
        I(I_ANTIALIAS) = c.stored;
        EXPECT_EQ(picture_quality().antialias, c.factor);
    }
    // Any non-zero toggle is on, as every toggle is.
    T(T_HIGH_QUALITY) = 7;
    EXPECT_TRUE(picture_quality().high);
}

TEST_F(ModelQuality, RunOverridesTakeThePlaceOfTheProjectsSettings)
{
    T(T_HIGH_QUALITY) = 1;
    I(I_ANTIALIAS) = 3;
    struct Case {
        int high, antialias;        // the override
        bool want_high;
        int want_antialias;
    };
    for (const Case& c : {Case{-1, 0, true, 3}, Case{0, 0, false, 3}, Case{-1, 1, true, 1},
                          Case{0, 4, false, 4}, Case{1, 2, true, 2},
                          // out of range: the project's own
                          Case{5, 9, true, 3}, Case{-2, -1, true, 3}}) {
        SCOPED_TRACE(::testing::Message() << c.high << " " << c.antialias);
        override_picture_quality(c.high, c.antialias);
        const PictureQuality q = picture_quality();
        EXPECT_EQ(q.high, c.want_high);
        EXPECT_EQ(q.antialias, c.want_antialias);
    }
    // An override outlasts a project load, which writes the parameter set.
    override_picture_quality(0, 2);
    T(T_HIGH_QUALITY) = 1;
    I(I_ANTIALIAS) = 4;
    EXPECT_FALSE(picture_quality().high);
    EXPECT_EQ(picture_quality().antialias, 2);
}

TEST_F(ModelQuality, OptionsItemsEditTheSettingsWithinTheirLimits)
{
    // The two items come after the OPTIONS menu's existing ones.
    const MenuItem& quality = menus[MENU_OPTIONS].items[14];
    const MenuItem& antialias = menus[MENU_OPTIONS].items[15];
    EXPECT_STREQ(menus[MENU_OPTIONS].items[13].name, "LIST FONT");
    EXPECT_STREQ(quality.name, "HIGH QUALITY");
    EXPECT_EQ(quality.kind, ITEM_TOGGLE);
    EXPECT_EQ(quality.param_index, T_HIGH_QUALITY);
    EXPECT_STREQ(antialias.name, "ANTIALIAS");
    EXPECT_EQ(antialias.kind, ITEM_VALUE);
    EXPECT_EQ(antialias.value_type, VALUE_INT);
    EXPECT_EQ(antialias.param_index, I_ANTIALIAS);
    EXPECT_EQ(menus[MENU_OPTIONS].items[16].kind, ITEM_NONE);

    // The defaults file holds 0 to 0 for I20; the program gives the item 0 to 4 and keeps the
    // file's first values (both off).
    ASSERT_TRUE(copy_data_file("novanim3.dat"));
    load_defaults();
    EXPECT_EQ(params.int_min[I_ANTIALIAS], 0);
    EXPECT_EQ(params.int_max[I_ANTIALIAS], ANTIALIAS_MAX);
    EXPECT_EQ(I(I_ANTIALIAS), 0);
    EXPECT_EQ(T(T_HIGH_QUALITY), 0);
    EXPECT_EQ(check_params_state(), 0);
}
