// mapfile.cpp -- the only reader of the planet and ring map file: its directory, the entries it
// loads into the map store (from the file kept in memory while it is unchanged) and the ring table.
#include "mapfile.h"

#include <cstdio>
#include <cstring>

#include "model/binary_reader.h"
#include "model/data_files.h"
#include "model/picture.h"
#include "model/surface_map.h"
#include "platform/file_cache.h"
#include "platform/report.h"


static CachedFile map_file_kept;   // the map file as last read by an entry load, while unchanged

// Bytes of the fixed header: two counts and the four 48-element tables.
constexpr long DIRECTORY_HEAD_BYTES = 4 + 2 * 2 * MAP_ENTRIES_MAX + 2 * 4 * MAP_ENTRIES_MAX;
static_assert(DIRECTORY_HEAD_BYTES == 580);
constexpr int PALETTE_BYTES = 768;

void reset_map_directory()
{
    std::memset(&map_directory, 0, sizeof map_directory);
    planet_map_count = 0;
}

static bool described(int n) { return n >= 0 && n < map_directory.entry_count; }

// Entry types whose data is width, height, rows and (for some) a palette.
static bool is_image_type(int t) { return t == 1 || t == 3; }
static bool is_palette_type(int t) { return t == 2 || t == 4 || t == 14 || t == 15 || t == 16; }

// Whether entry n's data starts inside the file.  The sizes stored at the data are checked
// against the file and the map store when the entry is loaded.
static bool entry_fits(int n)
{
    const MapDirectory& d = map_directory;
    const long off = d.entry_offset[n];
    const int t = d.entries[n].map_type;
    if (!is_image_type(t) && !is_palette_type(t))
        return false;  // type 6 blocks and unknown types have nothing the program loads
    return off >= 0 && off <= d.file_size - 4;
}

int read_map_directory()
{
    FILE* f = open_data_file(map_file_name);
    if (!f)
        return 0;
    BinaryReader r;
    reader_open_file(r, f, map_file_name);

    // Everything is read into a copy first: a directory the program cannot use changes nothing.
    static MapDirectory d;
    std::memset(&d, 0, sizeof d);
    d.file_size = static_cast<long>(r.size);
    int planet_count = read_i16(r);
    d.entry_count = read_i16(r);
    for (int i = 0; i < MAP_ENTRIES_MAX; ++i) d.entry_width[i] = read_i16(r);
    for (int i = 0; i < MAP_ENTRIES_MAX; ++i) d.entry_height[i] = read_i16(r);
    read_i32_array(r, d.entry_offset, MAP_ENTRIES_MAX);
    read_i32_array(r, d.entry_size, MAP_ENTRIES_MAX);
    if (r.failed || d.entry_count < 0 || d.entry_count > MAP_ENTRIES_MAX) {
        std::fclose(f);
        return 0;  // refused as if the file were missing
    }
    for (int i = 0; i < d.entry_count; ++i) {
        MapEntry& e = d.entries[i];
        read_block(r, e.name, MAP_NAME_BYTES);
        e.name[MAP_NAME_BYTES] = 0;  // a name filling all 12 bytes still ends
        e.palette_entry = read_u8(r);
        e.map_type = read_u8(r);
        e.zero_sub = read_u8(r);
        e.night_index = read_u8(r);
    }
    if (r.failed) {
        std::fclose(f);
        return 0;
    }
    // A file that ends right after the descriptors simply has no extension.
    uint8_t marker[2] = {0, 0};
    if (reader_remaining(r) >= 2)
        read_block(r, marker, 2);

    for (int i = 0; i < d.entry_count; ++i)
        d.full_flags[i] = d.entry_width[i] > d.entry_height[i] ? 1 : 0;
    d.ring_count = 0;
    if (planet_count < 0)
        planet_count = 0;
    d.entry_limit = planet_count;
    d.listed_planet_count = planet_count;
    d.extension = MAP_EXT_NONE;

    if (marker[0] == 'A' && (marker[1] == 'H' || marker[1] == 'M')) {
        BinaryReader ext = r;  // read the extension on a copy; a short one is dropped whole
        uint8_t flags[MAP_ENTRIES_MAX];
        read_block(ext, flags, MAP_ENTRIES_MAX);
        int listed = planet_count;
        if (marker[1] == 'M')
            listed = read_i16(ext);
        int rings = read_i16(ext);
        int16_t table[MAP_ENTRIES_MAX] = {};
        if (marker[1] == 'M')
            for (int i = 0; i < MAP_ENTRIES_MAX; ++i)
                table[i] = read_i16(ext);
        if (!ext.failed) {
            std::memcpy(d.full_flags, flags, sizeof flags);
            d.listed_planet_count = listed < 0 ? 0 : listed;
            // The ring table holds 48 rings; a count beyond it would page past the table.
            d.ring_count = rings < 0 ? 0 : (rings > MAP_ENTRIES_MAX ? MAP_ENTRIES_MAX : rings);
            if (marker[1] == 'M')
                std::memcpy(d.ring_table, table, sizeof table);
            d.extension = marker[1] == 'M' ? MAP_EXT_AM : MAP_EXT_AH;
        }
    }
    std::fclose(f);

    d.loaded = 1;
    map_directory = d;
    for (int i = 0; i < d.entry_count; ++i)
        map_directory.entries[i].usable = entry_fits(i) ? 1 : 0;
    planet_map_count = d.listed_planet_count;
    return 1;
}

