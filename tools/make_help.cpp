// make_help.cpp -- the help compiler: the only writer of "novanim.hlp".
#include "make_help.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "ui/help.h"

// A menu's place in this table is its number. The parser turns a name into that index, and
// compile_help uses the index both to compute context numbers and to name the menu in its
// messages, so reordering the entries would move context entries to other menus.
static const char* const MENU_NAMES[] = {"FILE", "SKY", "PLANET", "RING",
                                         "COMET", "BITMAP", "LIST", "OPTIONS"};
// The menu loop in parse_help_source runs to a literal 8, so the table has to keep that length.
static_assert(sizeof MENU_NAMES / sizeof MENU_NAMES[0] == 8, "eight menus");

// Since a slot stays below this count, no two menu and slot pairs share a number: FILE 19 gives
// 19, SKY 0 gives 20, and the last, OPTIONS 19, gives 7 x 20 + 19 = 159.
constexpr int MENU_SLOT_COUNT = 20;   // item slots per menu; context = menu x 20 + slot

// Builds the "file:line: " prefix that puts a source position in front of an error message.
static std::string where(const std::string& file, int line)
{
    return file + ":" + std::to_string(line) + ": ";
}

// The carriage return is in the set because make_help_main opens sources in binary mode, so a line
// of a CRLF file still ends in one. A line of nothing but blanks comes back empty.
static std::string trim_right(const std::string& s)
{
    size_t end = s.find_last_not_of(" \t\r");
    return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

// Splits off the first blank-separated word; the rest keeps its inner spacing.
static std::string take_word(std::string& rest)
{
    // Only the space character separates words; a tab counts as part of a word. From "  intro
    // Main  screen" this returns "intro" and leaves "Main  screen" in rest.
    size_t start = rest.find_first_not_of(' ');
    // With nothing left the result is an empty string, so callers can ask for a fixed number of
    // words and test afterwards which ones were missing.
    if (start == std::string::npos) {
        rest.clear();
        return "";
    }
    size_t end = rest.find(' ', start);
    std::string word = rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
    rest = end == std::string::npos ? "" : rest.substr(end);
    size_t next = rest.find_first_not_of(' ');
    rest = next == std::string::npos ? "" : rest.substr(next);
    return word;
}

// Accepts ASCII letters, digits, '_' and '-' by explicit ranges, so the answer doesn't depend on
// the locale. An empty name, which is what take_word gives for a bare "@topic", is refused.
static bool valid_name(const std::string& name)
{
    if (name.empty())
        return false;
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
              c == '-'))
            return false;
    return true;
}

// Help text is drawn with the interface fonts, which hold printable ASCII only.
static int first_bad_character(const std::string& s)
{
    // Returns the index of the first offender, or -1 if there is none. A tab inside a line (9) is
    // refused, as is each byte of a UTF-8 accented letter, since those lie above 126.
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 32 || c > 126)
            return static_cast<int>(i);
    }
    return -1;
}

// Reads an unsigned decimal number; a sign or blank makes it fail. The limit of four digits keeps
// the value at 9999 or less, so the sum can't overflow. The output is written only on success.
static int parse_number(const std::string& s, int& out)
{
    if (s.empty() || s.size() > 4)
        return -1;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return -1;
        v = v * 10 + (c - '0');
    }
    out = v;
    return 0;
}

// Blank lines that merely separate one topic from the next directive would otherwise count towards
// the page's line limit. Blank lines between text lines stay.
static void drop_trailing_blank_lines(HelpSourceTopic& topic)
{
    while (!topic.lines.empty() && topic.lines.back().empty())
        topic.lines.pop_back();
}

