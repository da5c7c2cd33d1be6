// image_in.cpp -- the only reader of pictures: the backdrop laid row by row into the FrameImage
// (24-bit TGA, 8-bit BMP, PCX through the map store) and the bitmap object's picture loaded
// through the library, both optionally frame-numbered and taken from BITMAP PATH.  An unchanged
// backdrop file and an unchanged picture are kept from one frame to the next.
//
// Every header is read through the bounded reader and checked before any size from it is used,
// and a picture handed to the library's loader is checked first and then decoded from the very
// bytes that were checked, so a truncated or malformed file ends in a message, never in a read
// past its end.
#include "image_in.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <strings.h>

#include "engine/library_palette.h"
#include "engine/picture_decode.h"
#include "model/binary_reader.h"
#include "model/params.h"
#include "model/picture.h"
#include "model/surface_map.h"
#include "platform/file_cache.h"
#include "platform/files.h"
#include "platform/frame_image.h"
#include "platform/report.h"

// Largest picture side and area accepted from a header: beyond these a file is taken as broken
// rather than allocated (a 16-bit TGA side stays below the side limit anyway).
constexpr long MAX_PICTURE_SIDE = 16384;
constexpr long MAX_PICTURE_PIXELS = 4096L * 4096L;
constexpr long MAX_ROW_BYTES = 3 * MAX_PICTURE_SIDE;   // longest backdrop row buffer

constexpr int BMP_PIXEL_OFFSET = 1078;   // 14 + 40 header bytes and 256 palette entries of 4

// ---------------------------------------------------------------- names

static void build_picture_name(const char* file, int search)
{
    std::snprintf(picture_name, sizeof picture_name, "%s%s", T(T_PATH_ENABLE) ? S(S_BITMAP_PATH) : "",
                  file);
    if (search)
        find_numbered_file(picture_name);
}

int find_numbered_file(const char* name)
{
    // Split the name into folder, file and extension; only a '.' of the file part counts.
    const char* sep = nullptr;
    for (const char* p = name; *p; ++p)
        if (*p == '\\' || *p == '/')
            sep = p;
    const char* base = sep ? sep + 1 : name;
    const char* dot = std::strrchr(base, '.');

    std::string candidate(name, static_cast<size_t>(base - name));
    size_t stem = std::min<size_t>(std::strlen(base), 5);
    if (dot && static_cast<size_t>(dot - base) < stem)
        stem = static_cast<size_t>(dot - base);
    candidate.append(base, stem);
    char number[16];
    std::snprintf(number, sizeof number, "%03d", static_cast<int>(I(I_THIS_FRAME)));
    candidate += number;
    if (dot)
        candidate.append(dot, std::min<size_t>(std::strlen(dot), 4));   // '.' and up to 3 more

    FILE* f = open_file(candidate.c_str(), "rb");
    if (!f)
        return 0;
    std::fclose(f);
    std::snprintf(picture_name, sizeof picture_name, "%s", candidate.c_str());
    return 1;
}

// ---------------------------------------------------------------- refusals

// The file part of a picture's full name (BITMAP PATH and folders left out), as boxes name it.
static const char* file_part(const char* name)
{
    const char* part = name;
    for (const char* p = name; *p; ++p)
        if (*p == '/' || *p == '\\')
            part = p + 1;
    return part;
}

// A refused picture's box: what went wrong (the first line, as it always was), the file as the
// user named it, the reason, and the kinds of picture that are read, each on a line of its own
// so that a long name and a long reason both fit the box; the file's outcome (missing or damaged)
// is the box's subject.  Its result is 1.
static int refuse_picture(const char* what, const char* file, const char* reason,
                          FileStatus status = FileStatus::damaged)
{
    char named[64];
    std::snprintf(named, sizeof named, "%.60s:", file);
    const char* lines[4] = {what, named, reason ? reason : "damaged.", PICTURE_FORMATS_READ};
    file_problem_box(FileOutcome{status, FileRole::picture_file, file}, 4, lines);
    return 1;
}

// ---------------------------------------------------------------- checking a picture for the library

static bool sane_size(long w, long h)
{
    return w > 0 && h > 0 && w <= MAX_PICTURE_SIDE && h <= MAX_PICTURE_SIDE &&
           w * h <= MAX_PICTURE_PIXELS;
}

static int lower_ext_is(const char* name, const char* ext)
{
    const char* dot = std::strrchr(name, '.');
    if (!dot)
        return 0;
    return strcasecmp(dot + 1, ext) == 0;
}

