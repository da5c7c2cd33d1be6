// mapfile.h -- the planet and ring map file "novanim%d.top": directory, entries, ring table.
//
// The directory is read once at start-up and kept.  Every figure in it is checked against the
// file's real length when it is read and again when an entry is loaded, so no directory can make
// a load read past the file or past the 640 x 256 map store.
#pragma once

#include <cstdint>

constexpr int MAP_ENTRIES_MAX = 48;    // directory tables hold 48 entries
constexpr int MAP_NAME_BYTES = 12;     // name field of a descriptor
constexpr int MAP_RING_SCAN_MAX = 33;  // the ring scan stops after this many ring entries...
constexpr int MAP_RING_SCAN_SHOWN = 32;// ...and then reports this many rings

enum MapExtension : int {
    MAP_EXT_NONE = 0,  // no extension marker
    MAP_EXT_AH = 1,    // "AH": full flags and ring count
    MAP_EXT_AM = 2,    // "AM": full flags, listed planet count, ring count and ring table
};

struct MapEntry {
    char name[MAP_NAME_BYTES + 1];  // entry name, always NUL-terminated here
    uint8_t palette_entry;          // types 1 and 3: 0, or the entry whose palette this map uses
    uint8_t map_type;               // data layout (1..4, 6, 14..16); 14 and above are rings without "AM"
    uint8_t zero_sub;               // palette index that takes the colour of entry 0 when drawn
    uint8_t night_index;            // palette index set to 8, 8, 8 when drawn
    uint8_t usable;                 // 1 when the directory's figures for this entry fit the file
    uint8_t load_reported;          // 1 once a failed load of this entry was reported (once a run)
};

struct MapDirectory {
    int loaded;                           // 1 after a successful read_map_directory
    int entry_limit;                      // header planet_count: highest selectable entry + 1
    int listed_planet_count;              // planets listed; below it a NUMBER names an entry
    int entry_count;                      // descriptors in the file, 0..48
    int16_t entry_width[MAP_ENTRIES_MAX]; // image width of each entry
    int16_t entry_height[MAP_ENTRIES_MAX];// image height of each entry
    int32_t entry_offset[MAP_ENTRIES_MAX];// file position of each entry's data
    int32_t entry_size[MAP_ENTRIES_MAX];  // bytes of each entry's data (type 6)
    MapEntry entries[MAP_ENTRIES_MAX];    // descriptors; only the first entry_count are described
    uint8_t full_flags[MAP_ENTRIES_MAX];  // non-zero = map covers the whole globe
    int ring_count;                       // ring count of the file's extension (0 without)
    int16_t ring_table[MAP_ENTRIES_MAX];  // ring number r -> entry ring_table[r]
    int extension;                        // MapExtension found after the descriptors
    long file_size;                       // length of the file when the directory was read
};

extern char (&map_file_name)[64];  // "novanim%d.top" formatted with 1; set by startup_load
extern int& planet_map_count;    // number of planet maps in the directory (the listed planet count)
extern MapDirectory& map_directory;  // set by read_map_directory

int read_map_directory();
// Both return 0 when entry n is in the map store, else -1 and the store is left as it was.  An
// entry the directory names but whose data the file does not hold whole (or no longer holds) is
// reported with "Error loading %s" once, the first time it is asked for.
int load_map_entry(int n);
int load_map_entry_with_palette(int n);
// Reports once, as the loaders do, that entry n cannot be loaded (the entry selection's entries
// that the directory does not describe); -1.
int map_entry_unusable(int n);
int build_ring_table();

// Read access for the planet renderer and the list panel.  All are safe for any n.
const char* map_directory_name(int n);   // "" when n is not a described entry
int map_directory_type(int n);           // map_type, or -1 when n is not a described entry
int map_directory_full(int n);           // full flag of entry n, 0 outside the table
int map_directory_ring_entry(int r);     // entry of ring r, or -1 when r or its entry is outside

// Drops the directory (tests; start-up before the read).
void reset_map_directory();
