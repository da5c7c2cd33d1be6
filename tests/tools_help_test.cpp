// tools_help_test.cpp -- the help compiler: its error reports, the exact file layout it writes,
// and the real help source of data/help (every menu item has a topic, every topic is reachable).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "make_help.h"
#include "model/params.h"
#include "ui/help.h"

namespace {

// Little-endian. The low three bytes combine as int without overflow, but the top byte is widened
// to uint32_t before its shift, because 128 or more shifted by 24 would not fit a signed int. The
// index is not checked, so the caller must know that at + 3 lies inside the vector.
int32_t i32_at(const std::vector<uint8_t>& b, size_t at)
{
    return static_cast<int32_t>(
            static_cast<unsigned>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16)) |
            (static_cast<uint32_t>(b[at + 3]) << 24));
}

// Little-endian as well; the final cast makes stored values from 0x8000 up negative.
int16_t i16_at(const std::vector<uint8_t>& b, size_t at)
{
    return static_cast<int16_t>(b[at] | (b[at + 1] << 8));
}

// Parses and compiles one source text; returns the error text, "" on success.
std::string compile_text(const std::string& text, std::vector<uint8_t>* bytes = nullptr)
{
    HelpSource source;
    std::string error;
    if (parse_help_source(text, "t.txt", source, error) != 0)
        return error;
    std::vector<uint8_t> out;
    if (compile_help(source, out, error) != 0)
        return error;
    // The caller's vector is written only on success, so after an error it keeps its former
    // contents.
    if (bytes)
        *bytes = out;
    return "";
}

// Topics are numbered from 0 in source order: NONE 0, MAIN 1, NEXT 2. The layout test's offsets
// and lengths are counted from this text, so any change here shifts them.
const char* const TWO_TOPICS =
    "@topic NONE Nothing\n"
    "default page\n"
    "@topic MAIN Main screen\n"
    "@links NEXT - NEXT\n"
    "Hello\n"
    "\n"
    "@topic NEXT Next\n"
    "a\n"
    "b\n"
    "\n\n"
    "@context OPTIONS 10 NEXT HELP\n";

}  // namespace

TEST(HelpCompiler, WritesTheExactLayout)
{
    std::vector<uint8_t> b;
    // An assertion that stops the test, since the reads below index b directly.
    ASSERT_EQ(compile_text(TWO_TOPICS, &b), "");

    // Three topics, but context 150 needs 151 entries: N covers both.
    const int n = 151;
    // One NUL per title: 7 + 11 + 4 + 3 = 25 bytes.
    const int h = static_cast<int>(std::strlen("Nothing") + std::strlen("Main screen") + std::strlen("Next") + 3);
    // 12 + 5 characters with a NUL each, then 4 bytes for NEXT: 23. The blank line after Hello
    // adds nothing.
    const int l = static_cast<int>(std::strlen("default page") + std::strlen("Hello") + 2 + 4);  // "a\0b\0"
    ASSERT_EQ(i32_at(b, 0), n);
    ASSERT_EQ(i32_at(b, 4), h);
    ASSERT_EQ(i32_at(b, 8), l);
    ASSERT_EQ(b.size(), static_cast<size_t>(12 + 18 * n + h + l));

    // The sections follow the 12-byte header without gaps: 2 bytes per context, 16 per topic
    // record, then titles and text. Here they start at 12, 314, 2730 and 2755, and the file ends
    // at 2778.
    size_t contexts = 12, records = 12 + 2 * n, titles = records + 16 * n, text = titles + h;
    // OPTIONS slots start at context 140, so slot 10 is context 150; a context the source does not
    // name reads 0.
    EXPECT_EQ(i16_at(b, contexts + 2 * 150), 2);
    EXPECT_EQ(i16_at(b, contexts + 2 * 149), 0);

    // Topic 1: title after "Nothing\0", one line after "default page\0", links 2, 0, 2.
    size_t t1 = records + 16;
    EXPECT_EQ(i16_at(b, t1 + 0), 8);
    EXPECT_EQ(i16_at(b, t1 + 2), 1);
    EXPECT_EQ(i32_at(b, t1 + 4), 13);
    EXPECT_EQ(i16_at(b, t1 + 8), 2);
    // The "-" in the links line holds its place as 0, which is why a real link to topic 0 is
    // refused as an error.
    EXPECT_EQ(i16_at(b, t1 + 10), 0);
    EXPECT_EQ(i16_at(b, t1 + 12), 2);
    // Topic 2 keeps its two lines and drops the blank lines after them.
    EXPECT_EQ(i16_at(b, records + 32 + 2), 2);
    // A padding topic has no lines.
    EXPECT_EQ(i16_at(b, records + 16 * 100 + 2), 0);

    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[titles + 8])), "Main screen");
    // The text block is stored minus the offset; NULs stay NUL.
    EXPECT_EQ(b[text], static_cast<uint8_t>('d' - HELP_TEXT_OFFSET));
    EXPECT_EQ(b[text + 12], 0);
    // The addition is done in int, so the cast back to 8 bits is needed to undo a subtraction that
    // wrapped.
    EXPECT_EQ(static_cast<uint8_t>(b[text + 13] + HELP_TEXT_OFFSET), 'H');
}

