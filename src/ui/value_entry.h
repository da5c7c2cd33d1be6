// value_entry.h -- the line editor and the string, whole number and decimal number dialogs.
#pragma once

int edit_line(int row, int column, char* text, const char* allowed, int max_length);
int enter_string(int row, int column, char* text, int max_length);
int enter_integer(int row, int column, int* value, int lower, int upper);
int enter_real(int row, int column, double* value, double lower, double upper);
void show_field(int row, int column, const char* text, int width);
void show_integer(int row, int column, int value);
void show_real(int row, int column, double value);
int edit_item_value(int menu, int slot, int row, int column);
