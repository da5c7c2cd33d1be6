// project_fuzz.h -- the part the two project targets share: any bytes loaded as a project file,
// the global tables checked, and everything the list panel shows and edits exercised.
#pragma once

#include <cstdlib>
#include <cstring>

#include "harness.h"
#include "model/objects.h"
#include "model/params.h"
#include "model/project.h"
#include "ui/project_load.h"

inline void load_fuzzed_project(const uint8_t* data, size_t size)
{
    fuzz_start();
    fuzz_reset_state();
    fuzz_write("FUZZ.CFG", data, size);
    std::strcpy(S(S_PROJECT_NAME), "FUZZ");
    cut_project_name();
    read_project("FUZZ.CFG");   // the whole file is taken or none of it
    if (check_objects_state() != 0 || check_params_state() != 0)
        std::abort();
    char name[OBJECT_NAME_BYTES];
    for (int row = 0; row <= objects.object_count; ++row) {
        row_name(row, name);
        edit_row(row);
    }
    int32_t rings[OBJECT_SLOTS];
    for (int i = 0; i < OBJECT_SLOTS; ++i)
        locked_rings(i, rings);
}
