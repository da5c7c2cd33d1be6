// objects.cpp -- the only owner of the object table: the 64 slots, the list order the user sees,
// the draw order of one frame, and store and load of records through the field map (object_fields).
#include "objects.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstring>

#include "model/angles.h"
#include "model/binary_reader.h"
#include "model/map_entries.h"
#include "model/object_fields.h"
#include "model/params.h"
#include "platform/report.h"


// Bytes of one record in a project file: kind, 24 ints, 24 reals, draw distance, name.
constexpr int RECORD_FILE_BYTES = 4 + 4 * OBJECT_INTS + 8 * OBJECT_REALS + 8 + OBJECT_NAME_BYTES;
static_assert(RECORD_FILE_BYTES == 324);

static bool valid_slot(int slot) { return slot >= 0 && slot < OBJECT_SLOTS; }

// Writes at most OBJECT_NAME_MAX characters of `text` as the record's name.
static void set_name(ObjectRecord& o, const char* text)
{
    std::memset(o.name, 0, sizeof o.name);
    size_t n = std::strlen(text);
    if (n > static_cast<size_t>(OBJECT_NAME_MAX))
        n = OBJECT_NAME_MAX;
    std::memcpy(o.name, text, n);
}

// A loaded choice value becomes the list's shown name; a value outside the list shows the first
// name rather than reading past the names (the parameter itself keeps the stored value).
static void set_choice_current(int list, int32_t value)
{
    ChoiceList& c = params.choice_lists[list];
    c.current = (value >= 0 && value < c.count) ? value : 0;
}

void clear_slot(int slot)
{
    if (!valid_slot(slot))
        return;
    ObjectRecord& o = objects.object_slots[slot];
    std::memset(&o, 0, sizeof o);
    o.kind = KIND_EMPTY;
    o.draw_distance = -1.0;
    std::snprintf(o.name, sizeof o.name, "%s", "empty");
}

void clear_objects()
{
    objects.object_count = 0;
    objects.current_object = 0;
    for (int i = 0; i < OBJECT_SLOTS; ++i) {
        objects.list_order[i] = -1;
        objects.draw_order[i] = -1;
        clear_slot(i);
    }
}

// The parameter a field maps to, in the parameter set, as one of the record's two types.
static int32_t int_source(const ObjectField& f, int kind)
{
    switch (f.source) {
    case SOURCE_INT: return I(f.param);
    case SOURCE_TOGGLE: return T(f.param);
    case SOURCE_FRAME_START: return params.frame_ranges[kind].start;
    case SOURCE_FRAME_END: return params.frame_ranges[kind].end;
    default: return 0;
    }
}

static void give_back_int(const ObjectField& f, int kind, int32_t v)
{
    switch (f.source) {
    case SOURCE_INT: I(f.param) = v; break;
    case SOURCE_TOGGLE: T(f.param) = v; break;
    case SOURCE_FRAME_START: params.frame_ranges[kind].start = v; break;
    case SOURCE_FRAME_END: params.frame_ranges[kind].end = v; break;
    default: break;
    }
    if (f.choice >= 0)
        set_choice_current(f.choice, v);
}

// The list name a kind is stored with.
static void make_record_name(const KindFields& k, ObjectRecord& o)
{
    switch (k.name_rule) {
    case NAME_FIXED:
        set_name(o, k.fixed_name);
        break;
    case NAME_PLANET_LABEL: {
        char label[64] = {};
        make_planet_label(I(I_PLANET_NUMBER), label, sizeof label);
        label[sizeof label - 1] = 0;
        set_name(o, label);
        break;
    }
    case NAME_COMET_TYPE: {
        static const char* const comet_names[] = {"Coma", "Tail RHS", "Tail LHS", "Halo", "Torus"};
        static_assert(sizeof comet_names / sizeof comet_names[0] == 5);
        set_name(o, (I(I_COMET_TYPE) >= 1 && I(I_COMET_TYPE) <= 4) ? comet_names[I(I_COMET_TYPE)]
                                                                  : "Coma");
        break;
    }
    case NAME_BITMAP_FILE:
        set_name(o, S(S_BITMAP_FILE));
        break;
    }
}