// A BMP the library can decode without running past its buffers: sizes in range, an uncompressed
// pixel layout it knows, no more than 256 palette entries, and all the rows present.  Null when
// it may be decoded, else why not.
static const char* check_bmp(BinaryReader& r)
{
    uint8_t h[54];
    if (read_block(r, h, 14 + 4) || h[0] != 'B' || h[1] != 'M')
        return "not a BMP.";
    uint32_t info_size = static_cast<uint32_t>(h[14]) | static_cast<uint32_t>(h[15]) << 8 |
            static_cast<uint32_t>(h[16]) << 16 | static_cast<uint32_t>(h[17]) << 24;
    if (info_size != 40)
        return "an information header not read.";   // only the Windows one is taken
    reader_seek(r, 18);
    int32_t w = read_i32(r);
    int32_t ht = read_i32(r);
    read_u16(r);                     // planes
    int bpp = read_u16(r);
    uint32_t compression = read_u32(r);
    read_u32(r);                     // image size
    read_u32(r);                     // resolution x
    read_u32(r);                     // resolution y
    uint32_t colours_used = read_u32(r);
    if (r.failed)
        return "cut short.";
    if (!sane_size(w, ht))
        return "size 0, below 0 or too large.";
    bool uncompressed = compression == 0 && (bpp == 1 || bpp == 4 || bpp == 8 || bpp == 24 ||
                                             bpp == 32);
    bool bitfields = compression == 3 && (bpp == 16 || bpp == 32);
    if (!uncompressed && !bitfields)
        return "a layout not read.";
    if (colours_used > 256)
        return "more than 256 colours in its palette.";
    uint32_t data_offset = static_cast<uint32_t>(0);
    reader_seek(r, 10);
    data_offset = read_u32(r);
    if (bpp <= 8 && colours_used == 0 && data_offset >= 54 && (data_offset - 54) / 4 > 256)
        return "more than 256 colours in its palette.";
    long row = (static_cast<long>(w) * bpp + 31) / 32 * 4;
    if (static_cast<long>(data_offset) + row * ht > static_cast<long>(r.size))
        return "cut short.";
    return nullptr;
}

// A TGA: a type the library reads, sizes in range, a colour map of at most 256 entries, and the
// pixel data complete; compressed rows are walked packet by packet and a packet may not run past
// its row.  Null when it may be decoded, else why not.
static const char* check_tga(BinaryReader& r)
{
    int id_length = read_u8(r);
    int map_type = read_u8(r);
    int type = read_u8(r);
    int map_first = read_u16(r);
    int map_length = read_u16(r);
    int map_bits = read_u8(r);
    reader_skip(r, 4);                 // origin
    int w = read_i16(r);
    int h = read_i16(r);
    int bpp = read_u8(r);
    read_u8(r);                        // descriptor
    if (r.failed)
        return "cut short.";
    if (map_type > 1 || (type != 1 && type != 2 && type != 3 && type != 9 && type != 10 && type != 11))
        return "not a TGA of a kind read.";
    if (!sane_size(w, h))
        return "size 0, below 0 or too large.";
    if (bpp != 8 && bpp != 15 && bpp != 16 && bpp != 24 && bpp != 32)
        return "a pixel size not read.";
    if ((type == 1 || type == 9) && (map_type != 1 || bpp != 8 || map_first + map_length > 256))
        return "a colour map of a kind not read.";
    long map_bytes = map_type ? static_cast<long>(map_length) * ((map_bits + 7) / 8) : 0;
    if (reader_skip(r, static_cast<size_t>(id_length + map_bytes)))
        return "cut short.";
    const long pixel_bytes = (bpp + 7) / 8;
    if (type < 9)
        return static_cast<long>(reader_remaining(r)) < pixel_bytes * w * h ? "cut short." : nullptr;
    for (int y = 0; y < h; ++y) {
        for (long x = 0; x < w;) {
            int packet = read_u8(r);
            long count = (packet & 0x7f) + 1;
            if (r.failed)
                return "cut short.";
            if (x + count > w)
                return "a compressed run past the end of its row.";
            if (reader_skip(r, static_cast<size_t>((packet & 0x80) ? pixel_bytes : pixel_bytes * count)))
                return "cut short.";
            x += count;
        }
    }
    return nullptr;
}

