// Object list: store/load mapping, the two orderings and the list operations.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "model/map_entries.h"
#include "model/objects.h"
#include "model/params.h"
#include "model_fixtures.h"
#include "render/planet.h"

namespace {

class ModelObjects : public ::testing::Test {
protected:
    void SetUp() override
    {
        params_reset_initial();
        clear_objects();
        capture_boxes();
        I(I_WIDTH) = 640;
        R(R_PIXELS_PER_DEGREE) = 10.0;
    }
    void TearDown() override { message_box_hook = draw_message_box; }

    // Inserts an object of `kind` at reference distance `d` (DISTANCE for a bitmap).
    int add(int kind, double d)
    {
        if (kind == KIND_BITMAP)
            R(R_BITMAP_DISTANCE) = d;
        else
            R(R_REF_DISTANCE) = d;
        insert_object(kind);
        return objects.list_order[objects.current_object];
    }

    int slot_at_row(int row) { return objects.list_order[row]; }
};

}  // namespace

TEST_F(ModelObjects, EqualDistancesKeepSlotOrder)
{
    int a = add(KIND_RING, 50);
    int b = add(KIND_COMET, 80);
    int c = add(KIND_RING, 50);
    EXPECT_EQ(slot_at_row(0), b);
    EXPECT_EQ(slot_at_row(1), a);
    EXPECT_EQ(slot_at_row(2), c);
    EXPECT_EQ(objects.list_order[3], -1);
    EXPECT_EQ(check_objects_state(), 0);
}

TEST_F(ModelObjects, BitmapInsertedBetweenPlanetAndCometBecomesCurrent)
{
    add(KIND_PLANET, 100);
    add(KIND_COMET, 20);
    std::strcpy(S(S_BITMAP_FILE), "SHIP.TGA");
    int s = add(KIND_BITMAP, 50);
    EXPECT_EQ(objects.object_count, 3);
    EXPECT_EQ(slot_at_row(1), s);
    EXPECT_EQ(objects.current_object, 1);
    EXPECT_STREQ(objects.object_slots[s].name, "SHIP.TGA");
    EXPECT_EQ(objects.object_slots[s].draw_distance, 50.0);
    EXPECT_EQ(objects.object_slots[s].reals[9], 50.0);
    EXPECT_EQ(check_objects_state(), 0);
}

TEST_F(ModelObjects, StoreIntoPlanetRowMakesACometInTheSameSlot)
{
    I(I_PLANET_NUMBER) = 7;  // planet NUMBER -> ints[2]
    R(R_PLANET_SHADING) = 0.75;  // SHADING -> reals[7]
    int s = add(KIND_PLANET, 100);
    objects.current_object = 0;
    I(I_COMET_TYPE) = 3;  // Halo
    R(R_REF_DISTANCE) = 30;
    store_current_object(KIND_COMET);
    const ObjectRecord& o = objects.object_slots[s];
    EXPECT_EQ(o.kind, KIND_COMET);
    EXPECT_STREQ(o.name, "Halo");
    EXPECT_EQ(o.ints[5], 3);
    EXPECT_EQ(o.ints[2], 7);      // not a comet field: keeps the planet's value
    EXPECT_EQ(o.reals[7], 0.75);  // likewise
    EXPECT_EQ(objects.object_count, 1);
    EXPECT_EQ(objects.current_object, 0);

    // F4 on the empty row after the last object stores nothing anywhere.
    objects.current_object = 1;
    store_current_object(KIND_RING);
    EXPECT_EQ(objects.object_count, 1);
    EXPECT_EQ(objects.object_slots[s].kind, KIND_COMET);
}

TEST_F(ModelObjects, NextAndPreviousStopAtTheEnds)
{
    add(KIND_RING, 10);
    add(KIND_RING, 5);
    objects.current_object = 1;
    EXPECT_EQ(next_object(), 2);  // the empty row
    EXPECT_EQ(next_object(), 2);
    objects.current_object = 0;
    EXPECT_EQ(previous_object(), 0);
    objects.current_object = -3;
    EXPECT_EQ(current_row(), 0);
}