void store_object(int slot, int kind)
{
    if (!valid_slot(slot))
        return;
    ObjectRecord& o = objects.object_slots[slot];
    const KindFields* k = fields_of_kind(kind);
    if (!k) {
        clear_slot(slot);
        return;
    }
    o.kind = kind;
    // Fields the kind does not map keep whatever the slot held.
    for (int i = 0; i < k->count; ++i) {
        const ObjectField& f = k->fields[i];
        if (f.direction == FIELD_LOADED_ONLY)
            continue;
        if (f.in_reals)
            o.reals[f.slot] = f.source == SOURCE_REAL ? R(f.param) : 0.0;
        else
            o.ints[f.slot] = int_source(f, kind);
    }
    o.draw_distance = R(k->distance_param);
    make_record_name(*k, o);
}

void load_object(int slot)
{
    if (!valid_slot(slot))
        return;
    const ObjectRecord& o = objects.object_slots[slot];
    const int kind = o.kind;
    const KindFields* k = fields_of_kind(kind);
    if (!k)
        return;
    for (int i = 0; i < k->count; ++i) {
        const ObjectField& f = k->fields[i];
        if (f.direction == FIELD_STORED_ONLY)
            continue;
        if (!f.in_reals)
            give_back_int(f, kind, o.ints[f.slot]);
        else if (f.source == SOURCE_REAL)
            R(f.param) = o.reals[f.slot];
    }
    if (k->name_rule == NAME_PLANET_LABEL)
        std::snprintf(planet_label, sizeof planet_label, "%.*s", OBJECT_NAME_BYTES - 1, o.name);
    else if (k->name_rule == NAME_BITMAP_FILE)
        std::snprintf(S(S_BITMAP_FILE), STRING_BYTES, "%.*s", OBJECT_NAME_BYTES - 1, o.name);
}

// Bubble sort of the first `count` slot numbers of `order`, largest key first.  Only a strictly
// smaller earlier key swaps, so equal keys keep their order.
static void sort_by_key(int32_t* order, int count, bool by_draw_distance)
{
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (int i = 1; i < count; ++i) {
            const ObjectRecord& a = objects.object_slots[order[i - 1]];
            const ObjectRecord& b = objects.object_slots[order[i]];
            double ka = by_draw_distance ? a.draw_distance : a.reals[9];
            double kb = by_draw_distance ? b.draw_distance : b.reals[9];
            if (ka < kb) {
                int32_t t = order[i - 1];
                order[i - 1] = order[i];
                order[i] = t;
                swapped = true;
            }
        }
    }
}

int rebuild_order()
{
    int count = 0;
    for (int i = 0; i < OBJECT_SLOTS; ++i)
        objects.list_order[i] = -1;
    for (int s = 0; s < OBJECT_SLOTS; ++s)
        if (objects.object_slots[s].kind != KIND_EMPTY)
            objects.list_order[count++] = s;
    objects.object_count = count;
    if (objects.current_object > count)
        objects.current_object = count;
    sort_by_key(objects.list_order, count, false);
    return count;
}

int first_free_slot()
{
    for (int s = 0; s < OBJECT_SLOTS; ++s)
        if (objects.object_slots[s].kind == KIND_EMPTY)
            return s;
    return -1;
}

// Row of slot s in list_order, or object_count when it is not listed.
static int row_of_slot(int s)
{
    for (int i = 0; i < objects.object_count; ++i)
        if (objects.list_order[i] == s)
            return i;
    return objects.object_count;
}

void insert_object(int menu)
{
    if (menu < MENU_SKY || menu > MENU_BITMAP)
        return;
    int s = first_free_slot();
    if (s < 0) {
        // All 64 slots are used: refuse rather than overwrite an object.
        error_box("Object list full!");
        return;
    }
    store_object(s, menu);
    rebuild_order();
    objects.current_object = row_of_slot(s);
}

void store_current_object(int menu)
{
    if (menu < MENU_SKY || menu > MENU_BITMAP)
        return;
    int row = objects.current_object;
    // On the empty row after the last object there is nothing to store into.
    if (row < 0 || row >= objects.object_count)
        return;
    int s = objects.list_order[row];
    store_object(s, menu);
    rebuild_order();
    objects.current_object = row_of_slot(s);
}

void delete_current_object()
{
    const int row = objects.current_object;
    if (row < 0 || row >= objects.object_count)
        return;
    clear_slot(objects.list_order[row]);
    rebuild_order();
}