TEST(HelpCompiler, ReportsErrorsWithTheSourceLine)
{
    // One character over the limit; the expected text below spells the length out as 57, so it
    // changes with the constant.
    const std::string long_line(HELP_LINE_CHARS + 1, 'x');
    std::string many_lines;
    // The <= gives one line more than a page holds, 17 in the expected message.
    for (int i = 0; i <= HELP_PAGE_LINES; ++i)
        many_lines += "line\n";
    struct Case {
        std::string source;
        std::string expected;   // part of the error text, including "file:line:"
    };
    // Most sources open with two valid topics, because fewer than two is an error in itself, as
    // the last case shows. A page that is too long is reported at its @topic line, and a context
    // naming topic 0 gets the same message as one naming an unknown topic.
    const Case cases[] = {
        {"@topic A a\n@topic B b\n@links B C\n", "t.txt:3: unknown link 'C'"},
        {"@topic A a\n@topic B b\n" + long_line + "\n", "t.txt:3: line is 57 characters"},
        {"@topic A a\n@topic B b\n" + many_lines, "t.txt:2: topic B has 17 lines"},
        {"@topic A a\n@topic B b\n@context FILE 3 C FOO\n", "t.txt:3: context entry FILE 3 names no topic"},
        {"@topic A a\n@topic B b\n@context FILE 3 A FOO\n", "t.txt:3: context entry FILE 3 names no topic"},
        {"@topic A a\n@topic B b\n@context FILE 3 B X\n@context 0 3 B X\n", "t.txt:4: context entry FILE 3 is given twice"},
        {"@topic A a\n@topic B b\n@context MAIN 3 B X\n", "t.txt:3: unknown menu"},
        {"@topic A a\n@topic B b\n@context FILE 20 B X\n", "t.txt:3: item slot '20'"},
        {"@topic A a\n@topic B b\n@links A A A A\n", "t.txt:3: more than three links"},
        {"@topic A a\n@topic A b\n", "t.txt:2: topic A is defined twice"},
        {"@topic A a\n@topic B b\n@links A\n", "t.txt:3: link to topic 0"},
        {"hello\n", "t.txt:1: text outside a topic"},
        {"@topic A a\n@topic B b\ncaf\xc3\xa9\n", "t.txt:3: character outside printable ASCII"},
        {"@topic A\n", "t.txt:1: topic A has no title"},
        {"@topic A a\n", "topic 0 (the default page) and topic 1"},
    };
    for (const Case& c : cases) {
        std::string error = compile_text(c.source);
        EXPECT_NE(error.find(c.expected), std::string::npos) << "source:\n" << c.source << "error: " << error;
    }
}

