// Fuzz target: any bytes as a project file.  The load either takes the file whole or refuses it;
// afterwards the object table and the parameter set still hold their invariants, everything the
// list shows is safe to walk, and the loaded project renders one small frame.
#include <cstdlib>
#include <cstring>

#include "harness.h"
#include "model/objects.h"
#include "model/params.h"
#include "model/project.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_start();
    fuzz_reset_state();
    fuzz_write("FUZZ.CFG", data, size);
    std::strcpy(S(0), "FUZZ");
    load_project();
    if (check_objects_state() != 0 || check_params_state() != 0)
        std::abort();
    // Everything the list panel shows and edits.
    char name[OBJECT_NAME_BYTES];
    for (int row = 0; row <= objects.object_count; ++row) {
        row_name(row, name);
        edit_row(row);
    }
    int32_t rings[OBJECT_SLOTS];
    for (int i = 0; i < OBJECT_SLOTS; ++i)
        locked_rings(i, rings);
    fuzz_render_small_frame();
    return 0;
}