// A PCX of 8-bit planes (1 plane with its 256-colour palette at the end, or 3 planes of RGB) with
// sizes in range and a line length that holds the picture's width.  Null when it may be decoded,
// else why not.
static const char* check_pcx(BinaryReader& r)
{
    uint8_t h[128];
    if (read_block(r, h, sizeof h) || h[0] != 10)
        return "not a PCX, or cut short.";
    int bits = h[3];
    long w = static_cast<long>(h[8] | h[9] << 8) - static_cast<long>(h[4] | h[5] << 8) + 1;
    long ht = static_cast<long>(h[10] | h[11] << 8) - static_cast<long>(h[6] | h[7] << 8) + 1;
    int planes = h[65];
    long line = h[66] | h[67] << 8;
    if (bits != 8 || (planes != 1 && planes != 3) || !sane_size(w, ht) || line < w)
        return "a layout not read.";
    if (planes == 1 && r.size < 128 + 769)
        return "no palette at its end.";
    return nullptr;
}

// The picture kinds, by extension: the library decodes a picture its check lets through, with
// the loader load_bitmap picks for the kind; the program's own decoder takes what the library
// does not (all of a PNG or JPEG, a run-length BMP, a PCX of four planes).  The library reads
// every TGA type itself, alpha (not used) included.
struct PictureKind {
    const char* extension;                                   // lower case, without the dot
    const char* (*check)(BinaryReader&);                     // null when the library may decode it
    BITMAP* (*load)(PACKFILE*, RGB*);                        // the library's loader of the kind
    const char* (*decode)(BinaryReader&, DecodedPicture&);   // the program's own, when the check refuses
};
static const PictureKind PICTURE_KINDS[] = {
    {"bmp", check_bmp, load_bmp_pf, decode_bmp},
    {"tga", check_tga, load_tga_pf, nullptr},
    {"pcx", check_pcx, load_pcx_pf, decode_pcx},
    {"png", nullptr, nullptr, decode_png},
    {"jpg", nullptr, nullptr, decode_jpeg},
    {"jpeg", nullptr, nullptr, decode_jpeg},
};

// The kind of a picture by its name's extension; null for one the program does not take.
static const PictureKind* picture_kind(const char* name)
{
    for (const PictureKind& kind : PICTURE_KINDS)
        if (lower_ext_is(name, kind.extension))
            return &kind;
    return nullptr;
}

// The library's check of an opened picture, by the name's extension; null when the library may
// decode it.
static const char* check_picture(BinaryReader& r, const char* name)
{
    const PictureKind* kind = picture_kind(name);
    if (!kind)
        return "no picture kind has its extension.";
    return kind->check ? kind->check(r) : "not for the library.";
}

int check_picture_file(const char* name)
{
    FILE* f = open_file(name, "rb");
    if (!f)
        return 1;
    BinaryReader r;
    reader_open_file(r, f, name);
    const bool bad = check_picture(r, name) != nullptr;
    std::fclose(f);
    return bad ? 1 : 0;
}

// A picture's bytes in memory as a read-only packfile of the library's, for its loaders.
struct MemoryPack {
    const uint8_t* data;   // the whole file
    size_t size;           // its length
    size_t at;             // the next byte to read
};

static const PACKFILE_VTABLE memory_pack_vtable = {
    [](void*) { return 0; },   // fclose: the bytes belong to the caller
    [](void* u) {              // getc
        auto* m = static_cast<MemoryPack*>(u);
        return m->at < m->size ? static_cast<int>(m->data[m->at++]) : EOF;
    },
    [](int c, void* u) {   // ungetc: the byte just read
        auto* m = static_cast<MemoryPack*>(u);
        if (m->at == 0)
            return EOF;
        --m->at;
        return c;
    },
    [](void* p, long n, void* u) -> long {   // fread
        auto* m = static_cast<MemoryPack*>(u);
        const size_t take = n <= 0 ? 0 : std::min<size_t>(static_cast<size_t>(n), m->size - m->at);
        std::memcpy(p, m->data + m->at, take);
        m->at += take;
        return static_cast<long>(take);
    },
    [](int, void*) { return EOF; },                        // putc: read-only
    [](const void*, long, void*) -> long { return 0; },    // fwrite: read-only
    [](void* u, int offset) {   // fseek: forward from here only, as the library's own
        auto* m = static_cast<MemoryPack*>(u);
        if (offset < 0 || static_cast<size_t>(offset) > m->size - m->at)
            return -1;
        m->at += static_cast<size_t>(offset);
        return 0;
    },
    [](void* u) {   // feof: as soon as the last byte has been read
        auto* m = static_cast<MemoryPack*>(u);
        return m->at >= m->size ? 1 : 0;
    },
    [](void*) { return 0; },   // ferror: memory does not fail
};

