// make_help.h -- the help compiler: turns the readable help source of data/help/ into the help
// file "novanim.hlp" that the program's help viewer reads.
//
// Source format, one directive or text line per line:
//   # ...                          a comment (a '#' in the first column)
//   @topic NAME Title words        starts a topic; topics are numbered in the order they appear,
//                                  the first is topic 0 (the default page), the second topic 1
//                                  (the main screen)
//   @links NAME NAME NAME          up to three links of the topic; "-" leaves a position empty
//   @context MENU SLOT NAME Label  the topic of item SLOT (0-19) of MENU (FILE, SKY, PLANET, RING,
//                                  COMET, BITMAP, LIST, OPTIONS or 0-7); Label is the item's name
//   any other line                 a text line of the current topic; blank lines at a topic's end
//                                  are dropped
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct HelpSourceTopic {
    std::string name;                 // symbolic name used by links and context entries
    std::string title;                // title shown on the page and on link buttons
    std::vector<std::string> lines;   // text lines
    std::string links[3];             // linked topic names, "" = none
    std::string file;                 // source file of the @topic line
    int line;                         // source line of the @topic line
    int links_line;                   // source line of the @links line, 0 = none
};

struct HelpSourceContext {
    int menu;                         // menu number 0-7
    int slot;                         // item slot 0-19
    std::string topic;                // topic name
    std::string label;                // the item's name as the menu shows it
    std::string file;                 // source file
    int line;                         // source line
};

struct HelpSource {
    std::vector<HelpSourceTopic> topics;       // in topic number order
    std::vector<HelpSourceContext> contexts;   // in source order
};

// Reads one source text into `out` (appending to what it holds).  0 on success; otherwise the
// message "file:line: what is wrong" is in `error`.
int parse_help_source(const std::string& text, const std::string& file_name, HelpSource& out,
                      std::string& error);

// Checks the whole source (names, links, context entries, line widths, page length) and lays
// out the help file's bytes.  0 on success; otherwise `error` says what and where.
int compile_help(const HelpSource& source, std::vector<uint8_t>& file_bytes, std::string& error);

// Number of a topic by name, -1 when there is none.
int help_topic_number(const HelpSource& source, const std::string& name);

// Topics (by number, from 1) that cannot be reached from topic 1 through links.
std::vector<int> unreachable_help_topics(const HelpSource& source);

// The whole tool: make_help OUTPUT SOURCE...; returns the process exit status.
int make_help_main(int argc, char** argv);