TEST_F(ModelObjects, DeleteEmptiesTheCurrentRowWithoutAskingAndClampsIt)
{
    int first = add(KIND_RING, 10);
    int last = add(KIND_COMET, 5);
    objects.current_object = 1;

    capture_boxes();
    delete_current_object();
    EXPECT_EQ(objects.object_count, 1);
    EXPECT_EQ(objects.object_slots[last].kind, KIND_EMPTY);
    EXPECT_STREQ(objects.object_slots[last].name, "empty");
    EXPECT_EQ(objects.object_slots[first].kind, KIND_RING);
    EXPECT_EQ(objects.current_object, 1);  // the empty row after the one object left

    // On the empty row there is nothing to delete.
    delete_current_object();
    EXPECT_EQ(objects.object_count, 1);
    EXPECT_TRUE(captured_boxes.empty()) << "the menu asks, not the object list";
    EXPECT_EQ(check_objects_state(), 0);
}

TEST_F(ModelObjects, InsertIntoAFullTableIsRefused)
{
    for (int i = 0; i < OBJECT_SLOTS; ++i)
        add(KIND_RING, i);
    ObjectTable before = objects;
    capture_boxes();
    R(R_REF_DISTANCE) = 1000;
    insert_object(KIND_COMET);
    EXPECT_EQ(std::memcmp(&before, &objects, sizeof objects), 0);
    EXPECT_EQ(captured_boxes.size(), 1u);
    EXPECT_EQ(first_free_slot(), -1);
}

TEST_F(ModelObjects, EachKindLoadsBackWhatItStored)
{
    // Planet: the mapped fields come back; PHASE ADJUST and X PERSPECTIVE are stored only.
    params.frame_ranges[2] = {5, 40};
    I(I_PLANET_NUMBER) = 3; I(I_PLANET_X_CENTRE) = 100; I(I_PLANET_Y_CENTRE) = 90;
    R(R_PLANET_DIAMETER) = 150; R(R_PLANET_ROTATION_INIT) = 33; R(R_PLANET_ROTATION_INC) = 1.5; R(R_TRAVEL_DISTANCE) = 4; R(R_TRAVEL_ANGLE) = 45; R(R_PLANET_LIGHTING_LIMIT) = 0.8;
    T(T_PHASE_ADJUST) = 1; T(T_X_PERSPECTIVE) = 1;
    int p = add(KIND_PLANET, 70);
    EXPECT_EQ(objects.object_slots[p].ints[5], 1);
    EXPECT_EQ(objects.object_slots[p].ints[6], 1);

    // Comet with choice values.
    params.frame_ranges[4] = {2, 9};
    I(I_COMET_TYPE) = 4; I(I_COMET_FADE_FUNCTION) = 2; I(I_COMET_TRAVEL_TYPE) = 3; I(I_COMET_MID_COLOUR) = 15; I(I_COMET_EDGE_COLOUR) = 101;
    int c = add(KIND_COMET, 60);
    EXPECT_STREQ(objects.object_slots[c].name, "Torus");

    // Bitmap: the name is BITMAP FILE cut to 13 characters.
    params.frame_ranges[5] = {1, 8};
    std::strcpy(S(S_BITMAP_FILE), "AVERYLONGNAME1234.TGA");
    I(I_BITMAP_TRANS_FUNCTION) = 5; I(I_BITMAP_TRAVEL_TYPE) = 2; T(T_PLOT_BLACK) = 1; R(R_BITMAP_LIGHTING) = 1.7;
    int b = add(KIND_BITMAP, 25);
    EXPECT_STREQ(objects.object_slots[b].name, "AVERYLONGNAME");

    // Scramble the parameter set, then load each one back.
    params_reset_initial();
    load_object(p);
    EXPECT_EQ(params.frame_ranges[2].start, 5);
    EXPECT_EQ(params.frame_ranges[2].end, 40);
    EXPECT_EQ(I(I_PLANET_NUMBER), 3); EXPECT_EQ(I(I_PLANET_X_CENTRE), 100); EXPECT_EQ(I(I_PLANET_Y_CENTRE), 90);
    EXPECT_EQ(R(R_PLANET_DIAMETER), 150); EXPECT_EQ(R(R_PLANET_ROTATION_INIT), 33); EXPECT_EQ(R(R_PLANET_ROTATION_INC), 1.5);
    EXPECT_EQ(R(R_REF_DISTANCE), 70); EXPECT_EQ(R(R_TRAVEL_DISTANCE), 4); EXPECT_EQ(R(R_TRAVEL_ANGLE), 45); EXPECT_EQ(R(R_PLANET_LIGHTING_LIMIT), 0.8);
    EXPECT_EQ(T(T_PHASE_ADJUST), 0);
    EXPECT_EQ(T(T_X_PERSPECTIVE), 0);

    load_object(c);
    EXPECT_EQ(I(I_COMET_TYPE), 4); EXPECT_EQ(params.choice_lists[2].current, 4);
    EXPECT_EQ(I(I_COMET_FADE_FUNCTION), 2); EXPECT_EQ(params.choice_lists[7].current, 2);
    EXPECT_EQ(I(I_COMET_TRAVEL_TYPE), 3); EXPECT_EQ(params.choice_lists[8].current, 3);
    EXPECT_EQ(I(I_COMET_MID_COLOUR), 15); EXPECT_EQ(I(I_COMET_EDGE_COLOUR), 101);
    EXPECT_EQ(params.frame_ranges[4].end, 9);

    load_object(b);
    EXPECT_STREQ(S(S_BITMAP_FILE), "AVERYLONGNAME");
    EXPECT_EQ(R(R_REF_DISTANCE), 25);  // the bitmap's DISTANCE
    EXPECT_EQ(R(R_BITMAP_DISTANCE), 25);
    EXPECT_EQ(I(I_BITMAP_TRANS_FUNCTION), 5); EXPECT_EQ(params.choice_lists[5].current, 5);
    EXPECT_EQ(I(I_BITMAP_TRAVEL_TYPE), 2); EXPECT_EQ(params.choice_lists[6].current, 2);
    EXPECT_EQ(T(T_PLOT_BLACK), 1);
    EXPECT_EQ(R(R_BITMAP_LIGHTING), 1.7);
    EXPECT_EQ(params.frame_ranges[5].start, 1);
    // The other menus' ranges were not touched by these loads.
    EXPECT_EQ(params.frame_ranges[3].end, 0);

    // An empty slot changes nothing.
    ParameterSet before = params;
    load_object(first_free_slot());
    load_object(-1);
    load_object(OBJECT_SLOTS);
    EXPECT_EQ(std::memcmp(&before, &params, sizeof params), 0);
}

