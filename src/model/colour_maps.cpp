// colour_maps.cpp -- the one reader of colour map files and the bilinear map readers.
#include "colour_maps.h"

#include <cmath>
#include <cstring>

#include "model/binary_reader.h"
#include "model/data_files.h"
#include "model/mapfile.h"
#include "model/project.h"
#include "platform/file_cache.h"
#include "platform/report.h"

namespace {

constexpr uint16_t COLOUR_FILE_VERSION = 1;
constexpr size_t HEAD_BYTES = 8;          // magic, version, count
constexpr size_t ENTRY_BYTES = 28;        // name 12, width 4, height 4, offset 8

struct KeptColourMaps {
    CachedFile file;              // the colour map file as last read
    int parsed_reads = -1;        // file.reads when `table` was made from it
    const uint8_t* parsed_data = nullptr;   // the bytes `table` points into
    bool sound = false;           // the kept file parsed
    ColourMapTable table;         // its entries
    bool reported = false;        // a damaged file was reported...
    FileStamp reported_stamp{};   // ...under this stamp: once for each version of the file
};
KeptColourMaps kept;

uint64_t read_u64(BinaryReader& r)
{
    const uint64_t lo = read_u32(r);
    const uint64_t hi = read_u32(r);
    return lo | (hi << 32);
}

}  // namespace

int parse_colour_maps(const uint8_t* data, size_t size, ColourMapTable* table)
{
    *table = ColourMapTable{};
    BinaryReader r;
    reader_open_memory(r, data, size, "colour maps");
    char magic[4];
    read_block(r, magic, sizeof magic);
    const uint16_t version = read_u16(r);
    const uint16_t count = read_u16(r);
    if (r.failed || std::memcmp(magic, "NVTC", 4) != 0 || version != COLOUR_FILE_VERSION ||
        count > COLOUR_MAP_ENTRIES_MAX)
        return -1;
    ColourMapTable t;
    t.count = count;
    for (int n = 0; n < count; ++n) {
        read_block(r, t.names[n], 12);
        t.names[n][12] = 0;
        const uint32_t w = read_u32(r);
        const uint32_t h = read_u32(r);
        const uint64_t at = read_u64(r);
        if (r.failed)
            return -1;
        if (w == 0 && h == 0)
            continue;   // no map for this entry
        if (w == 0 || h == 0 || w > COLOUR_MAP_MAX_WIDTH || h > COLOUR_MAP_MAX_HEIGHT)
            return -1;
        // At most 8192 x 4096 x 3 bytes: no product or sum here can overflow 64 bits.
        const uint64_t bytes = uint64_t{w} * h * 3;
        if (at < HEAD_BYTES + ENTRY_BYTES * count || at > size || bytes > size - at)
            return -1;
        t.maps[n].width = static_cast<int>(w);
        t.maps[n].height = static_cast<int>(h);
        t.maps[n].rgb = data + at;
    }
    *table = t;
    return 0;
}

std::string colour_map_file_name(const std::string& map_file)
{
    const size_t slash = map_file.find_last_of('/');
    const size_t dot = map_file.find_last_of('.');
    const bool has_ext = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    return (has_ext ? map_file.substr(0, dot) : map_file) + ".tcm";
}

ColourMap colour_map_of_entry(int n, const char* entry_name)
{
    const std::string path = colour_map_file_name(locate_data_file(map_file_name));
    const FileBytes* bytes = cached_file_bytes(kept.file, path);
    if (!bytes) {
        kept.parsed_reads = -1;
        kept.sound = false;
        return {};
    }
    if (kept.parsed_reads != kept.file.reads || kept.parsed_data != bytes->data()) {
        kept.parsed_reads = kept.file.reads;
        kept.parsed_data = bytes->data();
        kept.sound = parse_colour_maps(bytes->data(), bytes->size(), &kept.table) == 0;
        if (!kept.sound && !(kept.reported && kept.reported_stamp == kept.file.stamp)) {
            kept.reported = true;
            kept.reported_stamp = kept.file.stamp;
            const std::string name = path.substr(path.find_last_of('/') + 1);
            file_problem_box(FileOutcome{FileStatus::damaged, FileRole::colour_maps, name});
        }
    }
    if (!kept.sound || n < 0 || n >= kept.table.count)
        return {};
    if (entry_name && std::strncmp(entry_name, kept.table.names[n], 12) != 0)
        return {};
    return kept.table.maps[n];
}

void forget_colour_maps()
{
    forget_cached_file(kept.file);
    kept.parsed_reads = -1;
    kept.parsed_data = nullptr;
    kept.sound = false;
    kept.table = ColourMapTable{};
    kept.reported = false;
}
