// model_fuzz_common.h -- start-up shared by the project model's fuzz targets: the library with
// no display, the map store and frame image, message boxes answered yes, a private folder.
#pragma once

#include <allegro.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "engine/frame.h"
#include "model/objects.h"
#include "model/params.h"
#include "render/surface_map.h"
#include "ui/msgbox.h"

inline int fuzz_answer_yes(int, int, const char* const*) { return ANSWER_YES; }

inline bool fuzz_model_start()
{
    install_allegro(SYSTEM_NONE, &errno, atexit);
    set_color_depth(8);
    create_frame_image(640);
    create_map_store();
    params_reset_initial();
    clear_objects();
    message_box_hook = fuzz_answer_yes;
    char folder[] = "/tmp/novanim-fuzz-XXXXXX";
    if (!mkdtemp(folder) || chdir(folder) != 0)
        std::abort();
    return true;
}

inline void fuzz_write(const char* name, const uint8_t* data, size_t size)
{
    FILE* f = std::fopen(name, "wb");
    if (!f)
        std::abort();
    if (size && std::fwrite(data, 1, size, f) != size)
        std::abort();
    std::fclose(f);
}