// Appends the topics and contexts of one source file to `out`, so repeated calls gather several
// files. Returns 0, or -1 with `error` set, in which case `out` keeps whatever was read before the
// bad line. Link and context targets are stored as plain names and resolved in compile_help, so
// they may refer to topics defined later or in another file.
int parse_help_source(const std::string& text, const std::string& file_name, HelpSource& out,
                      std::string& error)
{
    std::istringstream in(text);
    std::string raw;
    int line_no = 0;
    // It starts false for each file, so text at the top of one file can't run on into the last
    // topic of the file before.
    bool in_topic = false;   // text lines belong to the last topic of `out` while this is set
    while (std::getline(in, raw)) {
        ++line_no;
        std::string line = trim_right(raw);
        // Only a '#' in the first column starts a comment, even in the middle of a topic, and the
        // line leaves no blank line in the page. A page line that should begin with '#' or '@' has
        // to be indented.
        if (!line.empty() && line[0] == '#')
            continue;
        if (!line.empty() && line[0] == '@') {
            std::string rest = line.substr(1);
            std::string directive = take_word(rest);
            if (directive == "topic") {
                // The previous topic must be finished before the push_back below, because back()
                // refers to the new topic from then on.
                if (in_topic)
                    drop_trailing_blank_lines(out.topics.back());
                HelpSourceTopic topic;
                topic.name = take_word(rest);
                topic.title = rest;
                topic.file = file_name;
                topic.line = line_no;
                // Line numbers start at 1, so 0 can stand for "no @links line seen yet".
                topic.links_line = 0;
                if (!valid_name(topic.name)) {
                    error = where(file_name, line_no) + "topic name missing or not made of letters, digits, '_' and '-'";
                    return -1;
                }
                if (topic.title.empty()) {
                    error = where(file_name, line_no) + "topic " + topic.name + " has no title";
                    return -1;
                }
                out.topics.push_back(topic);
                in_topic = true;
            } else if (directive == "links") {
                if (!in_topic) {
                    error = where(file_name, line_no) + "@links outside a topic";
                    return -1;
                }
                HelpSourceTopic& topic = out.topics.back();
                if (topic.links_line) {
                    error = where(file_name, line_no) + "second @links line in topic " + topic.name;
                    return -1;
                }
                topic.links_line = line_no;
                // Missing words leave their links empty, and "-" skips a position: "@links - keys"
                // leaves the first link empty and puts "keys" in the second.
                for (int k = 0; k < HELP_LINKS; ++k) {
                    std::string name = take_word(rest);
                    topic.links[k] = name == "-" ? "" : name;
                }
                if (!rest.empty()) {
                    error = where(file_name, line_no) + "more than three links in topic " + topic.name;
                    return -1;
                }
            } else if (directive == "context") {
                // A context entry also ends the current topic: in_topic is cleared below, so later
                // text or @links needs a new @topic first.
                if (in_topic)
                    drop_trailing_blank_lines(out.topics.back());
                HelpSourceContext context;
                std::string menu = take_word(rest);
                std::string slot = take_word(rest);
                context.topic = take_word(rest);
                context.label = rest;
                context.file = file_name;
                context.line = line_no;
                context.menu = -1;
                // The menu may be given by name or by number: "PLANET" and "2" both select menu 2.
                // Names must match in upper case.
                for (int m = 0; m < 8; ++m)
                    if (menu == MENU_NAMES[m] || menu == std::to_string(m))
                        context.menu = m;
                if (context.menu < 0) {
                    error = where(file_name, line_no) + "unknown menu '" + menu + "'";
                    return -1;
                }
                if (parse_number(slot, context.slot) != 0 || context.slot >= MENU_SLOT_COUNT) {
                    error = where(file_name, line_no) + "item slot '" + slot + "' is not 0 to 19";
                    return -1;
                }
                if (context.topic.empty()) {
                    error = where(file_name, line_no) + "context entry names no topic";
                    return -1;
                }
                out.contexts.push_back(context);
                in_topic = false;
            } else {
                error = where(file_name, line_no) + "unknown directive '@" + directive + "'";
                return -1;
            }
            continue;
        }
        if (!in_topic) {
            // Blank lines may stand before the first topic and between context entries; other text
            // there is an error.
            if (line.empty())
                continue;
            error = where(file_name, line_no) + "text outside a topic";
            return -1;
        }
        // Blank lines are stored too, as they form the spacing of the page.
        out.topics.back().lines.push_back(line);
        if (first_bad_character(line) >= 0) {
            error = where(file_name, line_no) + "character outside printable ASCII";
            return -1;
        }
        if (static_cast<int>(line.size()) > HELP_LINE_CHARS) {
            error = where(file_name, line_no) + "line is " + std::to_string(line.size()) +
                    " characters long; the help window takes " + std::to_string(HELP_LINE_CHARS);
            return -1;
        }
    }
    // The last topic of the file has no following directive to trim it.
    if (in_topic)
        drop_trailing_blank_lines(out.topics.back());
    return 0;
}