// load_bitmap of a checked picture, or the program's own decoding of one the library does not
// take; null when both refuse it, with the reason in `reason`.  The file is read whole once, and
// the check and the decoder take the very same bytes, so a file changed between the two cannot
// reach the decoder unchecked.  The bytes go with the call: the decoded picture is what is kept.
// An 8-bit load fills `palette`; a load of another depth leaves what it does not fill.
static BITMAP* load_checked_picture(const char* name, const char** reason, PALETTE palette)
{
    const std::string path = resolve_path(name);
    const PictureKind* kind = picture_kind(name);
    CachedFile picture_file;
    const FileBytes* bytes = cached_file_bytes(picture_file, path);
    if (!bytes) {
        // Not readable whole (a file changing while it is read): checked and loaded from the disk.
        if (check_picture_file(name)) {
            *reason = "changing while it was read.";
            return nullptr;
        }
        BITMAP* loaded = load_bitmap(path.c_str(), palette);
        *reason = loaded ? nullptr : "damaged.";
        return loaded;
    }
    BinaryReader r;
    reader_open_memory(r, bytes->data(), bytes->size(), name);
    *reason = check_picture(r, name);
    if (!*reason) {
        MemoryPack memory{bytes->data(), bytes->size(), 0};
        PACKFILE* f = pack_fopen_vtable(&memory_pack_vtable, &memory);
        if (!f) {
            *reason = "too large for the memory.";
            return nullptr;
        }
        BITMAP* loaded = kind->load(f, palette);   // a kind: the check passed
        pack_fclose(f);
        // The check passed the very bytes the library reads, from memory that cannot fail: what
        // is left to fail is the picture's bitmap, which the memory could not hold (a memory
        // limit), as for the pictures the program decodes itself.
        if (!loaded)
            *reason = "too large for the memory.";
        return loaded;
    }
    if (!kind || !kind->decode)
        return nullptr;
    DecodedPicture decoded;
    reader_open_memory(r, bytes->data(), bytes->size(), name);
    const char* refused = kind->decode(r, decoded);
    if (refused) {
        if (refused != LAYOUT_NOT_DECODED || !*reason)
            *reason = refused;   // else the library's check says best what is wrong
        return nullptr;
    }
    BITMAP* made = decoded_bitmap(decoded, palette);
    if (!made)
        *reason = "too large for the memory.";
    return made;
}

// The same, with the palette of the last 8-bit load as the library fills it: whatever entries the
// load does not write keep their values.
static BITMAP* load_checked_picture(const char* name, const char** reason)
{
    PALETTE palette;
    to_library_palette(load_palette, palette);
    BITMAP* loaded = load_checked_picture(name, reason, palette);
    from_library_palette(palette, load_palette);
    return loaded;
}

// Where the picture came from when the bitmap object loaded it: the next frame that asks for the
// same file, unchanged, keeps the picture and the palette its load filled instead of loading again.
static struct {
    std::string path;       // the file read; "" = the picture is not the bitmap object's load
    FileStamp stamp;        // the file's stamp then
    int layout[3];          // the library's 24-bit channel shifts the pixels were made with
    Palette6 palette;       // load_palette as the load left it
} picture_source;

static bool picture_source_holds(const std::string& path)
{
    FileStamp now;
    return picture && !picture_source.path.empty() && picture_source.path == path &&
           file_stamp(path, &now) && now == picture_source.stamp &&
           picture_source.layout[0] == _rgb_r_shift_24 && picture_source.layout[1] == _rgb_g_shift_24 &&
           picture_source.layout[2] == _rgb_b_shift_24;
}

// The previous picture is released once a new one has been loaded, so that a refused file keeps
// the previous picture in use.
static void replace_picture(BITMAP* loaded)
{
    picture_source.path.clear();
    if (picture)
        destroy_bitmap(picture);
    picture = loaded;
    picture_width = loaded->w;
    picture_height = loaded->h;
}

void put_picture(BITMAP* p, int width, int height)
{
    picture_source.path.clear();
    if (picture && picture != p)
        destroy_bitmap(picture);
    picture = p;
    picture_width = width;
    picture_height = height;
}

// A picture the frame needs is not there: its box, and the frame goes on only on Y.
static int picture_missing(const char* file)
{
    return file_problem_box(FileOutcome{FileStatus::missing, FileRole::picture_file, file})
               ? 0
               : PICTURE_REFUSED;
}

