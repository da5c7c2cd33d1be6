// map_entries.h -- what the planet and ring renderers read from the map file's directory: the
// two planet counts, each entry's type, name and palette bytes, and the ring table.
#pragma once

bool map_directory_present();        // the map file was read at start-up
int map_entry_limit();               // entries that a planet NUMBER may select (header count)
int map_listed_planet_count();       // NUMBERs below this select an entry; above, a plain planet
bool map_entry_described(int n);     // the directory has a descriptor for entry n
int map_entry_type(int n);           // 0 <= n < 48
const char* map_entry_name(int n);   // never null
int map_entry_zero_sub(int n);
int map_entry_night_index(int n);
int map_ring_count();                // rings in the ring table
int map_ring_entry(int ring);        // entry number of ring `ring`, 0 <= ring < map_ring_count()
