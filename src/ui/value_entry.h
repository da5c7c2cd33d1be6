// value_entry.h -- the line editor and the string, whole number and decimal number dialogs.
#pragma once

// The line editor at cell (row, column).  `text` must hold at least max_length + 1 bytes (the
// editor never writes beyond that; max_length is taken as 1 to 39).  Returns 0 for Enter, else
// the KeyCode that ended it (27 Escape, 317 F3), after which the text is empty.
int edit_line(int row, int column, char* text, const char* allowed, int max_length);
int enter_string(int row, int column, char* text, int max_length);
int enter_integer(int row, int column, int* value, int lower, int upper);
int enter_real(int row, int column, double* value, double lower, double upper);
void show_field(int row, int column, const char* text, int width);
void show_integer(int row, int column, int value);
void show_real(int row, int column, double value);
int edit_item_value(int menu, int slot, int row, int column);

// The decimal value format: "%9.6f" below 100, "%9.5f" below 1000, else "%9.1f"; snprintf's result.
int format_real_value(char* out, int size, double value);

// The conversions of the number dialogs: leading blanks, then an optional sign and digits (and for
// decimals a point, digits and an exponent); conversion stops at the first character that does
// not fit, and text holding no number gives 0.
long long text_to_whole(const char* text);
double text_to_decimal(const char* text);