// ---------------------------------------------------------------- the bitmap object's picture

int load_bitmap_picture(const char* file)
{
    build_picture_name(file, T(T_BITMAP_FILE_SEARCH));
    set_color_conversion(COLORCONV_NONE);   // the picture keeps its own colour depth
    std::string path;
    if (!regular_file_path(picture_name, &path))
        return picture_missing(file);
    if (picture_source_holds(path)) {
        std::memcpy(load_palette, picture_source.palette, sizeof load_palette);
        picture_width = picture->w;
        picture_height = picture->h;
        return 0;
    }
    FileStamp before;
    const int64_t read_at = clock_ns();
    const bool stamped = file_stamp(path, &before);
    const char* reason = nullptr;
    BITMAP* loaded = load_checked_picture(picture_name, &reason);
    if (!loaded)
        return refuse_picture("Image loading error!", file, reason);
    replace_picture(loaded);
    // Kept only when the file was the same before and after the load, and not freshly changed
    // (file_cache.h tells why).
    FileStamp after;
    if (stamped && stamp_settled_at(before, read_at) && file_stamp(path, &after) && after == before) {
        picture_source.path = path;
        picture_source.stamp = before;
        picture_source.layout[0] = _rgb_r_shift_24;
        picture_source.layout[1] = _rgb_g_shift_24;
        picture_source.layout[2] = _rgb_b_shift_24;
        std::memcpy(picture_source.palette, load_palette, sizeof load_palette);
    }
    return 0;
}

// ---------------------------------------------------------------- backdrop readers

int read_bmp_header(const char* name)
{
    FILE* f = open_file(name, "rb");
    if (!f)
        return refuse_picture("Can't find BMP image file!", file_part(name), "does not open.",
                              FileStatus::missing);
    BinaryReader r;
    reader_open_file(r, f, name);
    reader_seek(r, 18);
    int32_t w = read_i32(r);
    int32_t h = read_i32(r);
    read_u16(r);                  // planes
    int bpp = read_u16(r);
    reader_seek(r, 54);
    uint8_t pal[256][4];
    read_block(r, pal, sizeof pal);
    std::fclose(f);
    if (r.failed)   // shorter than its header and palette
        return refuse_picture("Image loading error!", file_part(name), "cut short.");
    if (bpp != 8) {
        char reason[48];
        std::snprintf(reason, sizeof reason, "%d bits a pixel, not 8.", bpp);
        return refuse_picture("NOT a 256 colour BMP image!", file_part(name), reason);
    }
    picture_width = w;
    picture_height = std::min<int32_t>(h, frame_layout_height());
    for (int i = 0; i < 256; ++i) {
        surface_map.palette[i][0] = pal[i][2];
        surface_map.palette[i][1] = pal[i][1];
        surface_map.palette[i][2] = pal[i][0];
    }
    return 0;
}

int load_pcx_to_map_store(const char* name)
{
    // The picture keeps its 8-bit indices and palette, whatever conversion the screen depth or
    // the BMP writer left in force: the map store takes the indices as they are.
    set_color_conversion(COLORCONV_NONE);
    const char* reason = nullptr;
    BITMAP* loaded = load_checked_picture(name, &reason);
    if (!loaded || !surface_map.store || bitmap_color_depth(loaded) != 8) {
        if (loaded)
            destroy_bitmap(loaded);
        if (!reason)
            reason = surface_map.store ? "not 256 colours." : "no map store to decode into.";
        return refuse_picture("Image loading error!", file_part(name), reason);
    }
    replace_picture(loaded);
    clear_to_color(surface_map.store, 0);
    // The map store holds at most 512 x 256 of the picture (less than any screen mode's page).
    const int w = std::min({picture->w, 512, surface_map.store->w});
    const int h = std::min({picture->h, 256, surface_map.store->h});
    picture_width = w;
    picture_height = h;
    surface_map.width = w;
    surface_map.height = h;
    palette_6_to_8(load_palette, surface_map.palette);
    blit(picture, surface_map.store, 0, 0, 0, 0, w, h);
    surface_map.full_globe = w > 256;
    return 0;
}

// The preview of a backdrop pixel: every copied pixel that lies on the screen, in its own colour
// with PREVIEW RGB on and in grey otherwise, as the objects' previews show theirs.
static int backdrop_colour(const FrameTarget& target, Rgb c)
{
    int colour = 0;
    target.preview_colour(PreviewRule::AS_IS, c, &colour);
    return colour;
}