// A topic's number is its position in the source, counted across all files in the order they were
// parsed. Returns -1 for an unknown name.
int help_topic_number(const HelpSource& source, const std::string& name)
{
    for (size_t i = 0; i < source.topics.size(); ++i)
        if (source.topics[i].name == name)
            return static_cast<int>(i);
    return -1;
}

// Follows links from topic 1 and returns the numbers of the topics never met. With four topics
// where 1 links to 3 and 3 back to 1, the result is just topic 2. Topic 0 is left out, and context
// entries don't count as a way in, so a topic named only by a menu item is listed as well.
std::vector<int> unreachable_help_topics(const HelpSource& source)
{
    std::vector<int> seen(source.topics.size(), 0);
    std::vector<int> todo;
    if (source.topics.size() > 1) {
        seen[1] = 1;
        todo.push_back(1);
    }
    while (!todo.empty()) {
        int t = todo.back();
        todo.pop_back();
        for (const std::string& link : source.topics[static_cast<size_t>(t)].links) {
            int n = link.empty() ? -1 : help_topic_number(source, link);
            // The test n > 0 drops empty links, unknown names and topic 0 together. Marking a
            // topic when it is pushed puts it on the stack at most once, so circular links still
            // come to an end.
            if (n > 0 && !seen[static_cast<size_t>(n)]) {
                seen[static_cast<size_t>(n)] = 1;
                todo.push_back(n);
            }
        }
    }
    std::vector<int> missing;
    for (size_t i = 1; i < seen.size(); ++i)
        if (!seen[i])
            missing.push_back(static_cast<int>(i));
    return missing;
}

// Low byte first: 300 (0x012C) is written as 2C 01.
static void put_i16(std::vector<uint8_t>& out, int v)
{
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

static void put_i32(std::vector<uint8_t>& out, int32_t v)
{
    // Shifting the unsigned copy gives well-defined bytes for any value.
    uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>((u >> (8 * i)) & 0xFF));
}

