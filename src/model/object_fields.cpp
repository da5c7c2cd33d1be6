// object_fields.cpp -- the one field map of the object records, kind by kind: the table that
// store_object and load_object both read.
#include "object_fields.h"

#include <iterator>

#include "model/params.h"

namespace {

// Row makers that keep each table row short: the record slot first, then the parameter.
constexpr ObjectField ints_from_I(int slot, int n, int choice = -1)
{
    return {0, static_cast<uint8_t>(slot), SOURCE_INT, static_cast<int8_t>(n), FIELD_BOTH,
            static_cast<int8_t>(choice)};
}
constexpr ObjectField ints_from_T(int slot, int n, FieldDirection d = FIELD_BOTH)
{
    return {0, static_cast<uint8_t>(slot), SOURCE_TOGGLE, static_cast<int8_t>(n), d, -1};
}
constexpr ObjectField reals_from_R(int slot, int n, FieldDirection d = FIELD_BOTH)
{
    return {1, static_cast<uint8_t>(slot), SOURCE_REAL, static_cast<int8_t>(n), d, -1};
}
// ints[0] and ints[1]: every kind carries the frame range of its own menu.
constexpr ObjectField FRAME_START_FIELD = {0, 0, SOURCE_FRAME_START, 0, FIELD_BOTH, -1};
constexpr ObjectField FRAME_END_FIELD = {0, 1, SOURCE_FRAME_END, 0, FIELD_BOTH, -1};
// ints[13], the travel type, of a kind that never travels by any other rule.
constexpr ObjectField NO_TRAVEL_TYPE = {0, 13, SOURCE_ZERO, 0, FIELD_STORED_ONLY, -1};

const ObjectField star_field_fields[] = {
    FRAME_START_FIELD, FRAME_END_FIELD,
    ints_from_I(2, I_SKY_START_X), ints_from_I(3, I_SKY_END_X), ints_from_I(4, I_SKY_START_Y),
    ints_from_I(5, I_SKY_END_Y),
    ints_from_I(6, I_SKY_COLOUR_ONE), ints_from_I(7, I_SKY_COLOUR_TWO),
    ints_from_I(8, I_SKY_FADE_TYPE, CHOICES_SKY_FADE_TYPE),  // FADE TYPE
    ints_from_I(9, I_STARS_ENABLE, CHOICES_STARS_ENABLE),   // STARS ENABLE
    ints_from_T(10, T_STAR_CALC),        // STAR CALC
    NO_TRAVEL_TYPE,                      // a star field never travels
    reals_from_R(0, R_STAR_BRIGHTNESS), reals_from_R(1, R_STAR_TWINKLE),
    reals_from_R(2, R_STAR_LONGITUDE), reals_from_R(3, R_STAR_LATITUDE),
    reals_from_R(4, R_STAR_LONG_INC), reals_from_R(5, R_STAR_LAT_INC), reals_from_R(6, R_SPARE_7),
    reals_from_R(9, R_REF_DISTANCE),
};

const ObjectField planet_fields[] = {
    FRAME_START_FIELD, FRAME_END_FIELD,
    ints_from_I(2, I_PLANET_NUMBER), ints_from_I(3, I_PLANET_X_CENTRE),
    ints_from_I(4, I_PLANET_Y_CENTRE),
    ints_from_T(5, T_PHASE_ADJUST, FIELD_STORED_ONLY),   // PHASE ADJUST
    ints_from_T(6, T_X_PERSPECTIVE, FIELD_STORED_ONLY),  // X PERSPECTIVE
    NO_TRAVEL_TYPE,                                      // planets travel linearly
    reals_from_R(0, R_PLANET_DIAMETER), reals_from_R(1, R_PLANET_OBLATE_RATIO),
    reals_from_R(2, R_PLANET_POLAR_ANGLE), reals_from_R(3, R_PLANET_PHASE),
    reals_from_R(4, R_PLANET_LATITUDE), reals_from_R(5, R_PLANET_ROTATION_INC),
    reals_from_R(6, R_PLANET_ROTATION_INIT), reals_from_R(7, R_PLANET_SHADING),
    reals_from_R(8, R_PLANET_BACKLIGHT), reals_from_R(9, R_REF_DISTANCE),
    reals_from_R(10, R_TRAVEL_DISTANCE), reals_from_R(11, R_TRAVEL_ANGLE),
    reals_from_R(12, R_PLANET_LIGHTING_LIMIT),
};

// ROTATION INC (R37) is not recorded: a ring turns by whatever the menu holds.
const ObjectField ring_fields[] = {
    FRAME_START_FIELD, FRAME_END_FIELD,
    ints_from_I(2, I_RING_NUMBER), ints_from_I(3, I_RING_X_CENTRE), ints_from_I(4, I_RING_Y_CENTRE),
    ints_from_I(5, I_RING_LOCK),
    ints_from_I(6, I_RING_WIDTH), ints_from_I(7, I_RING_HEIGHT), ints_from_T(8, T_PLANET_SHADOW),
    ints_from_T(9, T_SUBPIXELLATION),
    reals_from_R(0, R_RING_TRANSPARENCY), reals_from_R(1, R_RING_ROTATION_INIT),
    reals_from_R(2, R_RING_LIGHTING_LIMIT), reals_from_R(3, R_RING_BACKLIGHT),
    reals_from_R(9, R_REF_DISTANCE), reals_from_R(10, R_TRAVEL_DISTANCE),
    reals_from_R(11, R_TRAVEL_ANGLE),
};

const ObjectField comet_fields[] = {
    FRAME_START_FIELD, FRAME_END_FIELD,
    ints_from_I(3, I_COMET_X_CENTRE), ints_from_I(4, I_COMET_Y_CENTRE),
    ints_from_I(5, I_COMET_TYPE, CHOICES_COMET_TYPE),  // COMET TYPE
    ints_from_I(6, I_SKY_COLOUR_ONE), ints_from_I(7, I_SKY_COLOUR_TWO),
    ints_from_I(8, I_COMET_MID_COLOUR), ints_from_I(9, I_COMET_EDGE_COLOUR),
    ints_from_I(10, I_COMET_FADE_FUNCTION, CHOICES_COMET_FADE_FUNCTION),   // FADE FUNCTION
    ints_from_T(12, T_X_PERSPECTIVE, FIELD_STORED_ONLY),  // X PERSPECTIVE
    ints_from_I(13, I_COMET_TRAVEL_TYPE, CHOICES_COMET_TRAVEL_TYPE),       // TRAVEL TYPE
    reals_from_R(0, R_COMET_DIAMETER), reals_from_R(1, R_COMET_ASPECT_RATIO),
    reals_from_R(2, R_COMET_ILLUMINATION), reals_from_R(3, R_SPARE_22),
    reals_from_R(4, R_COMET_SPECKLE), reals_from_R(5, R_COMET_TAIL_ANGLE),
    reals_from_R(6, R_VERTICAL_ANGLE), reals_from_R(9, R_REF_DISTANCE),
    reals_from_R(10, R_TRAVEL_DISTANCE), reals_from_R(11, R_TRAVEL_ANGLE),
};

const ObjectField bitmap_fields[] = {
    FRAME_START_FIELD, FRAME_END_FIELD,
    ints_from_I(3, I_BITMAP_X_CENTRE), ints_from_I(4, I_BITMAP_Y_CENTRE),
    ints_from_I(9, I_BITMAP_FADE_FUNCTION, CHOICES_BITMAP_FADE_FUNCTION),   // FADE FUNCTION
    ints_from_T(10, T_EDGE_ADJUST, FIELD_STORED_ONLY),    // EDGE ADJUST
    ints_from_I(11, I_BITMAP_TRANS_FUNCTION, CHOICES_BITMAP_TRANS_FUNCTION),   // TRANS FUNCTION
    ints_from_T(12, T_BITMAP_FILE_SEARCH),                // FILE SEARCH
    ints_from_I(13, I_BITMAP_TRAVEL_TYPE, CHOICES_BITMAP_TRAVEL_TYPE),       // TRAVEL TYPE
    ints_from_T(14, T_X_PERSPECTIVE, FIELD_STORED_ONLY),  // X PERSPECTIVE
    ints_from_T(15, T_PLOT_BLACK),                        // PLOT BLACK
    reals_from_R(0, R_BITMAP_X_SCALE), reals_from_R(1, R_BITMAP_Y_SCALE),
    reals_from_R(2, R_BITMAP_DISTANCE), reals_from_R(3, R_VERTICAL_ANGLE),
    reals_from_R(4, R_SPARE_27), reals_from_R(5, R_BITMAP_TRANSPARENCY),
    reals_from_R(6, R_BITMAP_LIGHTING),
    // The bitmap's DISTANCE is its reference distance: recorded from R25, given back into R18.
    reals_from_R(9, R_BITMAP_DISTANCE, FIELD_STORED_ONLY),
    reals_from_R(9, R_REF_DISTANCE, FIELD_LOADED_ONLY),
    reals_from_R(10, R_TRAVEL_DISTANCE), reals_from_R(11, R_TRAVEL_ANGLE),
    reals_from_R(12, R_BITMAP_LIGHTING),  // LIGHTING again; loaded last, so this copy wins
};

// A field list's length as the record's count (a few dozen at most).
template <size_t N>
constexpr int count_of(const ObjectField (&)[N])
{
    return static_cast<int>(N);
}

}  // namespace

const KindFields kind_fields[KIND_BITMAP + 1] = {
    {nullptr, 0, 0, NAME_FIXED, nullptr},   // no kind 0
    {star_field_fields, count_of(star_field_fields), R_REF_DISTANCE, NAME_FIXED, "STAR FIELD"},
    {planet_fields, count_of(planet_fields), R_REF_DISTANCE, NAME_PLANET_LABEL, nullptr},
    {ring_fields, count_of(ring_fields), R_REF_DISTANCE, NAME_FIXED, "Ring"},
    {comet_fields, count_of(comet_fields), R_REF_DISTANCE, NAME_COMET_TYPE, nullptr},
    {bitmap_fields, count_of(bitmap_fields), R_BITMAP_DISTANCE, NAME_BITMAP_FILE, nullptr},
};
static_assert(std::size(kind_fields) == KIND_BITMAP + 1, "one row per object kind, after row 0");

const KindFields* fields_of_kind(int kind)
{
    if (kind < KIND_STAR_FIELD || kind > KIND_BITMAP)
        return nullptr;
    return &kind_fields[kind];
}
