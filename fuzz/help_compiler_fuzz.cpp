// Fuzz target: any text as a help source file.  The compiler either reports an error with its
// line or produces a help file; a produced file must be taken by the program's loader whole (the
// compiler and the loader agree on every rule), and its topics are then drawn as the viewer draws
// them.
#include <cstdlib>
#include <string>
#include <vector>

#include "harness.h"
#include "make_help.h"
#include "ui/help.h"
#include "ui/windows.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_start();
    const std::string text(reinterpret_cast<const char*>(data), size);
    HelpSource source;
    std::string error;
    if (parse_help_source(text, "fuzz.txt", source, error) != 0) {
        if (error.empty())
            std::abort();   // a refusal always says what and where
        return 0;
    }
    unreachable_help_topics(source);
    for (const HelpSourceTopic& topic : source.topics)
        for (const std::string& link : topic.links)
            help_topic_number(source, link);
    std::vector<uint8_t> bytes;
    if (compile_help(source, bytes, error) != 0) {
        if (error.empty())
            std::abort();
        return 0;
    }
    fuzz_write("novanim.hlp", bytes.data(), bytes.size());
    load_help();
    if (!help_loaded || check_help_state() != 0)
        std::abort();   // the compiler wrote a file its own program refuses
    // Context entries beyond the last topic get empty pages, so there may be more topics.
    if (help_topic_count < static_cast<int>(source.topics.size()))
        std::abort();
    open_window(HELP_WINDOW);
    for (int t = 0; t < help_topic_count; ++t)
        show_topic(t, 0);
    close_window(HELP_WINDOW);
    return 0;
}