// Checks the whole source, then lays out the file: three 32-bit numbers (n, title bytes, text
// bytes), n 16-bit context entries, n topic records, the title block and the text block. The
// output vector is touched only after the last check, so a failure leaves it as it was.
int compile_help(const HelpSource& source, std::vector<uint8_t>& file_bytes, std::string& error)
{
    const auto& topics = source.topics;
    if (topics.size() < 2) {
        error = "the help needs topic 0 (the default page) and topic 1 (the main screen)";
        return -1;
    }

    // Names, titles, pages and links.
    std::map<std::string, int> numbers;
    for (size_t i = 0; i < topics.size(); ++i) {
        const HelpSourceTopic& t = topics[i];
        // emplace leaves an existing entry alone and reports false, which is how a duplicate name
        // shows up. The finished map serves links and contexts below.
        if (!numbers.emplace(t.name, static_cast<int>(i)).second) {
            error = where(t.file, t.line) + "topic " + t.name + " is defined twice";
            return -1;
        }
        if (static_cast<int>(t.title.size()) > HELP_TITLE_CHARS || first_bad_character(t.title) >= 0) {
            error = where(t.file, t.line) + "title of " + t.name + " is longer than " +
                    std::to_string(HELP_TITLE_CHARS) + " characters or not printable ASCII";
            return -1;
        }
        if (static_cast<int>(t.lines.size()) > HELP_PAGE_LINES) {
            error = where(t.file, t.line) + "topic " + t.name + " has " + std::to_string(t.lines.size()) +
                    " lines; the page holds " + std::to_string(HELP_PAGE_LINES);
            return -1;
        }
        // This also covers a HelpSource that was filled in without parse_help_source.
        for (const std::string& line : t.lines)
            if (static_cast<int>(line.size()) > HELP_LINE_CHARS) {
                error = where(t.file, t.line) + "topic " + t.name + " has a line longer than " +
                        std::to_string(HELP_LINE_CHARS) + " characters";
                return -1;
            }
    }
    // Links need a second pass, since a topic may link to one further down that has no number
    // until the loop above has finished.
    for (const HelpSourceTopic& t : topics)
        for (const std::string& link : t.links) {
            if (link.empty())
                continue;
            auto found = numbers.find(link);
            if (found == numbers.end()) {
                error = where(t.file, t.links_line) + "unknown link '" + link + "' in topic " + t.name;
                return -1;
            }
            // In the file a link of 0 means "no link", so a real link to topic 0 couldn't be told
            // from an empty one.
            if (found->second == 0) {
                error = where(t.file, t.links_line) + "link to topic 0 in topic " + t.name +
                        "; topic 0 is the default page and cannot be shown";
                return -1;
            }
        }

    // Context entries: every one names a real topic, no slot twice.
    std::vector<int> context(HELP_MAX_TOPICS, 0);
    // Holds the source line that claimed each context number. Lines count from 1, so a nonzero
    // value means the number is taken.
    std::vector<int> context_line(HELP_MAX_TOPICS, 0);
    int highest_context = -1;
    for (const HelpSourceContext& c : source.contexts) {
        // For COMET 3 this is 4 x 20 + 3 = 83.
        int n = c.menu * MENU_SLOT_COUNT + c.slot;
        auto found = numbers.find(c.topic);
        if (found == numbers.end() || found->second == 0) {
            error = where(c.file, c.line) + "context entry " + MENU_NAMES[c.menu] + " " +
                    std::to_string(c.slot) + " names no topic ('" + c.topic + "')";
            return -1;
        }
        if (context_line[static_cast<size_t>(n)]) {
            error = where(c.file, c.line) + "context entry " + MENU_NAMES[c.menu] + " " +
                    std::to_string(c.slot) + " is given twice";
            return -1;
        }
        context[static_cast<size_t>(n)] = found->second;
        context_line[static_cast<size_t>(n)] = c.line;
        if (n > highest_context)
            highest_context = n;
    }

    // N counts both topics and context entries; topics beyond the source's (needed only when a
    // context entry lies beyond the last topic) are empty pages that show topic 0's text.
    int n = static_cast<int>(topics.size());
    // With 30 topics and a highest context of 83, n becomes 84 and records 30 to 83 are padding.
    if (highest_context + 1 > n)
        n = highest_context + 1;
    if (n > HELP_MAX_TOPICS) {
        error = "the help holds " + std::to_string(n) + " topics; the viewer takes " +
                std::to_string(HELP_MAX_TOPICS);
        return -1;
    }

    // Blocks.
    std::vector<uint8_t> titles, text;
    std::vector<int> title_at(topics.size()), text_at(topics.size());
    for (size_t i = 0; i < topics.size(); ++i) {
        // The offset is taken before the title is appended. Titles "Help" and "Keys" start at 0
        // and 5, because each ends with a zero byte.
        title_at[i] = static_cast<int>(titles.size());
        titles.insert(titles.end(), topics[i].title.begin(), topics[i].title.end());
        titles.push_back(0);
        text_at[i] = static_cast<int>(text.size());
        for (const std::string& line : topics[i].lines) {
            // Characters are shifted down by HELP_TEXT_OFFSET and wrapped to a byte, while the
            // zero that ends a line is written unshifted. An empty line is therefore a single zero
            // byte.
            for (char ch : line)
                text.push_back(static_cast<uint8_t>((static_cast<unsigned char>(ch) - HELP_TEXT_OFFSET) & 0xFF));
            text.push_back(0);
        }
    }
    // Title offsets are written as 16-bit numbers. Text offsets take 32 bits, so the text block
    // needs no such limit.
    if (titles.size() > 32767) {
        error = "the titles take " + std::to_string(titles.size()) + " bytes; title offsets reach 32767";
        return -1;
    }

    file_bytes.clear();
    put_i32(file_bytes, n);
    put_i32(file_bytes, static_cast<int32_t>(titles.size()));
    put_i32(file_bytes, static_cast<int32_t>(text.size()));
    for (int c = 0; c < n; ++c)
        put_i16(file_bytes, context[static_cast<size_t>(c)]);
    for (int t = 0; t < n; ++t) {
        bool real = t < static_cast<int>(topics.size());
        put_i16(file_bytes, real ? title_at[static_cast<size_t>(t)] : 0);
        put_i16(file_bytes,
                real ? static_cast<int>(topics[static_cast<size_t>(t)].lines.size()) : 0);
        put_i32(file_bytes, real ? text_at[static_cast<size_t>(t)] : 0);
        // The checks above proved that each nonempty link is in the map, so operator[] finds an
        // entry here and never adds one.
        for (int k = 0; k < HELP_LINKS; ++k)
            put_i16(file_bytes,
                    real && !topics[static_cast<size_t>(t)].links[k].empty()
                            ? numbers[topics[static_cast<size_t>(t)].links[k]]
                            : 0);
        put_i16(file_bytes, 0);   // back link, written by the viewer
    }
    // Offsets in the records count from the start of their own block, so the blocks must follow in
    // this order, with the sizes from the header telling where each begins.
    file_bytes.insert(file_bytes.end(), titles.begin(), titles.end());
    file_bytes.insert(file_bytes.end(), text.begin(), text.end());
    return 0;
}