// A row of the backdrop, from frame column x0 on, on the preview as far as the preview reaches:
// one run, as the pixels plotted one by one from the left would land.
static void show_backdrop_row(long x0, long y, const std::vector<int>& colours)
{
    if (!preview_sink || y >= preview_sink->height || x0 >= preview_sink->width)
        return;
    const long n = std::min<long>(static_cast<long>(colours.size()), preview_sink->width - x0);
    if (n > 0)
        preview_sink->plot_run(static_cast<int>(x0), static_cast<int>(y), colours.data(),
                               static_cast<int>(n));
}

enum BackdropFormat { BACKDROP_BMP, BACKDROP_PCX, BACKDROP_TGA };

// One direction of a backdrop centred on the frame: which of the picture's pixels (or rows) are
// copied, and where in the frame the first of them lands.
struct CentredSpan {
    long count;    // picture pixels (or rows) copied
    long skip;     // picture pixels left out before the first one copied
    long offset;   // frame pixels passed over before the first one written
};

static CentredSpan centre_on_frame(long size, long frame_size)
{
    if (size > frame_size)
        return {frame_size, (size - frame_size) / 2, 0};
    return {size, 0, (frame_size - size) / 2};
}

static CachedFile backdrop_file;   // the backdrop's file as last read, kept while it is unchanged

// The last backdrop decoded whole (a PNG, a JPEG, ...), with the read of backdrop_file it was
// decoded from: the same file, unchanged, frame after frame is decoded once.
static struct {
    int reads = -1;             // backdrop_file.reads when it was decoded; -1 = nothing kept
    std::string path;           // backdrop_file.path then
    DecodedPicture picture;     // as decode_picture gave it
} decoded_backdrop;

// A byte or a 32-bit value at `at` of the file, without moving on (0 where the file is shorter):
// what tells the layouts of one kind apart before the kind's reader is chosen.
static uint32_t peek_u32(BinaryReader& r, size_t at, size_t bytes = 4)
{
    if (r.failed || at + bytes > r.size)
        return 0;
    const size_t back = r.pos;
    reader_seek(r, at);
    const uint32_t v = bytes == 1 ? read_u8(r) : read_u32(r);
    reader_seek(r, back);
    return v;
}

// Closes the backdrop's file when it was streamed rather than kept.
static void close_backdrop(FILE* f)
{
    if (f)
        std::fclose(f);
}

// The library's place of each channel in a pixel value of `depth` bits (getr_depth and friends).
static void channel_rules(int depth, PictureView& v)
{
    switch (depth) {
    case 15:
        v.red = {_rgb_r_shift_15, 0x1F, _rgb_scale_5};
        v.green = {_rgb_g_shift_15, 0x1F, _rgb_scale_5};
        v.blue = {_rgb_b_shift_15, 0x1F, _rgb_scale_5};
        break;
    case 16:
        v.red = {_rgb_r_shift_16, 0x1F, _rgb_scale_5};
        v.green = {_rgb_g_shift_16, 0x3F, _rgb_scale_6};
        v.blue = {_rgb_b_shift_16, 0x1F, _rgb_scale_5};
        break;
    case 24:
        v.red = {_rgb_r_shift_24, 0xFF, nullptr};
        v.green = {_rgb_g_shift_24, 0xFF, nullptr};
        v.blue = {_rgb_b_shift_24, 0xFF, nullptr};
        break;
    case 32:
        v.red = {_rgb_r_shift_32, 0xFF, nullptr};
        v.green = {_rgb_g_shift_32, 0xFF, nullptr};
        v.blue = {_rgb_b_shift_32, 0xFF, nullptr};
        break;
    default:
        break;   // no channel: 0, as the library gives for a depth it does not have
    }
}

PictureView loaded_picture_view()
{
    PictureView v;
    if (!picture)
        return v;
    v.rows = picture->line;
    v.width = picture->w;
    v.height = picture->h;
    v.depth = bitmap_color_depth(picture);
    for (int i = 0; i < 256; ++i) {
        v.palette[i][0] = load_palette[i].r * 4;
        v.palette[i][1] = load_palette[i].g * 4;
        v.palette[i][2] = load_palette[i].b * 4;
    }
    channel_rules(v.depth, v);
    return v;
}

// How a backdrop's rows are laid out in the file (or in the picture decoded from it).
struct BackdropLayout {
    BackdropFormat format = BACKDROP_TGA;
    long w = 0, h = 0;        // the picture's size
    long row_length = 0;      // bytes of one row as read
    bool top_first = false;   // a TGA whose first row is the top one
};

