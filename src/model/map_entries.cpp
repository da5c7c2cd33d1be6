// map_entries.cpp -- the renderers' view of the map file's directory: every read is bounded, so
// no NUMBER or ring number can index past the directory's tables.
#include "model/map_entries.h"

#include <cstdio>

#include "model/mapfile.h"


static bool described(int n)
{
    return n >= 0 && n < MAP_ENTRIES_MAX && n < map_directory.entry_count;
}

bool map_directory_present()
{
    return map_directory.loaded != 0;
}

int map_entry_limit()
{
    int limit = map_directory.loaded ? map_directory.entry_limit : 0;
    return limit < 0 ? 0 : limit > MAP_ENTRIES_MAX ? MAP_ENTRIES_MAX : limit;
}

int map_listed_planet_count()
{
    return map_directory.loaded ? map_directory.listed_planet_count : 0;
}

bool map_entry_described(int n)
{
    return described(n);
}

int map_entry_type(int n)
{
    return described(n) ? map_directory.entries[n].map_type : 0;
}

const char* map_entry_name(int n)
{
    return described(n) ? map_directory.entries[n].name : "";
}

int map_entry_zero_sub(int n)
{
    return described(n) ? map_directory.entries[n].zero_sub : 0;
}

int map_entry_night_index(int n)
{
    return described(n) ? map_directory.entries[n].night_index : 0;
}

int map_ring_count()
{
    if (!map_directory.loaded)
        return 0;
    int count = map_directory.ring_count;
    return count < 0 ? 0 : count > MAP_ENTRIES_MAX ? MAP_ENTRIES_MAX : count;
}

int map_ring_entry(int ring)
{
    if (ring < 0 || ring >= MAP_ENTRIES_MAX)
        return 0;
    return map_directory.ring_table[ring];
}

void make_planet_label(int number, char* out, int size)
{
    if (!out || size <= 0)
        return;
    const int limit = map_entry_limit();
    if (number >= limit) {
        // long long: NUMBER minus the limit cannot overflow however large NUMBER is
        std::snprintf(out, static_cast<size_t>(size), "Colour %lld",
                      static_cast<long long>(number) - limit);
        return;
    }
    int n = number < 0 ? 0 : number;
    std::snprintf(out, static_cast<size_t>(size), "P%d %s", number, map_entry_name(n));
}
