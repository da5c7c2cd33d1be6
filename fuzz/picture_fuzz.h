// picture_fuzz.h -- the body shared by the picture fuzz targets: the bytes as a picture file of
// one extension, used as the frame's backdrop (the engine's own TGA, BMP and PCX readers) or as a
// bitmap object's picture (checked, then the library's loader, then placed and blended into the
// frame), in a small frame either way.
#pragma once

#include <cstdlib>
#include <cstring>

#include "engine/image_in.h"
#include "harness.h"
#include "model/objects.h"
#include "model/params.h"

enum PictureUse { AS_BACKDROP, AS_BITMAP };

inline void fuzz_picture(const char* name, PictureUse use, const uint8_t* data, size_t size)
{
    fuzz_start();
    fuzz_reset_state();
    fuzz_write(name, data, size);
    T(T_BITMAP_FILE_SEARCH) = 0;  // no frame-numbered search: the file is the one written here
    T(T_BACKDROP_FILE_SEARCH) = 0;
    if (use == AS_BACKDROP) {
        std::strcpy(S(S_BACKDROP), name);
        fuzz_render_small_frame();
        S(S_BACKDROP)[0] = 0;
        return;
    }
    // The picture as a bitmap object in the middle of the frame, at its own size.
    std::strcpy(S(S_BITMAP_FILE), name);
    insert_object(KIND_BITMAP);
    if (fuzz_render_small_frame() == 0 && picture && (picture->w <= 0 || picture->h <= 0))
        std::abort();
    // A refused file keeps the picture loaded before it; start the next input without one, so
    // that each input stands on its own.
    if (picture) {
        destroy_bitmap(picture);
        picture = nullptr;
    }
}
