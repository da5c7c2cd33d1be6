// app.h -- program entry, start-up sequence and main loop.
#pragma once

#include <cstdio>
#include <string>

// Classifies up to two command-line numbers into the screen width and the colour depth.
void read_command_line(int argc, char** argv, int* width, int* depth);
int program_main(int argc, char** argv);

// --help or --version (or -h, -V) anywhere on the command line: writes the usage or the version to
// `out` and returns 1, so that the program ends without opening a screen; 0 for any other command
// line (other words are ignored as before).
int write_program_info(int argc, char** argv, std::FILE* out);

// The reason given after "Unable to set graphics mode: ": the library's own, or, when it gives
// none, what is most likely missing (no X display named, or no mode of this depth on it).
std::string graphics_mode_reason(const char* library_reason, const char* display, int depth);
[[noreturn]] void fatal_error(const char* format, ...);
int start_up(int depth);
void main_loop();
int open_menu_by_hot_key(int key);

// The mode chain: tries the width's mode in the given colour depth, falling from 1024 to 800 to
// 640; returns the width that was set, or 0 when even 640x480 was refused.  `set_mode` is the
// library's set_gfx_mode in the program and a stand-in in tests.
int set_screen_mode(int width, int (*set_mode)(int card, int w, int h, int v_w, int v_h));