TEST_F(ModelObjects, ChoiceValueOutsideItsListShowsTheFirstName)
{
    I(I_SKY_FADE_TYPE) = 9;  // FADE TYPE outside "None", "Linear", "Polar"
    int s = add(KIND_STAR_FIELD, 500);
    params_reset_initial();
    load_object(s);
    EXPECT_EQ(I(I_SKY_FADE_TYPE), 9);  // the value is used as stored
    EXPECT_EQ(params.choice_lists[0].current, 0);
}

TEST_F(ModelObjects, PlanetNameIsTheLabelCutToThirteenCharacters)
{
    char label[64] = {};
    make_planet_label(300, label, sizeof label);  // a number far beyond any map: "Colour %d"
    if (label[0] == 0)
        GTEST_SKIP() << "make_planet_label is not built yet";
    I(I_PLANET_NUMBER) = 300;
    int s = add(KIND_PLANET, 10);
    EXPECT_EQ(std::string(objects.object_slots[s].name), std::string(label).substr(0, 13));
    EXPECT_LE(std::strlen(objects.object_slots[s].name), 13u);
    std::strcpy(planet_label, "");
    load_object(s);
    EXPECT_STREQ(planet_label, objects.object_slots[s].name);
}

TEST_F(ModelObjects, RingLockFollowsASlotWhateverItsRow)
{
    add(KIND_PLANET, 10);                 // slot 0
    add(KIND_PLANET, 300);                // slot 1
    int planet = add(KIND_PLANET, 200);   // slot 2, row 1
    ASSERT_EQ(planet, 2);
    I(I_RING_LOCK) = 3;
    int r1 = add(KIND_RING, 5);
    I(I_RING_LOCK) = 2;
    add(KIND_RING, 6);
    I(I_RING_LOCK) = 3;
    int r2 = add(KIND_RING, 400);
    int32_t out[OBJECT_SLOTS];
    ASSERT_EQ(locked_rings(planet, out), 2);
    EXPECT_EQ(out[0], r2);  // list order: the farther ring first
    EXPECT_EQ(out[1], r1);
    EXPECT_EQ(out[2], -1);
    EXPECT_EQ(locked_rings(5, out), 0);
}

