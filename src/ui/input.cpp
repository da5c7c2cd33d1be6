// SEAM: not built yet. The owner of this subsystem replaces this file with the real code;
// until then every operation does nothing and returns 0.
#include "input.h"

bool mouse_present{};
int key_throttle{};
int list_row_keys[40]{};
int list_top{};
int list_row_height{};
int key_code_from_readkey(int k, int shifts) { return {}; }
int wait_key() { return {}; }
int poll_keyboard() { return {}; }
void wait_button_release() { }
void create_pointer() { }
void show_pointer() { }
void hide_pointer() { }
void move_pointer() { }
void input_script(const std::vector<int>& keys) { }
void input_script_clear() { }
bool input_script_active() { return {}; }
int input_script_remaining() { return {}; }
