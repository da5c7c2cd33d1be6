// maps_tool.h -- the map tool tools/make_maps.cpp compiled into a fuzz target: its main becomes
// make_maps_main, and its one way out on a bad input (a message, then exit status 1) becomes an
// exception the target catches, so one process can run the tool on input after input.
#pragma once

// Everything the tool includes comes first, so the renaming below reaches only the tool's code.
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <libimagequant.h>
#include <stb/stb_image.h>

struct MapsToolExit {
    int status;   // the status the tool exited with
};

namespace std {
[[noreturn]] inline void maps_tool_exit(int status)
{
    throw MapsToolExit{status};
}
}  // namespace std

#define exit maps_tool_exit
#define main make_maps_main
#include "../tools/make_maps.cpp"
#undef main
#undef exit

// Runs the tool as `make_maps LIST OUTPUT`; returns its exit status.
inline int run_make_maps(const char* list, const char* output)
{
    char tool[] = "make_maps";
    std::string a = list, b = output;
    char* argv[] = {tool, a.data(), b.data(), nullptr};
    try {
        return make_maps_main(3, argv);
    } catch (const MapsToolExit& e) {
        return e.status;
    }
}

// Total map cells the list asks for, or -1 when the tool refuses the list.
inline long maps_list_cells(const char* list)
{
    try {
        long cells = 0;
        for (const Entry& e : read_list(list))
            cells += static_cast<long>(e.w) * e.h;
        return cells;
    } catch (const MapsToolExit&) {
        return -1;
    }
}
