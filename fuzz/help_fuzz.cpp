// Fuzz target: any bytes as the help file novanim.hlp.  A file the loader takes must hold every
// rule of a loaded help file, and then every topic is drawn into the memory screen as the viewer
// draws it, every context entry is opened and a short walk of link and ESC keys (taken from the
// input's last bytes) is made through the viewer.
#include <cstdlib>
#include <vector>

#include "harness.h"
#include "ui/help.h"
#include "ui/input.h"
#include "ui/windows.h"

constexpr size_t WALK_KEYS = 12;   // trailing bytes that become the viewer's keys

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_start();
    fuzz_write("novanim.hlp", data, size);
    load_help();
    if (!help_loaded)
        return 0;
    if (check_help_state() != 0)
        std::abort();
    open_window(HELP_WINDOW);
    for (int t = 0; t < help_topic_count; ++t)
        show_topic(t, 0);

    // Every menu item's context: each opens its topic and the endless ESCs close it again.
    input_script({});
    for (int context = 0; context < HELP_MAX_TOPICS; ++context)
        help_viewer(context / 20, context % 20);

    static const int keys[] = {'1', '2', '3', 13, 27, 315};
    std::vector<int> walk;
    for (size_t i = size > WALK_KEYS ? size - WALK_KEYS : 0; i < size; ++i)
        walk.push_back(keys[data[i] % (sizeof keys / sizeof keys[0])]);
    input_script(walk);
    help_viewer(-1, 0);
    input_script_clear();
    close_window(HELP_WINDOW);
    if (check_help_state() != 0)
        std::abort();
    return 0;
}
