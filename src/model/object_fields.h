// object_fields.h -- the field map of the object records: for every kind, which parameter each
// record field takes when the object is stored and gives back when it is loaded, the parameter its
// draw distance comes from and how its list name is made.  store_object and load_object both work
// from this one table; a new field or a new kind is a row here and nowhere else.
#pragma once

#include <cstdint>

#include "model/object_record.h"

// Where a mapped value lives in the parameter set.
enum FieldSource : uint8_t {
    SOURCE_REAL,          // R<param>
    SOURCE_INT,           // I<param>
    SOURCE_TOGGLE,        // T<param>
    SOURCE_FRAME_START,   // START FRAME of the kind's own menu
    SOURCE_FRAME_END,     // END FRAME of the kind's own menu
    SOURCE_ZERO,          // the constant 0 (a field recorded for a kind that has no such value)
};

// Which way a field is copied.
enum FieldDirection : uint8_t {
    FIELD_BOTH,          // stored from the parameter and given back into it
    FIELD_STORED_ONLY,   // stored, never given back
    FIELD_LOADED_ONLY,   // given back into a parameter other than the one it was stored from
};

// How the record's list name is made when it is stored, and where it goes when it is loaded.
enum NameRule : uint8_t {
    NAME_FIXED,          // the kind's fixed text
    NAME_PLANET_LABEL,   // the planet label of NUMBER (I10); given back into the planet label
    NAME_COMET_TYPE,     // the shape of COMET TYPE (I23)
    NAME_BITMAP_FILE,    // BITMAP FILE (S2); given back into S2
};

// One mapped field of a record.
struct ObjectField {
    uint8_t in_reals;         // 1 = reals[slot], 0 = ints[slot]
    uint8_t slot;             // index into that array of the record
    FieldSource source;       // the parameter array it maps to
    int8_t param;             // the parameter's index in that array (unused for frame and zero)
    FieldDirection direction; // stored, given back, or both
    int8_t choice;            // choice list whose shown name follows a loaded value; -1 none
};

// The whole mapping of one kind.  The rows are in the order load_object gives them back, which
// matters where two fields give back into one parameter (the later one wins).
struct KindFields {
    const ObjectField* fields;   // the kind's rows
    int count;                   // how many
    int8_t distance_param;       // R<n> stored as the draw distance
    NameRule name_rule;          // how the list name is made
    const char* fixed_name;      // the name of a NAME_FIXED kind, else null
};

// Indexed by ObjectKind; row 0 (no kind has number 0) maps nothing.
extern const KindFields kind_fields[KIND_BITMAP + 1];

// The mapping of `kind`, or null for a kind outside 1 to 5.
const KindFields* fields_of_kind(int kind);
