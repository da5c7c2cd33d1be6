// mapfile.h -- the planet and ring map file "novanim%d.top": directory, entries, ring table.
#pragma once

extern char map_file_name[64];  // "novanim%d.top" formatted with 1; set by startup_load
extern int planet_map_count;    // number of planet maps in the directory

int read_map_directory();
void load_map_entry(int n);
void load_map_entry_with_palette(int n);
int build_ring_table();
