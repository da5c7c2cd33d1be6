// object_fields.cpp -- the one field map of the object records, kind by kind: the table that
// store_object and load_object both read.
#include "object_fields.h"

#include <iterator>

namespace {

// Row makers that keep each table row short: the record slot first, then the parameter.
constexpr ObjectField ints_from_I(int slot, int n, int choice = -1)
{
    return {0, (uint8_t)slot, SOURCE_INT, (int8_t)n, FIELD_BOTH, (int8_t)choice};
}
constexpr ObjectField ints_from_T(int slot, int n, FieldDirection d = FIELD_BOTH)
{
    return {0, (uint8_t)slot, SOURCE_TOGGLE, (int8_t)n, d, -1};
}
constexpr ObjectField reals_from_R(int slot, int n, FieldDirection d = FIELD_BOTH)
{
    return {1, (uint8_t)slot, SOURCE_REAL, (int8_t)n, d, -1};
}
// ints[0] and ints[1]: every kind carries the frame range of its own menu.
constexpr ObjectField FRAME_START_FIELD = {0, 0, SOURCE_FRAME_START, 0, FIELD_BOTH, -1};
constexpr ObjectField FRAME_END_FIELD = {0, 1, SOURCE_FRAME_END, 0, FIELD_BOTH, -1};
// ints[13], the travel type, of a kind that never travels by any other rule.
constexpr ObjectField NO_TRAVEL_TYPE = {0, 13, SOURCE_ZERO, 0, FIELD_STORED_ONLY, -1};

const ObjectField star_field_fields[] = {
    FRAME_START_FIELD, FRAME_END_FIELD,
    ints_from_I(2, 26), ints_from_I(3, 27), ints_from_I(4, 28), ints_from_I(5, 29),
    ints_from_I(6, 6), ints_from_I(7, 7),
    ints_from_I(8, 8, 0),    // FADE TYPE, choice list 0
    ints_from_I(9, 9, 1),    // STARS ENABLE, choice list 1
    ints_from_T(10, 9),      // STAR CALC
    NO_TRAVEL_TYPE,          // a star field never travels
    reals_from_R(0, 1), reals_from_R(1, 8), reals_from_R(2, 2), reals_from_R(3, 3),
    reals_from_R(4, 4), reals_from_R(5, 5), reals_from_R(6, 7), reals_from_R(9, 18),
};

const ObjectField planet_fields[] = {
    FRAME_START_FIELD, FRAME_END_FIELD,
    ints_from_I(2, 10), ints_from_I(3, 11), ints_from_I(4, 12),
    ints_from_T(5, 6, FIELD_STORED_ONLY),    // PHASE ADJUST
    ints_from_T(6, 12, FIELD_STORED_ONLY),   // X PERSPECTIVE
    NO_TRAVEL_TYPE,                          // planets travel linearly
    reals_from_R(0, 9), reals_from_R(1, 10), reals_from_R(2, 11), reals_from_R(3, 12),
    reals_from_R(4, 13), reals_from_R(5, 17), reals_from_R(6, 14), reals_from_R(7, 15),
    reals_from_R(8, 16), reals_from_R(9, 18), reals_from_R(10, 29), reals_from_R(11, 30),
    reals_from_R(12, 31),
};

// ROTATION INC (R37) is not recorded: a ring turns by whatever the menu holds.
const ObjectField ring_fields[] = {
    FRAME_START_FIELD, FRAME_END_FIELD,
    ints_from_I(2, 34), ints_from_I(3, 37), ints_from_I(4, 38), ints_from_I(5, 39),
    ints_from_I(6, 35), ints_from_I(7, 36), ints_from_T(8, 16), ints_from_T(9, 17),
    reals_from_R(0, 35), reals_from_R(1, 36), reals_from_R(2, 38), reals_from_R(3, 39),
    reals_from_R(9, 18), reals_from_R(10, 29), reals_from_R(11, 30),
};

const ObjectField comet_fields[] = {
    FRAME_START_FIELD, FRAME_END_FIELD,
    ints_from_I(3, 13), ints_from_I(4, 14),
    ints_from_I(5, 23, 2),                   // COMET TYPE, choice list 2
    ints_from_I(6, 6), ints_from_I(7, 7), ints_from_I(8, 15), ints_from_I(9, 16),
    ints_from_I(10, 32, 7),                  // FADE FUNCTION, choice list 7
    ints_from_T(12, 12, FIELD_STORED_ONLY),  // X PERSPECTIVE
    ints_from_I(13, 33, 8),                  // TRAVEL TYPE, choice list 8
    reals_from_R(0, 19), reals_from_R(1, 20), reals_from_R(2, 21), reals_from_R(3, 22),
    reals_from_R(4, 33), reals_from_R(5, 34), reals_from_R(6, 26), reals_from_R(9, 18),
    reals_from_R(10, 29), reals_from_R(11, 30),
};

const ObjectField bitmap_fields[] = {
    FRAME_START_FIELD, FRAME_END_FIELD,
    ints_from_I(3, 17), ints_from_I(4, 18),
    ints_from_I(9, 30, 3),                   // FADE FUNCTION, choice list 3
    ints_from_T(10, 10, FIELD_STORED_ONLY),  // EDGE ADJUST
    ints_from_I(11, 24, 5),                  // TRANS FUNCTION, choice list 5
    ints_from_T(12, 5),                      // FILE SEARCH
    ints_from_I(13, 31, 6),                  // TRAVEL TYPE, choice list 6
    ints_from_T(14, 12, FIELD_STORED_ONLY),  // X PERSPECTIVE
    ints_from_T(15, 13),                     // PLOT BLACK
    reals_from_R(0, 23), reals_from_R(1, 24), reals_from_R(2, 25), reals_from_R(3, 26),
    reals_from_R(4, 27), reals_from_R(5, 28), reals_from_R(6, 32),
    // The bitmap's DISTANCE is its reference distance: recorded from R25, given back into R18.
    reals_from_R(9, 25, FIELD_STORED_ONLY), reals_from_R(9, 18, FIELD_LOADED_ONLY),
    reals_from_R(10, 29), reals_from_R(11, 30),
    reals_from_R(12, 32),                    // LIGHTING again; loaded last, so this copy wins
};

}  // namespace

const KindFields kind_fields[KIND_BITMAP + 1] = {
    {nullptr, 0, 0, NAME_FIXED, nullptr},   // no kind 0
    {star_field_fields, (int)std::size(star_field_fields), 18, NAME_FIXED, "STAR FIELD"},
    {planet_fields, (int)std::size(planet_fields), 18, NAME_PLANET_LABEL, nullptr},
    {ring_fields, (int)std::size(ring_fields), 18, NAME_FIXED, "Ring"},
    {comet_fields, (int)std::size(comet_fields), 18, NAME_COMET_TYPE, nullptr},
    {bitmap_fields, (int)std::size(bitmap_fields), 25, NAME_BITMAP_FILE, nullptr},
};
static_assert(std::size(kind_fields) == KIND_BITMAP + 1, "one row per object kind, after row 0");

const KindFields* fields_of_kind(int kind)
{
    if (kind < KIND_STAR_FIELD || kind > KIND_BITMAP)
        return nullptr;
    return &kind_fields[kind];
}
