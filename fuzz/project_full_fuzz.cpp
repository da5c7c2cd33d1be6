// Fuzz target: any bytes as a project file, rendered at the size it was composed for (at most
// 640 x 480), so that its objects are drawn where they stand; slower than project_fuzz, which
// renders a small frame.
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
    fuzz_render_frame(640, 480);
    return 0;
}
