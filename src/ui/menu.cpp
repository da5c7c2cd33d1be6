// SEAM: not built yet. The owner of this subsystem replaces this file with the real code;
// until then every operation does nothing and returns 0.
#include "menu.h"

int run_menu(int menu) { return {}; }
int draw_menu() { return {}; }
int scan_project_files() { return {}; }
int scan_files(int start, const char* pattern) { return {}; }