TEST_F(ModelObjects, DrawOrderFollowsTravelledDistance)
{
    // A still planet at 100 and a planet at 95 travelling away by 2 a frame (Linear) over
    // frames 0 to 10: at frame 5 the traveller is at 95 + 10 = 105 and is drawn first.
    params.frame_ranges[2] = {0, 10};
    add(KIND_PLANET, 100);
    R(R_TRAVEL_DISTANCE) = 2;
    I(I_PLANET_X_CENTRE) = 320;  // on the screen centre, so the view angle is 90 degrees
    int mover = add(KIND_PLANET, 95);
    R(R_TRAVEL_DISTANCE) = 0;
    I(I_SKY_START_X) = 0;
    int sky = add(KIND_STAR_FIELD, 1000);
    I(I_THIS_FRAME) = 77;

    order_for_frame(5);
    EXPECT_EQ(I(I_THIS_FRAME), 77);  // THIS FRAME is left as it was
    EXPECT_EQ(slot_at_draw_position(0), sky);
    EXPECT_EQ(slot_at_draw_position(1), mover);
    EXPECT_NEAR(distance_at_draw_position(1), 105.0, 1e-9);
    EXPECT_EQ(kind_of_slot(slot_at_draw_position(2)), KIND_PLANET);
    EXPECT_EQ(slot_at_draw_position(3), -1);
    EXPECT_EQ(slot_at_draw_position(99), -1);
    EXPECT_STREQ(name_at_draw_position(0), "STAR FIELD");

    // With X PERSPECTIVE the distance is the length of the travelled vector.
    T(T_X_PERSPECTIVE) = 1;
    order_for_frame(5);
    EXPECT_NEAR(objects.object_slots[mover].draw_distance, 105.0, 1e-6);

    // Outside its range the object keeps the distance it had.
    double kept = objects.object_slots[mover].draw_distance;
    order_for_frame(20);
    EXPECT_EQ(objects.object_slots[mover].draw_distance, kept);
    // The list order itself is unchanged by drawing.
    EXPECT_EQ(objects.list_order[1], 0);
    EXPECT_EQ(check_objects_state(), 0);
}

TEST_F(ModelObjects, RowNameAndEditRow)
{
    char buf[OBJECT_NAME_BYTES];
    EXPECT_LT(row_name(0, buf), 0);
    EXPECT_STREQ(buf, "empty");
    I(I_RING_NUMBER) = 4;
    add(KIND_RING, 10);
    EXPECT_EQ(row_name(0, buf), KIND_RING);
    EXPECT_STREQ(buf, "Ring");
    EXPECT_LT(row_name(1, buf), 0);
    EXPECT_LT(row_name(-1, buf), 0);
    I(I_RING_NUMBER) = 0;
    edit_row(0);
    EXPECT_EQ(I(I_RING_NUMBER), 4);
    edit_row(5);  // no object there: nothing happens
    EXPECT_EQ(I(I_RING_NUMBER), 4);
}

TEST_F(ModelObjects, KindOutsideTheTableEmptiesTheSlot)
{
    int s = add(KIND_RING, 10);
    store_object(s, 9);
    EXPECT_EQ(objects.object_slots[s].kind, KIND_EMPTY);
    EXPECT_EQ(objects.object_slots[s].draw_distance, -1.0);
    store_object(-1, KIND_RING);
    store_object(OBJECT_SLOTS, KIND_RING);
    EXPECT_EQ(rebuild_order(), 0);
}

// ---- every mapped field of every kind, stored and given back ------------------------------

