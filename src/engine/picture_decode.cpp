// picture_decode.cpp -- the program's own decoders of the TGA, run-length BMP and colour-plane PCX
// layouts, the choice of a decoder by a file's first bytes, and the decoded picture made into a
// library bitmap.  PNG and JPEG are in picture_png.cpp and picture_jpeg.cpp.
#include "picture_decode.h"

#include <algorithm>
#include <cstring>

const char* const PICTURE_FORMATS_READ = "Pictures read: TGA, BMP, PCX, PNG, JPEG.";

// Reasons the callers tell apart: bytes that are no picture at all, and a picture of a layout this
// decoder leaves to the library (whose check then says why it refused it).
static const char* const NOT_A_PICTURE = "not a picture of a kind read.";
const char* const LAYOUT_NOT_DECODED = "a layout not read.";

static bool sane_size(long w, long h)
{
    return w > 0 && h > 0 && w <= DECODE_MAX_SIDE && h <= DECODE_MAX_SIDE &&
           w * h <= DECODE_MAX_PIXELS;
}

// Room for a w x h picture of `bytes_per_pixel`; false when there is no memory for it.
static bool make_room(DecodedPicture& out, long w, long h, bool indexed)
{
    out.width = static_cast<int>(w);
    out.height = static_cast<int>(h);
    out.indexed = indexed;
    try {
        out.pixels.assign(static_cast<size_t>(w * h * (indexed ? 1 : 3)), 0);
    } catch (...) {
        out.pixels.clear();
        return false;
    }
    return true;
}

// A 5-bit colour component as 8 bits, its top bits repeated below so that 31 is 255.
static uint8_t five_to_eight(unsigned v)
{
    return static_cast<uint8_t>((v << 3) | (v >> 2));
}

// ---------------------------------------------------------------- TGA

const char* decode_tga(BinaryReader& r, DecodedPicture& out)
{
    reader_seek(r, 0);
    const int id_length = read_u8(r);
    const int map_type = read_u8(r);
    const int type = read_u8(r);
    const int map_first = read_u16(r);
    const int map_length = read_u16(r);
    const int map_bits = read_u8(r);
    reader_skip(r, 4);   // origin
    const long w = read_i16(r);
    const long h = read_i16(r);
    const int bits = read_u8(r);
    const int descriptor = read_u8(r);
    if (r.failed)
        return NOT_A_PICTURE;   // too short even for a TGA header
    const bool mapped = type == 1 || type == 9;
    const bool grey = type == 3 || type == 11;
    const bool packed = type >= 9;
    if ((type != 1 && type != 2 && type != 3 && type != 9 && type != 10 && type != 11) ||
        map_type > 1)
        return NOT_A_PICTURE;
    if (!sane_size(w, h))
        return "size 0, below 0 or too large.";
    if (mapped && (map_type != 1 || bits != 8 || map_first + map_length > 256 ||
                   (map_bits != 15 && map_bits != 16 && map_bits != 24 && map_bits != 32)))
        return "a colour map of a kind not read.";
    if (grey && bits != 8)
        return "grey levels of other than 8 bits.";
    if (!mapped && !grey && bits != 15 && bits != 16 && bits != 24 && bits != 32)
        return "a pixel size not read.";
    if (reader_skip(r, static_cast<size_t>(id_length)))
        return "cut short.";

    // The colour map, as blue, green, red.
    uint8_t map[256][3] = {};
    const int entry_bytes = (map_bits + 7) / 8;   // any number of bytes in a map not used
    if (map_type == 1 && !mapped) {
        if (reader_skip(r, static_cast<size_t>(map_length) * static_cast<size_t>(entry_bytes)))
            return "cut short.";
    } else if (map_type == 1) {   // entries of 2 to 4 bytes, as checked above
        for (int i = 0; i < map_length; ++i) {
            uint8_t e[4] = {};
            if (read_block(r, e, static_cast<size_t>(entry_bytes)))
                return "cut short.";
            uint8_t* m = map[map_first + i];
            if (entry_bytes == 2) {
                const unsigned v = static_cast<unsigned>(e[0] | e[1] << 8);
                m[0] = five_to_eight(v & 31);
                m[1] = five_to_eight((v >> 5) & 31);
                m[2] = five_to_eight((v >> 10) & 31);
            } else {
                m[0] = e[0], m[1] = e[1], m[2] = e[2];
            }
        }
    }
    if (!make_room(out, w, h, false))
        return "too large for the memory.";

    // The pixels in file order; runs of a packed picture may go on into the next row, never past
    // the last pixel.
    const size_t pixel_bytes = static_cast<size_t>((bits + 7) / 8);
    const long total = w * h;
    const bool top_first = (descriptor & 0x20) != 0;
    const bool right_to_left = (descriptor & 0x10) != 0;
    uint8_t value[4] = {};
    long run = 0;          // pixels left of the current packet
    bool repeat = false;   // the packet repeats one value
    for (long n = 0; n < total; ++n) {
        if (!packed) {
            if (read_block(r, value, pixel_bytes))
                return "cut short.";
        } else {
            if (run == 0) {
                const int head = read_u8(r);
                run = (head & 0x7F) + 1;
                repeat = (head & 0x80) != 0;
                if (r.failed || (repeat && read_block(r, value, pixel_bytes)))
                    return "cut short.";
            }
            if (!repeat && read_block(r, value, pixel_bytes))
                return "cut short.";
            --run;
        }
        uint8_t b, g, red;
        if (mapped) {
            const uint8_t* m = map[value[0]];
            b = m[0], g = m[1], red = m[2];
        } else if (grey) {
            b = g = red = value[0];
        } else if (pixel_bytes == 2) {
            const unsigned v = static_cast<unsigned>(value[0] | value[1] << 8);
            b = five_to_eight(v & 31);
            g = five_to_eight((v >> 5) & 31);
            red = five_to_eight((v >> 10) & 31);
        } else {
            b = value[0], g = value[1], red = value[2];   // a fourth byte, alpha, is not used
        }
        const long row = n / w;
        const long column = n % w;
        const long y = top_first ? row : h - 1 - row;
        const long x = right_to_left ? w - 1 - column : column;
        uint8_t* p = &out.pixels[static_cast<size_t>(3 * (y * w + x))];
        p[0] = b, p[1] = g, p[2] = red;
    }
    return nullptr;
}

