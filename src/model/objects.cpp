// SEAM: not built yet. The owner of this subsystem replaces this file with the real code;
// until then every operation does nothing and returns 0.
#include "objects.h"

ObjectTable objects{};
void clear_objects() { }
void clear_slot(int slot) { }
void store_object(int slot, int kind) { }
void load_object(int slot) { }
int rebuild_order() { return {}; }
int first_free_slot() { return {}; }
void insert_object(int menu) { }
void store_current_object(int menu) { }
void delete_current_object() { }
int next_object() { return {}; }
int previous_object() { return {}; }
int current_row() { return {}; }
int row_name(int row, char* buffer) { return {}; }
void edit_row(int row) { }
int locked_rings(int planet_slot, int32_t* out_slots) { return {}; }
void order_for_frame(int frame) { }
int slot_at_draw_position(int i) { return {}; }
int kind_of_slot(int slot) { return {}; }
double distance_at_draw_position(int i) { return {}; }
int write_objects(FILE* f) { return {}; }
int read_objects(FILE* f, const char* file_name) { return {}; }
int check_objects_state() { return {}; }
