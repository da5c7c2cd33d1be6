// object_record.h -- one object as the object list keeps it and a project file stores it: its
// kind and its fields, laid out per kind by the field map (model/object_fields.h).
#pragma once

#include <cstdint>

constexpr int OBJECT_INTS = 24;
constexpr int OBJECT_REALS = 24;
constexpr int OBJECT_NAME_BYTES = 24;
constexpr int OBJECT_NAME_MAX = 13;    // at most 13 characters of a name are ever written

enum ObjectKind : int32_t {
    KIND_EMPTY = -1,
    KIND_STAR_FIELD = 1,
    KIND_PLANET = 2,
    KIND_RING = 3,
    KIND_COMET = 4,
    KIND_BITMAP = 5,
};

struct ObjectRecord {
    int32_t kind;                       // ObjectKind; -1 for an empty slot
    int32_t ints[OBJECT_INTS];          // integer fields, laid out per kind
    double reals[OBJECT_REALS];         // real fields, laid out per kind
    double draw_distance;               // sort key of the frame being drawn; -1.0 when empty
    char name[OBJECT_NAME_BYTES];       // list name; "empty" in an empty slot
};