// ---------------------------------------------------------------- BMP, run-length compressed

const char* decode_bmp(BinaryReader& r, DecodedPicture& out)
{
    reader_seek(r, 0);
    uint8_t magic[2] = {};
    read_block(r, magic, 2);
    reader_skip(r, 8);
    const uint32_t data_offset = read_u32(r);
    const uint32_t info_size = read_u32(r);
    const long w = read_i32(r);
    const long h = read_i32(r);
    read_u16(r);   // planes
    const int bits = read_u16(r);
    const uint32_t compression = read_u32(r);
    reader_skip(r, 12);   // image size, resolutions
    const uint32_t colours_used = read_u32(r);
    if (magic[0] != 'B' || magic[1] != 'M')
        return NOT_A_PICTURE;
    if (r.failed)
        return "cut short.";
    if (info_size < 40 || info_size > 1024)
        return "an information header not read.";
    if (h < 0 && compression != 0)
        return "compressed rows stored top first.";
    if (!sane_size(w, h))
        return "size 0, below 0 or too large.";
    const bool rle8 = compression == 1 && bits == 8;
    const bool rle4 = compression == 2 && bits == 4;
    if (!rle8 && !rle4) {
        if (compression == 4 || compression == 5)
            return "a JPEG or PNG inside a BMP.";
        return LAYOUT_NOT_DECODED;
    }
    const uint32_t colours = colours_used ? colours_used : 1u << bits;
    if (colours > 256)
        return "more than 256 colours in its palette.";
    if (reader_seek(r, 14 + info_size))
        return "cut short.";
    for (uint32_t i = 0; i < colours; ++i) {
        uint8_t e[4];
        if (read_block(r, e, 4))
            return "cut short.";
        out.palette[i][0] = e[2], out.palette[i][1] = e[1], out.palette[i][2] = e[0];
    }
    if (reader_seek(r, data_offset))
        return "cut short.";
    if (!make_room(out, w, h, true))
        return "too large for the memory.";

    // Rows bottom first; a pixel outside the picture (a run or a jump past its edge) is left out.
    long x = 0, y = 0;
    auto put = [&](int index) {
        if (x < w && y < h)
            out.pixels[static_cast<size_t>((h - 1 - y) * w + x)] = static_cast<uint8_t>(index);
        ++x;
    };
    for (;;) {
        const int count = read_u8(r);
        const int code = read_u8(r);
        if (r.failed)
            return "cut short.";
        if (count > 0) {   // a run of one index, or of two alternating ones
            for (int i = 0; i < count; ++i)
                put(rle8 ? code : (i % 2 == 0 ? code >> 4 : code & 15));
            continue;
        }
        if (code == 0) {   // end of a row
            x = 0;
            ++y;
        } else if (code == 1) {   // end of the picture
            break;
        } else if (code == 2) {   // a jump right and up
            x += read_u8(r);
            y += read_u8(r);
            if (r.failed)
                return "cut short.";
        } else {   // `code` indexes written as they are, padded to a whole 16-bit word
            const int bytes = rle8 ? code : (code + 1) / 2;
            for (int i = 0; i < bytes; ++i) {
                const int b = read_u8(r);
                if (rle8) {
                    put(b);
                } else {
                    put(b >> 4);
                    if (2 * i + 1 < code)
                        put(b & 15);
                }
            }
            if (bytes % 2)
                read_u8(r);
            if (r.failed)
                return "cut short.";
        }
        if (y >= h)
            break;
    }
    return nullptr;
}

// ---------------------------------------------------------------- PCX of colour planes