// Recognises the backdrop's format from its first 18 bytes (`head`, read from r) and takes its
// size: an uncompressed BMP or one-plane PCX is read by the program's own readers, a 24-bit TGA
// row by row, and every other layout is decoded whole into `decoded`, which r then reads.  0, or
// 1 once the picture is refused with its box.  A picture decoded whole from the kept file
// (`from_kept_file`) is kept decoded while that file is unchanged.
static int recognise_backdrop(BinaryReader& r, const uint8_t head[18], const char* file,
                              bool from_kept_file, BackdropLayout& layout, DecodedPicture& decoded)
{
    int result = 0;
    const bool bmp = !r.failed && head[0] == 'B' && head[1] == 'M';
    const bool pcx = !r.failed && head[0] == 10 && head[1] == 5;
    if (bmp && peek_u32(r, 30) == 0) {   // rows not compressed
        layout.format = BACKDROP_BMP;
        result = read_bmp_header(picture_name);
        layout.w = picture_width;
        layout.h = picture_height;
        layout.row_length = layout.w > 0 ? ((layout.w - 1) / 4) * 4 + 4 : 0;
        if (!result && (layout.w <= 0 || layout.h <= 0))
            result = refuse_picture("Unknown Image format error!", file, "size 0 or below.");
        if (!result && reader_seek(r, BMP_PIXEL_OFFSET))
            result = refuse_picture("Image loading error!", file, "cut short.");
    } else if (pcx && peek_u32(r, 65, 1) == 1) {   // one plane of palette indexes
        layout.format = BACKDROP_PCX;
        result = load_pcx_to_map_store(picture_name);
        layout.w = picture_width;
        layout.h = picture_height;
        layout.row_length = layout.w;
    } else if (!r.failed && head[2] == 2 && head[16] == 24) {
        layout.format = BACKDROP_TGA;
        layout.w = static_cast<int16_t>(head[12] | head[13] << 8);
        layout.h = static_cast<int16_t>(head[14] | head[15] << 8);
        layout.top_first = head[17] == 32;
        layout.row_length = 3 * layout.w;
        if (layout.w <= 0 || layout.h <= 0) {
            result = refuse_picture("Unknown Image format error!", file, "size 0 or below.");
        } else {
            reader_skip(r, head[0]);   // the identification field
        }
    } else {
        // Every other layout (PNG, JPEG, TGA of other types and depths, run-length BMP, PCX of
        // colour planes) is decoded whole and then laid as a top-first 24-bit TGA is.
        const bool too_short = r.failed;
        const char* reason = nullptr;
        if (from_kept_file && decoded_backdrop.reads == backdrop_file.reads &&
            decoded_backdrop.path == backdrop_file.path) {
            decoded = decoded_backdrop.picture;
        } else {
            reason = too_short ? "not a picture of a kind read." : decode_picture(r, decoded);
            decoded_backdrop.reads = -1;
            if (!reason && from_kept_file) {
                decoded_backdrop.picture = decoded;
                decoded_backdrop.reads = backdrop_file.reads;
                decoded_backdrop.path = backdrop_file.path;
            }
        }
        if (reason) {
            refuse_picture(too_short || picture_not_recognised(reason) ? "Unknown Image format error!"
                                                                       : "Image loading error!",
                           file, reason);
            return 1;
        }
        if (decoded.indexed) {
            // A BMP: its palette goes where an 8-bit BMP's goes, and as there its bottom rows are
            // the ones a frame shows when the picture is taller.
            std::memcpy(surface_map.palette, decoded.palette, sizeof surface_map.palette);
            const long keep = std::min<long>(decoded.height, frame_layout_height());
            decoded.pixels.erase(decoded.pixels.begin(),
                                 decoded.pixels.begin() + (decoded.height - keep) * decoded.width);
            decoded.height = static_cast<int>(keep);
            decoded_to_colour(decoded);
        }
        layout.format = BACKDROP_TGA;
        layout.top_first = true;
        layout.w = decoded.width;
        layout.h = decoded.height;
        layout.row_length = 3 * layout.w;
        reader_open_memory(r, decoded.pixels.data(), decoded.pixels.size(), picture_name);
    }
    return result;
}

