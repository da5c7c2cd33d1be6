// SEAM: not built yet. The owner of this subsystem replaces this file with the real code;
// until then every operation does nothing and returns 0.
#include "help.h"

void load_help() { }
void show_help() { }
void help_viewer(int menu, int item) { }
