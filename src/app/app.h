// app.h -- program entry, start-up sequence and main loop.
#pragma once

extern int screen_width;     // 640, 800 or 1024; from the command line
extern int colour_depth;     // 8, 15, 16 or 24; from the command line

// Classifies up to two command-line numbers into screen_width and colour_depth.
void read_command_line(int argc, char** argv, int* width, int* depth);
int program_main(int argc, char** argv);
[[noreturn]] void fatal_error(const char* format, ...);
int start_up(int depth);
void main_loop();
int open_menu_by_hot_key(int key);