int next_object()
{
    if (objects.current_object < objects.object_count)
        objects.current_object += 1;
    return objects.current_object;
}

int previous_object()
{
    if (objects.current_object > 0)
        objects.current_object -= 1;
    return objects.current_object;
}

int current_row()
{
    if (objects.current_object < 0)
        objects.current_object = 0;
    return objects.current_object;
}

int row_name(int row, char* buffer)
{
    std::snprintf(buffer, OBJECT_NAME_BYTES, "%s", "empty");
    if (row < 0 || row >= objects.object_count || row >= OBJECT_SLOTS)
        return -1;
    int s = objects.list_order[row];
    if (!valid_slot(s))
        return -1;
    std::snprintf(buffer, OBJECT_NAME_BYTES, "%.*s", OBJECT_NAME_BYTES - 1,
                  objects.object_slots[s].name);
    return objects.object_slots[s].kind;
}

void edit_row(int row)
{
    if (row < 0 || row >= objects.object_count || row >= OBJECT_SLOTS)
        return;
    load_object(objects.list_order[row]);
}

int locked_rings(int planet_slot, int32_t* out_slots)
{
    int count = 0;
    for (int i = 0; i < OBJECT_SLOTS; ++i)
        out_slots[i] = -1;
    for (int i = 0; i < objects.object_count; ++i) {
        int s = objects.list_order[i];
        const ObjectRecord& o = objects.object_slots[s];
        if (o.kind == KIND_RING && static_cast<int64_t>(o.ints[5]) == static_cast<int64_t>(planet_slot) + 1)
            out_slots[count++] = s;
    }
    return count;
}

// The distance of a moving object at frame f (I3 already holds f).
static void update_draw_distance(ObjectRecord& o, int f)
{
    if (o.kind < KIND_PLANET || o.kind > KIND_BITMAP)
        return;  // a star field keeps the distance it was stored with
    if (o.reals[10] == 0.0)
        return;
    double t = travel_offset(o.reals[10], o.ints[13], o.ints[0], o.ints[1]);
    if (f < o.ints[0] || f > o.ints[1])
        return;
    const double e = o.reals[9];
    const double a = o.reals[11];
    // In doubles: a stored centre far off the frame must not overflow the subtraction.
    const double g =
        ((static_cast<double>(I(I_WIDTH) / 2) - o.ints[3]) / R(R_PIXELS_PER_DEGREE) + 90.0) * DEG_TO_RAD;
    double x = e * std::cos(g);
    double y = T(T_X_PERSPECTIVE) ? e * std::sin(g) : e;
    x += t * std::cos((a + 90.0) * DEG_TO_RAD);
    y += t * std::sin((a + 90.0) * DEG_TO_RAD);
    o.draw_distance = T(T_X_PERSPECTIVE) ? std::sqrt(x * x + y * y) : y;
}

void order_for_frame(int frame)
{
    // The travel offset measures from THIS FRAME; hold the frame asked for while measuring.
    const int32_t this_frame = I(I_THIS_FRAME);
    I(I_THIS_FRAME) = frame;
    for (int i = 0; i < OBJECT_SLOTS; ++i)
        objects.draw_order[i] = objects.list_order[i];
    for (int i = 0; i < objects.object_count; ++i)
        update_draw_distance(objects.object_slots[objects.draw_order[i]], frame);
    sort_by_key(objects.draw_order, objects.object_count, true);
    I(I_THIS_FRAME) = this_frame;
}

int slot_at_draw_position(int i)
{
    if (i < 0 || i >= OBJECT_SLOTS)
        return -1;
    return objects.draw_order[i];
}

int kind_of_slot(int slot)
{
    return valid_slot(slot) ? objects.object_slots[slot].kind : KIND_EMPTY;
}

const char* name_at_draw_position(int i)
{
    int s = slot_at_draw_position(i);
    return valid_slot(s) ? objects.object_slots[s].name : "";
}

double distance_at_draw_position(int i)
{
    int s = slot_at_draw_position(i);
    return valid_slot(s) ? objects.object_slots[s].draw_distance : -1.0;
}

// ---- the object part of the project file ---------------------------------------------------

