// Fuzz target: any bytes as a project file.  The load either takes the file whole or refuses it;
// afterwards the object table and the parameter set must still hold their invariants.
#include "model_fuzz_common.h"
#include "model/project.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = fuzz_model_start();
    (void)started;
    fuzz_write("FUZZ.CFG", data, size);
    std::strcpy(S(0), "FUZZ");
    load_project();
    if (check_objects_state() != 0 || check_params_state() != 0)
        std::abort();
    // Everything the list shows and the frame engine draws from must be safe to walk.
    order_for_frame(I(3));
    char name[OBJECT_NAME_BYTES];
    for (int row = 0; row <= objects.object_count; ++row) {
        row_name(row, name);
        edit_row(row);
    }
    int32_t rings[OBJECT_SLOTS];
    for (int i = 0; i < OBJECT_SLOTS; ++i)
        locked_rings(slot_at_draw_position(i), rings);
    return 0;
}