TEST(HelpCompiler, RefusesMoreTopicsThanTheViewerHolds)
{
    std::string source;
    // The <= makes one topic too many, the 221 of the message.
    for (int i = 0; i <= HELP_MAX_TOPICS; ++i)
        source += "@topic T" + std::to_string(i) + " t\nx\n";
    EXPECT_NE(compile_text(source).find("221 topics"), std::string::npos);

    // A context entry beyond the last topic counts too: OPTIONS 19 needs 160 entries.
    std::vector<uint8_t> b;
    ASSERT_EQ(compile_text("@topic A a\n@topic B b\n@context OPTIONS 19 B X\n", &b), "");
    // Slot 19 is context 159, hence 160 entries although the source has only two topics.
    EXPECT_EQ(i32_at(b, 0), 160);
}

TEST(HelpCompiler, FindsTopicsThatCannotBeReached)
{
    HelpSource source;
    std::string error;
    // Z is 0, A 1, B 2 and C 3. A and B link to each other; C links out to A but nothing leads to
    // C, so it alone is reported. Topic 0 is not listed, though nothing links to it either.
    ASSERT_EQ(parse_help_source("@topic Z z\n@topic A a\n@links B\n@topic B b\n@links A\n@topic C c\n@links A\n",
                                "t.txt", source, error), 0);
    EXPECT_EQ(unreachable_help_topics(source), std::vector<int>({3}));
}

// ---- the real help source

namespace {

HelpSource read_real_help()
{
    HelpSource source;
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(NOVANIM_SOURCE_DIR) + "/data/help"))
        if (entry.path().extension() == ".txt")
            files.push_back(entry.path().string());
    // Directory order is unspecified, and topic numbers follow the order of parsing, so sorting
    // keeps them the same on every run.
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        // Each file adds to the same source. EXPECT is used because ASSERT cannot return from a
        // function with a result; a bad file is recorded and the rest are still read.
        EXPECT_EQ(parse_help_source(text.str(), file, source, error), 0) << error;
    }
    return source;
}

}  // namespace

TEST(RealHelp, CompilesAndEveryTopicIsReachable)
{
    HelpSource source = read_real_help();
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_EQ(compile_help(source, bytes, error), 0) << error;
    // Failures are added without stopping, so one run names every unreachable topic.
    for (int t : unreachable_help_topics(source))
        ADD_FAILURE() << "unreachable topic " << source.topics[static_cast<size_t>(t)].name;
    EXPECT_EQ(help_topic_number(source, "MAIN"), 1);
    // The pages the OPTIONS help items open.
    auto topic_of = [&](int menu, int slot) {
        for (const HelpSourceContext& c : source.contexts)
            if (c.menu == menu && c.slot == slot)
                return c.topic;
        // An item without a context gives an empty name, which fails the comparisons below.
        return std::string();
    };
    EXPECT_EQ(topic_of(MENU_OPTIONS, 10), "HELP");
    EXPECT_EQ(topic_of(MENU_OPTIONS, 11), "ABOUT");
    EXPECT_EQ(topic_of(MENU_OPTIONS, 12), "CREDITS");
}

TEST(RealHelp, EveryMenuItemHasItsOwnTopic)
{
    HelpSource source = read_real_help();
    // With empty tables the last loop would find no item to check and pass, so the test stops here
    // instead.
    ASSERT_NE(menus[MENU_FILE].items[0].kind, ITEM_NONE) << "the menu tables are empty";
    bool covered[MENU_COUNT][MENU_SLOTS] = {};
    for (const HelpSourceContext& c : source.contexts) {
        const MenuItem& item = menus[c.menu].items[c.slot];
        EXPECT_NE(item.kind, ITEM_NONE) << c.file << ":" << c.line << ": context for an empty slot";
        EXPECT_EQ(c.label, item.name) << c.file << ":" << c.line;
        // Marked even when the label differs, so a mislabelled item is not also reported as having
        // no help.
        covered[c.menu][c.slot] = true;
    }
    for (int m = 0; m < MENU_COUNT; ++m)
        for (int s = 0; s < MENU_SLOTS; ++s)
            if (menus[m].items[s].kind != ITEM_NONE) {
                EXPECT_TRUE(covered[m][s]) << "no help for menu " << m << " slot " << s << " ("
                                           << menus[m].items[s].name << ")";
            }
}