// Copies the rows of a recognised backdrop into the frame as it is laid out, also while it is
// walked, centred and cropped, and shows them on the preview a row at a time.  `row` holds one
// row as read.
static void copy_backdrop_rows(BinaryReader& r, const BackdropLayout& layout, uint8_t* row,
                               const CentredSpan& rows, const CentredSpan& cols)
{
    const FrameTarget target = frame_image_target(frame_layout_width(), frame_layout_height(),
                                                  RENDER_TO_IMAGE, T(T_PREVIEW_RGB) != 0);
    std::vector<int> shown;   // the preview colours of the row being copied
    for (long i = 0; i < rows.count && !r.failed; ++i) {
        long y;
        const uint8_t* src = nullptr;
        if (layout.format == BACKDROP_PCX) {
            y = i + rows.offset;
            src = surface_map.store->line[i + rows.skip];
        } else {
            if (read_block(r, row, static_cast<size_t>(layout.row_length)))
                break;
            y = (layout.format == BACKDROP_TGA && layout.top_first) ? i + rows.offset
                                                         : rows.count - 1 - i + rows.offset;
            src = row;
        }
        if (layout.format == BACKDROP_TGA) {
            // A TGA row is blue, green, red as the FrameImage is: copied whole, and shown on
            // the screen as far as the screen reaches.
            const uint8_t* first = src + 3 * cols.skip;
            if (frame_width() > 0)   // a frame walked past has no pixels to copy into
                target.put_bgr_run(static_cast<int>(cols.offset), static_cast<int>(y), first,
                                   static_cast<int>(cols.count));
            if (preview_sink && y < preview_sink->height && cols.offset < preview_sink->width) {
                shown.clear();
                for (long j = 0; j < cols.count && cols.offset + j < preview_sink->width; ++j) {
                    const uint8_t* p = first + 3 * j;
                    shown.push_back(backdrop_colour(target, {p[2], p[1], p[0]}));
                }
                show_backdrop_row(cols.offset, y, shown);
            }
            continue;
        }
        // BMP and PCX rows are palette indexes.
        shown.clear();
        for (long j = 0; j < cols.count; ++j) {
            const long x = cols.offset + j;
            const uint8_t* c = surface_map.palette[src[cols.skip + j]];
            target.put(static_cast<int>(x), static_cast<int>(y), {c[0], c[1], c[2]});
            if (preview_sink)
                shown.push_back(backdrop_colour(target, {c[0], c[1], c[2]}));
        }
        show_backdrop_row(cols.offset, y, shown);
    }
}

int load_backdrop(const char* file)
{
    build_picture_name(file, T(T_BACKDROP_FILE_SEARCH));
    // The same backdrop frame after frame is read once; a numbered sequence replaces the kept
    // file at each frame, and a file that cannot be read whole is streamed.
    BinaryReader r;
    FILE* f = nullptr;
    if (const auto* bytes = cached_file_bytes(backdrop_file, resolve_path(picture_name))) {
        reader_open_memory(r, bytes->data(), bytes->size(), picture_name);
    } else {
        f = open_file(picture_name, "rb");
        if (!f)
            return picture_missing(file);
        reader_open_file(r, f, picture_name);
    }
    uint8_t head[18];
    read_block(r, head, sizeof head);

    BackdropLayout layout;
    DecodedPicture decoded;   // a picture of another layout, decoded whole (it is read from here)
    if (recognise_backdrop(r, head, file, !f && backdrop_file.settled, layout, decoded) != 0) {
        close_backdrop(f);
        return 1;
    }

    // ---- one row buffer for the whole picture
    uint8_t* row = layout.row_length <= MAX_ROW_BYTES
                       ? static_cast<uint8_t*>(std::malloc(static_cast<size_t>(layout.row_length) + 16))
                       : nullptr;
    if (!row) {
        refuse_picture("Image memory error!", file,
                       layout.row_length > MAX_ROW_BYTES ? "too wide." : "too large for the memory.");
        close_backdrop(f);
        return 1;
    }

    // ---- centre the picture on the frame, cropping what does not fit
    const CentredSpan rows = centre_on_frame(layout.h, frame_layout_height());
    const CentredSpan cols = centre_on_frame(layout.w, frame_layout_width());
    if (layout.format == BACKDROP_TGA)
        reader_skip(r, static_cast<size_t>(rows.skip * layout.row_length));

    copy_backdrop_rows(r, layout, row, rows, cols);
    std::free(row);
    close_backdrop(f);
    if (r.failed) {
        refuse_picture("Image loading error!", file, "cut short.");   // before its last row
        return 1;
    }
    return 0;
}
