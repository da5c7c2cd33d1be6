// map_entries.h -- what the planet and ring renderers and the object list read from the map
// file's directory: the two planet counts, each entry's type, name and palette bytes, the ring
// table, and the label a planet NUMBER is listed by.
#pragma once

// How an entry's data is laid out and loaded (its map_type); any other number carries no data.
enum MapEntryType : int {
    MAP_IMAGE_ONLY = 1,          // an image that keeps the palette the store holds
    MAP_IMAGE_AND_PALETTE = 2,   // an image and its own palette
    MAP_IMAGE_ONLY_ALT = 3,      // loaded as type 1
    MAP_RING_PROFILE_ALT = 4,    // an image and its palette, read by a ring as type 14
    MAP_RAW_BLOCK = 6,           // a raw block that nothing reads
    MAP_RING_PROFILE = 14,       // a ring's radial profile: columns round it, rows from the rim in
    MAP_RING_FACE_ON = 15,       // a ring seen face on, spanning its diameter both ways
    MAP_RING_IMAGE_ALT = 16,     // an image and its palette, which a ring does not read
};

extern char (&planet_label)[32];   // "P%d %s" or "Colour %d"; set by load_planet_map and load_object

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
