// SEAM: not built yet. The owner of this subsystem replaces this file with the real code;
// until then every operation does nothing and returns 0.
#include "project.h"

int save_project() { return {}; }
int load_project() { return {}; }
int report_file_error(int kind, const char* file_name) { return {}; }
void offer_project_load() { }
void project_file_name(char* out, int size) { }
