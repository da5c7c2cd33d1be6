// map_entries.h -- what the planet and ring renderers and the object list read from the map
// file's directory: the two planet counts, each entry's type, name and palette bytes, the ring
// table, and the label a planet NUMBER is listed by.
#pragma once

extern char (&planet_label)[32];   // "P%d %s" or "Colour %d"; set by prepare_planet and load_object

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

// "P<number> <entry name>", or "Colour <n>" for a NUMBER past the map entries (a plain planet of
// colour n), into out (size bytes).
void make_planet_label(int number, char* out, int size);
