// SEAM: not built yet. The owner of this subsystem replaces this file with the real code;
// until then every operation does nothing and returns 0.
#include "params.h"

ParameterSet params{};
void params_reset_initial() { }
void cycle_choice(int list) { }
void flip_toggle(int n) { }
void apply_parameters() { }
ParameterSet working_params{};
int check_params_state() { return {}; }
const Menu menus[MENU_COUNT]{};
const char* const menu_names[MENU_COUNT]{};
const int hot_keys[MENU_COUNT + 1]{};
const int menu_object_keys[MENU_COUNT][4]{};