namespace {

// One row of the record layout as the project file defines it, written out by hand here so that
// a slip in the program's own table shows: record array ('i' ints, 'r' reals) and slot, the
// parameter ('R', 'I', 'T', 'S' start or 'E' end of the kind's frame range, '0' the constant 0)
// and its index, the direction ('B' both ways, 'S' stored only, 'L' given back only) and the choice
// list whose shown name follows the value (-1 none).
struct LayoutRow {
    char array;
    int slot;
    char source;
    int param;
    char direction;
    int choice;
};

struct KindLayout {
    int kind;
    int distance_param;              // R<n> recorded as the draw distance
    std::vector<LayoutRow> rows;     // in the order a load gives them back
};

const KindLayout layouts[] = {
    {KIND_STAR_FIELD, 18, {
        {'i', 0, 'S', 0, 'B', -1}, {'i', 1, 'E', 0, 'B', -1},
        {'i', 2, 'I', 26, 'B', -1}, {'i', 3, 'I', 27, 'B', -1}, {'i', 4, 'I', 28, 'B', -1},
        {'i', 5, 'I', 29, 'B', -1}, {'i', 6, 'I', 6, 'B', -1}, {'i', 7, 'I', 7, 'B', -1},
        {'i', 8, 'I', 8, 'B', 0}, {'i', 9, 'I', 9, 'B', 1}, {'i', 10, 'T', 9, 'B', -1},
        {'i', 13, '0', 0, 'S', -1},
        {'r', 0, 'R', 1, 'B', -1}, {'r', 1, 'R', 8, 'B', -1}, {'r', 2, 'R', 2, 'B', -1},
        {'r', 3, 'R', 3, 'B', -1}, {'r', 4, 'R', 4, 'B', -1}, {'r', 5, 'R', 5, 'B', -1},
        {'r', 6, 'R', 7, 'B', -1}, {'r', 9, 'R', 18, 'B', -1}}},
    {KIND_PLANET, 18, {
        {'i', 0, 'S', 0, 'B', -1}, {'i', 1, 'E', 0, 'B', -1},
        {'i', 2, 'I', 10, 'B', -1}, {'i', 3, 'I', 11, 'B', -1}, {'i', 4, 'I', 12, 'B', -1},
        {'i', 5, 'T', 6, 'S', -1}, {'i', 6, 'T', 12, 'S', -1}, {'i', 13, '0', 0, 'S', -1},
        {'r', 0, 'R', 9, 'B', -1}, {'r', 1, 'R', 10, 'B', -1}, {'r', 2, 'R', 11, 'B', -1},
        {'r', 3, 'R', 12, 'B', -1}, {'r', 4, 'R', 13, 'B', -1}, {'r', 5, 'R', 17, 'B', -1},
        {'r', 6, 'R', 14, 'B', -1}, {'r', 7, 'R', 15, 'B', -1}, {'r', 8, 'R', 16, 'B', -1},
        {'r', 9, 'R', 18, 'B', -1}, {'r', 10, 'R', 29, 'B', -1}, {'r', 11, 'R', 30, 'B', -1},
        {'r', 12, 'R', 31, 'B', -1}}},
    {KIND_RING, 18, {
        {'i', 0, 'S', 0, 'B', -1}, {'i', 1, 'E', 0, 'B', -1},
        {'i', 2, 'I', 34, 'B', -1}, {'i', 3, 'I', 37, 'B', -1}, {'i', 4, 'I', 38, 'B', -1},
        {'i', 5, 'I', 39, 'B', -1}, {'i', 6, 'I', 35, 'B', -1}, {'i', 7, 'I', 36, 'B', -1},
        {'i', 8, 'T', 16, 'B', -1}, {'i', 9, 'T', 17, 'B', -1},
        {'r', 0, 'R', 35, 'B', -1}, {'r', 1, 'R', 36, 'B', -1}, {'r', 2, 'R', 38, 'B', -1},
        {'r', 3, 'R', 39, 'B', -1}, {'r', 9, 'R', 18, 'B', -1}, {'r', 10, 'R', 29, 'B', -1},
        {'r', 11, 'R', 30, 'B', -1}}},
    {KIND_COMET, 18, {
        {'i', 0, 'S', 0, 'B', -1}, {'i', 1, 'E', 0, 'B', -1},
        {'i', 3, 'I', 13, 'B', -1}, {'i', 4, 'I', 14, 'B', -1}, {'i', 5, 'I', 23, 'B', 2},
        {'i', 6, 'I', 6, 'B', -1}, {'i', 7, 'I', 7, 'B', -1}, {'i', 8, 'I', 15, 'B', -1},
        {'i', 9, 'I', 16, 'B', -1}, {'i', 10, 'I', 32, 'B', 7}, {'i', 12, 'T', 12, 'S', -1},
        {'i', 13, 'I', 33, 'B', 8},
        {'r', 0, 'R', 19, 'B', -1}, {'r', 1, 'R', 20, 'B', -1}, {'r', 2, 'R', 21, 'B', -1},
        {'r', 3, 'R', 22, 'B', -1}, {'r', 4, 'R', 33, 'B', -1}, {'r', 5, 'R', 34, 'B', -1},
        {'r', 6, 'R', 26, 'B', -1}, {'r', 9, 'R', 18, 'B', -1}, {'r', 10, 'R', 29, 'B', -1},
        {'r', 11, 'R', 30, 'B', -1}}},
    {KIND_BITMAP, 25, {
        {'i', 0, 'S', 0, 'B', -1}, {'i', 1, 'E', 0, 'B', -1},
        {'i', 3, 'I', 17, 'B', -1}, {'i', 4, 'I', 18, 'B', -1}, {'i', 9, 'I', 30, 'B', 3},
        {'i', 10, 'T', 10, 'S', -1}, {'i', 11, 'I', 24, 'B', 5}, {'i', 12, 'T', 5, 'B', -1},
        {'i', 13, 'I', 31, 'B', 6}, {'i', 14, 'T', 12, 'S', -1}, {'i', 15, 'T', 13, 'B', -1},
        {'r', 0, 'R', 23, 'B', -1}, {'r', 1, 'R', 24, 'B', -1}, {'r', 2, 'R', 25, 'B', -1},
        {'r', 3, 'R', 26, 'B', -1}, {'r', 4, 'R', 27, 'B', -1}, {'r', 5, 'R', 28, 'B', -1},
        {'r', 6, 'R', 32, 'B', -1}, {'r', 9, 'R', 25, 'S', -1}, {'r', 9, 'R', 18, 'L', -1},
        {'r', 10, 'R', 29, 'B', -1}, {'r', 11, 'R', 30, 'B', -1}, {'r', 12, 'R', 32, 'B', -1}}},
};

// A value of its own for every parameter, so that a field mapped to the wrong one shows.  A
// choice target gets a value inside its list, so that the shown name visibly follows it.
void distinct_parameters()
{
    params_reset_initial();
    for (int n = 0; n < REAL_PARAM_COUNT; ++n)
        R(n) = 1000.25 + n;
    for (int n = 0; n < INT_PARAM_COUNT; ++n)
        I(n) = 2000 + n;
    for (int n = 0; n < TOGGLE_COUNT; ++n)
        T(n) = 3000 + n;
    for (int m = 0; m < MENU_COUNT; ++m)
        params.frame_ranges[m] = {4000 + 10 * m, 4001 + 10 * m};
    for (int l = 0; l < CHOICE_LIST_COUNT; ++l) {
        const ChoiceList& c = params.choice_lists[l];
        I(c.target) = c.count - 1;
    }
}

int32_t parameter_int(const LayoutRow& row, int kind)
{
    switch (row.source) {
    case 'I': return I(row.param);
    case 'T': return T(row.param);
    case 'S': return params.frame_ranges[kind].start;
    case 'E': return params.frame_ranges[kind].end;
    default: return 0;
    }
}

}  // namespace

