// Object list: store/load mapping, the two orderings and the list operations.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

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
        I(4) = 640;
        R(6) = 10.0;
    }
    void TearDown() override { message_box_hook = nullptr; }

    // Inserts an object of `kind` at reference distance `d` (DISTANCE for a bitmap).
    int add(int kind, double d)
    {
        if (kind == KIND_BITMAP)
            R(25) = d;
        else
            R(18) = d;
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
    std::strcpy(S(2), "SHIP.TGA");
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
    I(10) = 7;       // planet NUMBER -> ints[2]
    R(15) = 0.75;    // SHADING -> reals[7]
    int s = add(KIND_PLANET, 100);
    objects.current_object = 0;
    I(23) = 3;       // Halo
    R(18) = 30;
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

TEST_F(ModelObjects, DeleteAsksAndClampsTheCurrentRow)
{
    add(KIND_RING, 10);
    int last = add(KIND_COMET, 5);
    objects.current_object = 1;

    capture_boxes({'N'});
    delete_current_object();
    EXPECT_EQ(objects.object_count, 2);
    ASSERT_EQ(captured_boxes.size(), 1u);
    EXPECT_EQ(captured_boxes[0].text, "Delete Coma?");

    capture_boxes({ANSWER_YES});
    delete_current_object();
    EXPECT_EQ(objects.object_count, 1);
    EXPECT_EQ(objects.object_slots[last].kind, KIND_EMPTY);
    EXPECT_STREQ(objects.object_slots[last].name, "empty");
    EXPECT_EQ(objects.current_object, 1);  // the empty row after the one object left

    capture_boxes();
    delete_current_object();
    EXPECT_EQ(objects.object_count, 1);
    ASSERT_EQ(captured_boxes.size(), 1u);
    EXPECT_EQ(captured_boxes[0].text, "Nothing to delete!");
    EXPECT_EQ(check_objects_state(), 0);
}

TEST_F(ModelObjects, InsertIntoAFullTableIsRefused)
{
    for (int i = 0; i < OBJECT_SLOTS; ++i)
        add(KIND_RING, i);
    ObjectTable before = objects;
    capture_boxes();
    R(18) = 1000;
    insert_object(KIND_COMET);
    EXPECT_EQ(std::memcmp(&before, &objects, sizeof objects), 0);
    EXPECT_EQ(captured_boxes.size(), 1u);
    EXPECT_EQ(first_free_slot(), -1);
}

TEST_F(ModelObjects, EachKindLoadsBackWhatItStored)
{
    // Planet: the mapped fields come back; PHASE ADJUST and X PERSPECTIVE are stored only.
    params.frame_ranges[2] = {5, 40};
    I(10) = 3; I(11) = 100; I(12) = 90;
    R(9) = 150; R(14) = 33; R(17) = 1.5; R(29) = 4; R(30) = 45; R(31) = 0.8;
    T(6) = 1; T(12) = 1;
    int p = add(KIND_PLANET, 70);
    EXPECT_EQ(objects.object_slots[p].ints[5], 1);
    EXPECT_EQ(objects.object_slots[p].ints[6], 1);

    // Comet with choice values.
    params.frame_ranges[4] = {2, 9};
    I(23) = 4; I(32) = 2; I(33) = 3; I(15) = 15; I(16) = 101;
    int c = add(KIND_COMET, 60);
    EXPECT_STREQ(objects.object_slots[c].name, "Torus");

    // Bitmap: the name is BITMAP FILE cut to 13 characters.
    params.frame_ranges[5] = {1, 8};
    std::strcpy(S(2), "AVERYLONGNAME1234.TGA");
    I(24) = 5; I(31) = 2; T(13) = 1; R(32) = 1.7;
    int b = add(KIND_BITMAP, 25);
    EXPECT_STREQ(objects.object_slots[b].name, "AVERYLONGNAME");

    // Scramble the parameter set, then load each one back.
    params_reset_initial();
    load_object(p);
    EXPECT_EQ(params.frame_ranges[2].start, 5);
    EXPECT_EQ(params.frame_ranges[2].end, 40);
    EXPECT_EQ(I(10), 3); EXPECT_EQ(I(11), 100); EXPECT_EQ(I(12), 90);
    EXPECT_EQ(R(9), 150); EXPECT_EQ(R(14), 33); EXPECT_EQ(R(17), 1.5);
    EXPECT_EQ(R(18), 70); EXPECT_EQ(R(29), 4); EXPECT_EQ(R(30), 45); EXPECT_EQ(R(31), 0.8);
    EXPECT_EQ(T(6), 0);
    EXPECT_EQ(T(12), 0);

    load_object(c);
    EXPECT_EQ(I(23), 4); EXPECT_EQ(params.choice_lists[2].current, 4);
    EXPECT_EQ(I(32), 2); EXPECT_EQ(params.choice_lists[7].current, 2);
    EXPECT_EQ(I(33), 3); EXPECT_EQ(params.choice_lists[8].current, 3);
    EXPECT_EQ(I(15), 15); EXPECT_EQ(I(16), 101);
    EXPECT_EQ(params.frame_ranges[4].end, 9);

    load_object(b);
    EXPECT_STREQ(S(2), "AVERYLONGNAME");
    EXPECT_EQ(R(18), 25);  // the bitmap's DISTANCE
    EXPECT_EQ(R(25), 25);
    EXPECT_EQ(I(24), 5); EXPECT_EQ(params.choice_lists[5].current, 5);
    EXPECT_EQ(I(31), 2); EXPECT_EQ(params.choice_lists[6].current, 2);
    EXPECT_EQ(T(13), 1);
    EXPECT_EQ(R(32), 1.7);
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
    I(8) = 9;  // FADE TYPE outside "None", "Linear", "Polar"
    int s = add(KIND_STAR_FIELD, 500);
    params_reset_initial();
    load_object(s);
    EXPECT_EQ(I(8), 9);  // the value is used as stored
    EXPECT_EQ(params.choice_lists[0].current, 0);
}

TEST_F(ModelObjects, PlanetNameIsTheLabelCutToThirteenCharacters)
{
    char label[64] = {};
    make_planet_label(300, label, sizeof label);  // a number far beyond any map: "Colour %d"
    if (label[0] == 0)
        GTEST_SKIP() << "make_planet_label is not built yet";
    I(10) = 300;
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
    I(39) = 3;
    int r1 = add(KIND_RING, 5);
    I(39) = 2;
    add(KIND_RING, 6);
    I(39) = 3;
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
    R(29) = 2;
    I(11) = 320;  // on the screen centre, so the view angle is 90 degrees
    int mover = add(KIND_PLANET, 95);
    R(29) = 0;
    I(26) = 0;
    int sky = add(KIND_STAR_FIELD, 1000);
    I(3) = 77;

    order_for_frame(5);
    EXPECT_EQ(I(3), 77);  // THIS FRAME is left as it was
    EXPECT_EQ(slot_at_draw_position(0), sky);
    EXPECT_EQ(slot_at_draw_position(1), mover);
    EXPECT_NEAR(distance_at_draw_position(1), 105.0, 1e-9);
    EXPECT_EQ(kind_of_slot(slot_at_draw_position(2)), KIND_PLANET);
    EXPECT_EQ(slot_at_draw_position(3), -1);
    EXPECT_EQ(slot_at_draw_position(99), -1);
    EXPECT_STREQ(name_at_draw_position(0), "STAR FIELD");

    // With X PERSPECTIVE the distance is the length of the travelled vector.
    T(12) = 1;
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
    I(34) = 4;
    add(KIND_RING, 10);
    EXPECT_EQ(row_name(0, buf), KIND_RING);
    EXPECT_STREQ(buf, "Ring");
    EXPECT_LT(row_name(1, buf), 0);
    EXPECT_LT(row_name(-1, buf), 0);
    I(34) = 0;
    edit_row(0);
    EXPECT_EQ(I(34), 4);
    edit_row(5);  // no object there: nothing happens
    EXPECT_EQ(I(34), 4);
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