int map_entry_unusable(int n)
{
    // Every frame of a run would ask again; the user is told once per entry.
    if (n >= 0 && n < MAP_ENTRIES_MAX && !map_directory.entries[n].load_reported) {
        map_directory.entries[n].load_reported = 1;
        file_problem_box(FileOutcome{FileStatus::damaged, FileRole::map_file, map_file_name});
    }
    return -1;
}

// Reads entry n's width, height and rows (and its palette when `with_palette`) into the map store.
// 0 on success; on any failure the map store is left as it was.
static int read_entry(int n, bool with_palette)
{
    const MapDirectory& d = map_directory;
    if (!d.loaded || !surface_map.store)
        return -1;
    if (!described(n) || !d.entries[n].usable)
        return map_entry_unusable(n);
    // The map file is read once and kept while it is unchanged (every frame loads its planets'
    // entries again); one that cannot be read whole is read where it lies.
    BinaryReader r;
    FILE* f = nullptr;
    if (const auto* bytes = cached_file_bytes(map_file_kept, locate_data_file(map_file_name))) {
        reader_open_memory(r, bytes->data(), bytes->size(), map_file_name);
    } else {
        // The file was there at start-up; losing it must not end the program and the unsaved
        // project with it.  The map store keeps what it holds.
        f = open_data_file(map_file_name);
        if (!f)
            return map_entry_unusable(n);
        reader_open_file(r, f, map_file_name);
    }
    reader_seek(r, static_cast<size_t>(d.entry_offset[n]));
    const int w = read_i16(r);
    const int h = read_i16(r);
    const size_t pixels = static_cast<size_t>(w < 0 ? 0 : w) * static_cast<size_t>(h < 0 ? 0 : h);
    const size_t need = pixels + (with_palette ? PALETTE_BYTES : 0);
    if (r.failed || w < 0 || h < 0 || w > MAP_STORE_WIDTH || h > MAP_STORE_HEIGHT ||
        reader_remaining(r) < need) {
        if (f)
            std::fclose(f);
        return map_entry_unusable(n);   // cut short, or sizes the store cannot hold
    }
    // Rows go into the store from column 0, row i of the image into row i of the store.
    for (int y = 0; y < h; ++y)
        read_block(r, map_store_row(y), static_cast<size_t>(w));
    if (with_palette)
        read_block(r, surface_map.palette, PALETTE_BYTES);
    if (f)
        std::fclose(f);

    // Full flag: the file's own flag when it has an extension, else whether the map is wider
    // than 256 pixels (remembered for the list panel).
    if (d.extension != MAP_EXT_NONE) {
        surface_map.full_globe = d.full_flags[n] ? 1 : 0;
    } else {
        map_directory.full_flags[n] = w > 256 ? 1 : 0;
        surface_map.full_globe = map_directory.full_flags[n];
    }
    surface_map.width = w;
    surface_map.height = h;
    return 0;
}

int load_map_entry(int n)
{
    if (!map_directory.loaded)
        return -1;
    if (!described(n))
        return map_entry_unusable(n);
    // Without the palette it borrows, the image would show in another map's colours.
    int p = map_directory.entries[n].palette_entry;
    if (p != 0 && load_map_entry_with_palette(p) != 0)
        return -1;
    return read_entry(n, false);
}

int load_map_entry_with_palette(int n)
{
    if (read_entry(n, true) != 0)
        return -1;
    palette_8_to_6(surface_map.palette, load_palette);
    return 0;
}

int build_ring_table()
{
    MapDirectory& d = map_directory;
    if (d.extension == MAP_EXT_AM)
        return d.ring_count;
    int rings = 0;
    for (int i = 0; i < d.entry_count; ++i) {
        if (d.entries[i].map_type < 14)
            continue;
        d.ring_table[rings++] = static_cast<int16_t>(i);
        if (rings == MAP_RING_SCAN_MAX)
            return MAP_RING_SCAN_SHOWN;
    }
    return rings;
}

const char* map_directory_name(int n)
{
    return described(n) ? map_directory.entries[n].name : "";
}

int map_directory_type(int n)
{
    return described(n) ? map_directory.entries[n].map_type : -1;
}

int map_directory_full(int n)
{
    return (n >= 0 && n < MAP_ENTRIES_MAX) ? map_directory.full_flags[n] : 0;
}

int map_directory_ring_entry(int r)
{
    if (r < 0 || r >= MAP_ENTRIES_MAX)
        return -1;
    int e = map_directory.ring_table[r];
    return described(e) ? e : -1;
}
