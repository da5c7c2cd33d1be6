// picture_view.h -- a read-only look at a loaded picture in any of the depths the picture readers
// give (8 bits through a palette, 15, 16, 24 or 32 bits a pixel): what the bitmap set-up hands
// its renderer.  The graphics library's picture and colour layout are turned into this by the
// engine (engine/image_in.cpp), so the renderer decodes pixels without the library.
#pragma once

#include <cstdint>
#include <cstring>

// Where one channel lies in a pixel value: (value >> shift) & mask, then through scale when the
// channel has fewer than 8 bits (scale[i] is 0..255 for i <= mask).
struct ChannelRule {
    int shift = 0;
    uint32_t mask = 0;              // 0 for a depth the picture cannot have: the channel is 0
    const int* scale = nullptr;     // null: the masked value is the channel
    int of(uint32_t value) const
    {
        const uint32_t v = (value >> shift) & mask;
        return scale ? scale[v] : static_cast<int>(v);
    }
};

struct PictureView {
    const uint8_t* const* rows = nullptr;   // the picture's rows, top first
    int width = 0;                          // pixels a row
    int height = 0;                         // rows
    int depth = 0;                          // bits a pixel: 8, 15, 16, 24 or 32
    int palette[256][3] = {};               // an 8-bit picture's colours: its palette's 6-bit
                                            // components times 4
    ChannelRule red, green, blue;           // a pixel of any other depth

    // The colour of pixel (x, y); no bounds test (callers keep 0 <= x < width, 0 <= y < height).
    void colour(int x, int y, int* r, int* g, int* b) const
    {
        const uint8_t* line = rows[y];
        if (depth == 8) {
            const int* c = palette[line[x]];
            *r = c[0];
            *g = c[1];
            *b = c[2];
            return;
        }
        uint32_t value;
        if (depth == 15 || depth == 16) {
            uint16_t v16;
            std::memcpy(&v16, line + 2 * x, sizeof v16);
            value = v16;
        } else if (depth == 24) {
            value = static_cast<uint32_t>(line[3 * x] | line[3 * x + 1] << 8 | line[3 * x + 2] << 16);
        } else {
            std::memcpy(&value, line + 4 * x, sizeof value);
        }
        *r = red.of(value);
        *g = green.of(value);
        *b = blue.of(value);
    }
};
