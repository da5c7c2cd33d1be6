// SEAM: not built yet. The owner of this subsystem replaces this file with the real code;
// until then every operation does nothing and returns 0.
#include "mapfile.h"

char map_file_name[64]{};
int planet_map_count{};
int read_map_directory() { return {}; }
void load_map_entry(int n) { }
void load_map_entry_with_palette(int n) { }
int build_ring_table() { return {}; }