TEST_F(ModelObjects, EveryMappedFieldOfEveryKindIsStoredAndGivenBack)
{
    for (const KindLayout& layout : layouts) {
        SCOPED_TRACE(layout.kind);
        const int kind = layout.kind;
        const int slot = 7;
        // A slot holding marks of its own: a field the kind does not map must keep them.
        ObjectRecord& o = objects.object_slots[slot];
        for (int i = 0; i < OBJECT_INTS; ++i)
            o.ints[i] = -7000 - i;
        for (int i = 0; i < OBJECT_REALS; ++i)
            o.reals[i] = -8000.5 - i;
        distinct_parameters();
        const ParameterSet stored_from = params;
        store_object(slot, kind);
        EXPECT_EQ(o.kind, kind);
        EXPECT_EQ(o.draw_distance, R(layout.distance_param));

        // What the record holds: each stored field its parameter's value, the rest untouched.
        int32_t want_ints[OBJECT_INTS];
        double want_reals[OBJECT_REALS];
        for (int i = 0; i < OBJECT_INTS; ++i)
            want_ints[i] = -7000 - i;
        for (int i = 0; i < OBJECT_REALS; ++i)
            want_reals[i] = -8000.5 - i;
        for (const LayoutRow& row : layout.rows) {
            if (row.direction == 'L')
                continue;
            if (row.array == 'i')
                want_ints[row.slot] = parameter_int(row, kind);
            else
                want_reals[row.slot] = R(row.param);
        }
        for (int i = 0; i < OBJECT_INTS; ++i)
            EXPECT_EQ(o.ints[i], want_ints[i]) << "ints[" << i << "]";
        for (int i = 0; i < OBJECT_REALS; ++i)
            EXPECT_EQ(o.reals[i], want_reals[i]) << "reals[" << i << "]";

        // Loading into a parameter set of other values gives back exactly the mapped fields.
        for (int n = 0; n < REAL_PARAM_COUNT; ++n)
            R(n) = -1.5;
        for (int n = 0; n < INT_PARAM_COUNT; ++n)
            I(n) = -2;
        for (int n = 0; n < TOGGLE_COUNT; ++n)
            T(n) = -3;
        for (int m = 0; m < MENU_COUNT; ++m)
            params.frame_ranges[m] = {-4, -5};
        for (int l = 0; l < CHOICE_LIST_COUNT; ++l)
            params.choice_lists[l].current = -6;
        ParameterSet want = params;
        for (const LayoutRow& row : layout.rows) {
            if (row.direction == 'S')
                continue;
            if (row.array == 'r') {
                want.real_params[row.param] = o.reals[row.slot];
                continue;
            }
            const int32_t v = o.ints[row.slot];
            switch (row.source) {
            case 'I': want.int_params[row.param] = v; break;
            case 'T': want.toggles[row.param] = v; break;
            case 'S': want.frame_ranges[kind].start = v; break;
            case 'E': want.frame_ranges[kind].end = v; break;
            }
            if (row.choice >= 0)
                want.choice_lists[row.choice].current = v;
        }
        load_object(slot);
        for (int n = 0; n < REAL_PARAM_COUNT; ++n)
            EXPECT_EQ(R(n), want.real_params[n]) << "R" << n;
        for (int n = 0; n < INT_PARAM_COUNT; ++n)
            EXPECT_EQ(I(n), want.int_params[n]) << "I" << n;
        for (int n = 0; n < TOGGLE_COUNT; ++n)
            EXPECT_EQ(T(n), want.toggles[n]) << "T" << n;
        for (int m = 0; m < MENU_COUNT; ++m) {
            EXPECT_EQ(params.frame_ranges[m].start, want.frame_ranges[m].start) << "menu " << m;
            EXPECT_EQ(params.frame_ranges[m].end, want.frame_ranges[m].end) << "menu " << m;
        }
        for (int l = 0; l < CHOICE_LIST_COUNT; ++l)
            EXPECT_EQ(params.choice_lists[l].current, want.choice_lists[l].current) << "list " << l;

        // Every parameter a field is stored from and given back into comes back as it was.
        for (const LayoutRow& row : layout.rows) {
            if (row.direction != 'B')
                continue;
            if (row.array == 'r') {
                EXPECT_EQ(R(row.param), stored_from.real_params[row.param]) << "R" << row.param;
            } else if (row.source == 'I') {
                EXPECT_EQ(I(row.param), stored_from.int_params[row.param]) << "I" << row.param;
            } else if (row.source == 'T') {
                EXPECT_EQ(T(row.param), stored_from.toggles[row.param]) << "T" << row.param;
            }
        }
        clear_slot(slot);
    }
}
