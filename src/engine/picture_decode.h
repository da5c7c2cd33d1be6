// picture_decode.h -- the pictures the program decodes itself, for the layouts the graphics
// library does not read (or the backdrop readers do not take): PNG, JPEG, TGA of every type and
// depth, run-length compressed BMP and PCX of three or four colour planes.  Each decoder reads its
// bytes through the bounded BinaryReader and checks every size before it is used, and says in a
// short phrase why it refuses a picture.
#pragma once

#include <allegro.h>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/binary_reader.h"

// Largest picture side and area a decoder takes: beyond these a file is taken as broken rather
// than allocated.
constexpr long DECODE_MAX_SIDE = 16384;
constexpr long DECODE_MAX_PIXELS = 4096L * 4096L;

// A decoded picture: rows top first, without padding; three bytes a pixel (blue, green, red)
// when `indexed` is false, else one palette index a pixel.
struct DecodedPicture {
    int width = 0;
    int height = 0;
    bool indexed = false;
    std::vector<uint8_t> pixels;
    uint8_t palette[256][3] = {};   // red, green, blue of each index (an indexed picture's)
};

// Each decoder: null when `out` holds the picture, else the reason it is refused (a phrase of a
// few words: "cut short", "12-bit JPEG not read").  `r` reads the whole file from its start.
const char* decode_png(BinaryReader& r, DecodedPicture& out);
const char* decode_jpeg(BinaryReader& r, DecodedPicture& out);
const char* decode_tga(BinaryReader& r, DecodedPicture& out);
const char* decode_bmp(BinaryReader& r, DecodedPicture& out);   // RLE8 and RLE4 only
const char* decode_pcx(BinaryReader& r, DecodedPicture& out);   // 3 or 4 planes of 8 bits

// The decoder for the bytes by what they begin with (PNG and JPEG signatures, "BM", the PCX
// maker byte 10, else TGA, which has no signature), and its result.
const char* decode_picture(BinaryReader& r, DecodedPicture& out);
// True for the reason given to bytes that are no picture of any kind read (rather than a picture
// that is damaged or of a layout not read).
bool picture_not_recognised(const char* reason);

// The picture as a library bitmap for the bitmap renderer: an indexed picture as an 8-bit bitmap
// with its palette put into `palette` (6-bit components, as the library's loaders fill it), any
// other as a 24-bit bitmap.  Null when there is no memory for it.
BITMAP* decoded_bitmap(const DecodedPicture& d, RGB* palette);

// The indexed picture's pixels in colour (blue, green, red), so that any decoded picture can be
// laid as a 24-bit one.
void decoded_to_colour(DecodedPicture& d);

// The reason a decoder gives for a layout it leaves to the library (a BMP without run-length
// compression, a PCX of one plane).
extern const char* const LAYOUT_NOT_DECODED;

// What every refusal of a picture says after its reason: the kinds of picture that are read.
extern const char* const PICTURE_FORMATS_READ;