int write_objects(FILE* f)
{
    rebuild_order();
    int rc = 0;
    rc |= write_i32(f, objects.object_count);
    rc |= write_i32(f, objects.current_object);
    // A load puts the records into slots 0 upwards in this order, so a ring's PLANET LOCK (the
    // planet's slot plus one) is written as the planet's position here plus one: the ring follows
    // the same planet after the project is loaded again.  A lock that names no object is kept.
    int32_t position_of_slot[OBJECT_SLOTS];
    std::fill(std::begin(position_of_slot), std::end(position_of_slot), -1);
    for (int i = 0; i < objects.object_count; ++i)
        position_of_slot[objects.list_order[i]] = i;
    for (int i = 0; i < objects.object_count; ++i) {
        const ObjectRecord& o = objects.object_slots[objects.list_order[i]];
        int32_t ints[OBJECT_INTS];
        std::copy(std::begin(o.ints), std::end(o.ints), ints);
        const int32_t lock = ints[5];
        if (o.kind == KIND_RING && lock >= 1 && lock <= OBJECT_SLOTS && position_of_slot[lock - 1] >= 0)
            ints[5] = position_of_slot[lock - 1] + 1;
        rc |= write_i32(f, o.kind);
        rc |= write_i32_array(f, ints, OBJECT_INTS);
        rc |= write_f64_array(f, o.reals, OBJECT_REALS);
        rc |= write_f64(f, o.draw_distance);
        rc |= write_block(f, o.name, OBJECT_NAME_BYTES);
    }
    return rc;
}

int parse_objects(BinaryReader& r, ObjectRecord* out, int32_t* count, int32_t* current)
{
    *count = read_i32(r);
    *current = read_i32(r);
    if (r.failed || *count < 0 || *count > OBJECT_SLOTS)
        return -1;
    // All records must be there before any is taken.
    if (reader_remaining(r) < static_cast<size_t>(*count) * RECORD_FILE_BYTES)
        return -1;
    for (int i = 0; i < *count; ++i) {
        ObjectRecord& o = out[i];
        o.kind = read_i32(r);
        read_i32_array(r, o.ints, OBJECT_INTS);
        read_f64_array(r, o.reals, OBJECT_REALS);
        o.draw_distance = read_f64(r);
        read_block(r, o.name, OBJECT_NAME_BYTES);
        o.name[OBJECT_NAME_BYTES - 1] = 0;  // a name without its NUL ends at the last byte
        // A saved project holds only objects of the five kinds; any other kind would open a menu
        // that does not exist when the object is edited.
        if (o.kind < KIND_STAR_FIELD || o.kind > KIND_BITMAP)
            return -1;
    }
    if (r.failed)
        return -1;
    if (*current < 0)
        *current = 0;  // a negative row has no meaning; the first row is the nearest one
    return 0;
}

void install_objects(const ObjectRecord* records, int count, int current)
{
    clear_objects();
    for (int i = 0; i < count && i < OBJECT_SLOTS; ++i)
        objects.object_slots[i] = records[i];
    objects.current_object = current;
    rebuild_order();
}

int check_objects_state()
{
    int broken = 0;
    int used = 0;
    bool listed[OBJECT_SLOTS] = {};
    for (int s = 0; s < OBJECT_SLOTS; ++s) {
        const ObjectRecord& o = objects.object_slots[s];
        if (!std::memchr(o.name, 0, OBJECT_NAME_BYTES))
            ++broken;
        if (o.kind != KIND_EMPTY)
            ++used;
    }
    if (used != objects.object_count)
        ++broken;
    // list_order: each used slot once, then -1 to the end.
    for (int i = 0; i < OBJECT_SLOTS; ++i) {
        int s = objects.list_order[i];
        if (i < objects.object_count) {
            if (!valid_slot(s) || listed[s] || objects.object_slots[s].kind == KIND_EMPTY)
                ++broken;
            else
                listed[s] = true;
        } else if (s != -1) {
            ++broken;
        }
    }
    // Sorted far to near by reference distance.
    for (int i = 1; i < objects.object_count; ++i) {
        int a = objects.list_order[i - 1], b = objects.list_order[i];
        if (valid_slot(a) && valid_slot(b) &&
            objects.object_slots[a].reals[9] < objects.object_slots[b].reals[9])
            ++broken;
    }
    if (objects.current_object < 0 || objects.current_object > objects.object_count)
        ++broken;
    return broken;
}
