// SEAM: not built yet. The owner of this subsystem replaces this file with the real code;
// until then every operation does nothing and returns 0.
#include "app.h"

int screen_width{};
int colour_depth{};
void read_command_line(int argc, char** argv, int* width, int* depth) { }
int program_main(int argc, char** argv) { return {}; }
[[noreturn]] void fatal_error(const char* format, ...) { for (;;) {} }
int start_up(int depth) { return {}; }
void main_loop() { }
int open_menu_by_hot_key(int key) { return {}; }
