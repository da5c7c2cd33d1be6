// SEAM: not built yet. The owner of this subsystem replaces this file with the real code;
// until then every operation does nothing and returns 0.
#include "value_entry.h"

int edit_line(int row, int column, char* text, const char* allowed, int max_length) { return {}; }
int enter_string(int row, int column, char* text, int max_length) { return {}; }
int enter_integer(int row, int column, int* value, int lower, int upper) { return {}; }
int enter_real(int row, int column, double* value, double lower, double upper) { return {}; }
void show_field(int row, int column, const char* text, int width) { }
void show_integer(int row, int column, int value) { }
void show_real(int row, int column, double value) { }
int edit_item_value(int menu, int slot, int row, int column) { return {}; }