// Parses all sources into one HelpSource, compiles it, prints warnings and writes the result.
// Returns 2 for wrong usage, 1 for a failure and 0 for success. The order of the source arguments
// matters: the first topic read becomes topic 0 and the second topic 1.
int make_help_main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_help OUTPUT.hlp SOURCE.txt...\n");
        return 2;
    }
    HelpSource source;
    std::string error;
    for (int i = 2; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "make_help: cannot read %s\n", argv[i]);
            return 1;
        }
        std::stringstream text;
        text << in.rdbuf();
        if (parse_help_source(text.str(), argv[i], source, error) != 0) {
            std::fprintf(stderr, "make_help: %s\n", error.c_str());
            return 1;
        }
    }
    std::vector<uint8_t> bytes;
    if (compile_help(source, bytes, error) != 0) {
        std::fprintf(stderr, "make_help: %s\n", error.c_str());
        return 1;
    }
    // Unreachable topics only cause warnings; the file is still written.
    for (int t : unreachable_help_topics(source))
        std::fprintf(stderr, "make_help: warning: %s:%d: topic %s cannot be reached from topic 1\n",
                     source.topics[static_cast<size_t>(t)].file.c_str(),
                     source.topics[static_cast<size_t>(t)].line,
                     source.topics[static_cast<size_t>(t)].name.c_str());
    // The output is opened only once compiling has succeeded, so an error in a source leaves an
    // existing help file alone. The result of fclose counts too, since buffered bytes may fail to
    // reach the disk only then.
    FILE* f = std::fopen(argv[1], "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "make_help: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
