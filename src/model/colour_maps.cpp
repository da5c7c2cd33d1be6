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

// The colour map file's head and entry table as last read, and the maps of the entries asked for
// since: a file holds tens of megabytes of maps, of which a scene draws one or two.
struct KeptColourMaps {
    std::string path;             // the file the head was read from; "" = nothing kept
    FileStamp stamp{};            // its stamp then
    bool settled = false;         // read FRESH_FILE_NS or more after its last change
    bool sound = false;           // the head and table parsed
    ColourMapTable table;         // its entries (a map's rgb null until it is read)
    uint64_t offsets[COLOUR_MAP_ENTRIES_MAX] = {};   // where each entry's map lies in the file
    FileBytes pixels[COLOUR_MAP_ENTRIES_MAX];        // the maps read
    bool reported = false;        // a damaged file was reported...
    FileStamp reported_stamp{};   // ...under this stamp: once for each version of the file
};
KeptColourMaps kept;

void forget_kept_maps()
{
    kept.path.clear();
    kept.stamp = {};
    kept.settled = false;
    kept.sound = false;
    kept.table = ColourMapTable{};
    for (FileBytes& p : kept.pixels)
        FileBytes().swap(p);
}

uint64_t read_u64(BinaryReader& r)
{
    const uint64_t lo = read_u32(r);
    const uint64_t hi = read_u32(r);
    return lo | (hi << 32);
}

}  // namespace

namespace {

// parse_colour_maps of the first `available` bytes of a file of `size` bytes: the maps lying
// within those bytes point into them, the others have a null rgb; their offsets go to `offsets`
// (when given).
int parse_colour_head(const uint8_t* data, size_t available, uint64_t size, ColourMapTable* table,
                      uint64_t* offsets)
{
    *table = ColourMapTable{};
    BinaryReader r;
    reader_open_memory(r, data, available, "colour maps");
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
        t.maps[n].rgb = at + bytes <= available ? data + at : nullptr;
        if (offsets)
            offsets[n] = at;
    }
    *table = t;
    return 0;
}

constexpr size_t HEAD_MAX = HEAD_BYTES + ENTRY_BYTES * COLOUR_MAP_ENTRIES_MAX;

// Reads the head and entry table of the colour map file at `path` into `kept`; false when it
// cannot be read (then nothing is said).
bool read_colour_head(const std::string& path)
{
    forget_kept_maps();
    const int64_t read_at = clock_ns();   // before the read: what is read is no older
    FileBytes head;
    FileStamp stamp;
    if (!read_file_part(path, 0, HEAD_MAX, &head, &stamp))
        return false;
    kept.path = path;
    kept.stamp = stamp;
    kept.settled = stamp_settled_at(stamp, read_at);
    kept.sound = parse_colour_head(head.data(), head.size(), static_cast<uint64_t>(stamp.size),
                                   &kept.table, kept.offsets) == 0;
    for (ColourMap& m : kept.table.maps)
        m.rgb = nullptr;   // into `head`, which goes now: each map is read when asked for
    return true;
}

// Entry n's map read from the kept file; false when the file is not the one the head was read
// from any more, or cannot be read.
bool read_colour_map(int n)
{
    ColourMap& m = kept.table.maps[n];
    const size_t bytes = static_cast<size_t>(m.width) * static_cast<size_t>(m.height) * 3;
    FileStamp stamp;
    if (!read_file_part(kept.path, kept.offsets[n], bytes, &kept.pixels[n], &stamp) ||
        !(stamp == kept.stamp) || kept.pixels[n].size() != bytes) {
        FileBytes().swap(kept.pixels[n]);
        return false;
    }
    m.rgb = kept.pixels[n].data();
    return true;
}

}  // namespace

int parse_colour_maps(const uint8_t* data, size_t size, ColourMapTable* table)
{
    return parse_colour_head(data, size, size, table, nullptr);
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
    FileStamp now;
    if (!file_stamp(path, &now)) {
        forget_kept_maps();
        return {};
    }
    if (!(kept.settled && kept.path == path && kept.stamp == now)) {
        if (!read_colour_head(path))
            return {};
        if (!kept.sound && !(kept.reported && kept.reported_stamp == kept.stamp)) {
            kept.reported = true;
            kept.reported_stamp = kept.stamp;
            const std::string name = path.substr(path.find_last_of('/') + 1);
            file_problem_box(FileOutcome{FileStatus::damaged, FileRole::colour_maps, name});
        }
    }
    if (!kept.sound || n < 0 || n >= kept.table.count)
        return {};
    if (entry_name && std::strncmp(entry_name, kept.table.names[n], 12) != 0)
        return {};
    if (kept.table.maps[n].width > 0 && !kept.table.maps[n].rgb && !read_colour_map(n)) {
        // Changed since its head was read: read afresh at the next use.
        forget_kept_maps();
        return {};
    }
    return kept.table.maps[n];
}

void forget_colour_maps()
{
    forget_kept_maps();
    kept.reported = false;
}
