// Fuzz target: any bytes as a project file.  The load either takes the file whole or refuses it;
// afterwards the object table and the parameter set still hold their invariants, everything the
// list shows is safe to walk, and the loaded project renders one small frame.
#include "project_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    load_fuzzed_project(data, size);
    fuzz_render_small_frame();
    return 0;
}
