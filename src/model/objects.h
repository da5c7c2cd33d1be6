// objects.h -- the object list: 64 object slots, the list order shown to the user and the draw
// order of one frame, and the mapping between records and the parameter set.
//
// Slot numbers never change while an object exists: insertion takes the lowest free slot,
// deletion frees one, a project load fills slots 0 upwards.  list_order and object_count are
// rebuilt after every change to the slots; draw_order is rewritten by every frame drawn.
#pragma once

#include <cstdint>
#include <cstdio>

#include "model/object_record.h"

constexpr int OBJECT_SLOTS = 64;

struct ObjectTable {
    ObjectRecord object_slots[OBJECT_SLOTS]; // all objects; used when kind != -1
    int32_t object_count;                    // number of used slots; set by rebuild_order
    int32_t current_object;                  // highlighted row, 0..object_count (object_count = empty row)
    int32_t list_order[OBJECT_SLOTS];        // used slots in list order, -1 after the last
    int32_t draw_order[OBJECT_SLOTS];        // slots in draw order of the current frame, -1 after the last
};

extern ObjectTable& objects;

// The frame range of the object being drawn: START FRAME and END FRAME of its kind's menu, set by
// the frame driver once its record is loaded; the renderers measure travel and fades from them.
extern int& object_start_frame;
extern int& object_end_frame;

void clear_objects();
void clear_slot(int slot);
void store_object(int slot, int kind);
void load_object(int slot);
int rebuild_order();
int first_free_slot();
void insert_object(int menu);
void store_current_object(int menu);
void delete_current_object();   // empties the current row's slot; asks nothing (the menu asks)
int next_object();
int previous_object();
int current_row();
int row_name(int row, char* buffer);   // buffer holds at least OBJECT_NAME_BYTES
void edit_row(int row);
int locked_rings(int planet_slot, int32_t* out_slots);  // fills out_slots (64) in list order
void order_for_frame(int frame);

// Accessors for the frame engine.
int slot_at_draw_position(int i);
int kind_of_slot(int slot);
const char* name_at_draw_position(int i);
double distance_at_draw_position(int i);

// The object part of the project file: count, then the records of the used slots.
int write_objects(FILE* f);

// Reading it comes in two halves, so that a project load can check the whole file before it
// changes anything.  parse_objects reads the count, the current row and the records into `out`
// (64 records) and fails (-1) on a count outside 0..64, a record of no known kind or a short
// file; it touches no table.
// install_objects empties the table and puts the records into slots 0 upwards.
struct BinaryReader;
int parse_objects(BinaryReader& r, ObjectRecord* out, int32_t* count, int32_t* current);
void install_objects(const ObjectRecord* records, int count, int current);

// Walks the table and asserts its invariants; 0 when all hold.  Used by tests.
int check_objects_state();