const char* decode_pcx(BinaryReader& r, DecodedPicture& out)
{
    reader_seek(r, 0);
    if (read_u8(r) != 10)
        return NOT_A_PICTURE;
    reader_seek(r, 0);
    uint8_t h[128];
    if (read_block(r, h, sizeof h))
        return "cut short.";
    const int encoding = h[2];
    const int bits = h[3];
    const long w = static_cast<long>(h[8] | h[9] << 8) - static_cast<long>(h[4] | h[5] << 8) + 1;
    const long ht = static_cast<long>(h[10] | h[11] << 8) - static_cast<long>(h[6] | h[7] << 8) + 1;
    const int planes = h[65];
    const long line = h[66] | h[67] << 8;
    if (!sane_size(w, ht))
        return "size 0, below 0 or too large.";
    if (bits != 8)
        return "fewer than 8 bits a plane.";
    if (planes == 1)
        return LAYOUT_NOT_DECODED;   // the library's, through its check
    if (planes != 3 && planes != 4)
        return "a number of colour planes not read.";
    if (line < w || line > 2 * w + 16)
        return "a line length that does not fit its width.";
    if (encoding > 1)
        return "an encoding not read.";
    if (!make_room(out, w, ht, false))
        return "too large for the memory.";

    // The lines one after the other, each the planes red, green, blue (and alpha, not used) of
    // `line` bytes; a run may go on into the next line.
    std::vector<uint8_t> scan(static_cast<size_t>(planes * line));
    int run = 0;
    uint8_t value = 0;
    for (long y = 0; y < ht; ++y) {
        for (uint8_t& byte : scan) {
            if (encoding == 0) {
                byte = read_u8(r);
            } else {
                while (run == 0) {   // a run of length 0 gives nothing: the next byte decides
                    const int c = read_u8(r);
                    if (r.failed)
                        return "cut short.";
                    if ((c & 0xC0) == 0xC0) {
                        run = c & 0x3F;
                        value = read_u8(r);
                    } else {
                        run = 1;
                        value = static_cast<uint8_t>(c);
                    }
                }
                byte = value;
                --run;
            }
            if (r.failed)
                return "cut short.";
        }
        uint8_t* p = &out.pixels[static_cast<size_t>(3 * y * w)];
        for (long x = 0; x < w; ++x, p += 3) {
            p[0] = scan[static_cast<size_t>(2 * line + x)];
            p[1] = scan[static_cast<size_t>(line + x)];
            p[2] = scan[static_cast<size_t>(x)];
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------- choice and use

const char* decode_picture(BinaryReader& r, DecodedPicture& out)
{
    uint8_t head[8] = {};
    reader_seek(r, 0);
    const size_t n = std::min<size_t>(sizeof head, reader_remaining(r));
    read_block(r, head, n);
    reader_seek(r, 0);
    static const uint8_t png_signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (n == 8 && std::memcmp(head, png_signature, 8) == 0)
        return decode_png(r, out);
    if (n >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF)
        return decode_jpeg(r, out);
    if (n >= 2 && head[0] == 'B' && head[1] == 'M')
        return decode_bmp(r, out);
    if (n >= 1 && head[0] == 10)
        return decode_pcx(r, out);
    return decode_tga(r, out);
}

bool picture_not_recognised(const char* reason)
{
    return reason == NOT_A_PICTURE;
}

void decoded_to_colour(DecodedPicture& d)
{
    if (!d.indexed)
        return;
    std::vector<uint8_t> colour(d.pixels.size() * 3);
    for (size_t i = 0; i < d.pixels.size(); ++i) {
        const uint8_t* c = d.palette[d.pixels[i]];
        colour[3 * i] = c[2], colour[3 * i + 1] = c[1], colour[3 * i + 2] = c[0];
    }
    d.pixels.swap(colour);
    d.indexed = false;
}

BITMAP* decoded_bitmap(const DecodedPicture& d, RGB* palette)
{
    BITMAP* b = create_bitmap_ex(d.indexed ? 8 : 24, d.width, d.height);
    if (!b)
        return nullptr;
    const size_t row = static_cast<size_t>(d.width) * (d.indexed ? 1 : 3);
    for (int y = 0; y < d.height; ++y) {
        const uint8_t* src = &d.pixels[static_cast<size_t>(y) * row];
        if (d.indexed) {
            std::memcpy(b->line[y], src, row);
            continue;
        }
        // The library's own 24-bit layout, which the bitmap renderer takes the channels back from.
        uint8_t* dst = b->line[y];
        for (int x = 0; x < d.width; ++x, src += 3, dst += 3) {
            const int v = makecol24(src[2], src[1], src[0]);
            dst[0] = static_cast<uint8_t>(v), dst[1] = static_cast<uint8_t>(v >> 8);
            dst[2] = static_cast<uint8_t>(v >> 16);
        }
    }
    if (d.indexed && palette) {
        for (int i = 0; i < 256; ++i) {
            palette[i].r = static_cast<unsigned char>(d.palette[i][0] / 4);
            palette[i].g = static_cast<unsigned char>(d.palette[i][1] / 4);
            palette[i].b = static_cast<unsigned char>(d.palette[i][2] / 4);
        }
    }
    return b;
}
