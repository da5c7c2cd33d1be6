// SEAM: not built yet. The owner of this subsystem replaces this file with the real code;
// until then every operation does nothing and returns 0.
#include "msgbox.h"

int ok_box(int n, const char* const* lines) { return {}; }
int yes_no_box(const char* question) { return {}; }
int notice_box(const char* text) { return {}; }
int error_box(const char* text) { return {}; }
int (*message_box_hook)(int kind, int n, const char* const* lines) = nullptr;
