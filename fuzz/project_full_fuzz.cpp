// Fuzz target: any bytes as a project file, rendered at the size it was composed for (at most
// 640 x 480), so that its objects are drawn where they stand; slower than project_fuzz, which
// renders a small frame.
#include "project_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    load_fuzzed_project(data, size);
    fuzz_render_frame(640, 480);
    return 0;
}
