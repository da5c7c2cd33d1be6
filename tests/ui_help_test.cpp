// ui_help_test.cpp -- the help viewer on compiled fixtures with scripted keys, the loader's
// refusal of malformed files, and the real help file on the page at every screen size.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "make_help.h"
#include "platform/data_dirs.h"
#include "support/headless.h"
#include "ui/draw.h"
#include "ui/help.h"
#include "ui/input.h"
#include "ui/msgbox.h"
#include "ui/windows.h"

namespace {

std::vector<std::string> boxes;   // texts of the message boxes shown, first line each

int record_box(int, int n, const char* const* lines)
{
    boxes.push_back(n > 0 && lines[0] ? lines[0] : "");
    return 27;
}

// Topics: 0 default page (2 lines), 1 main (links 2, 3, 4), 2 (links 3, -, 4), 3 (no links),
// 4 (no lines; link 1 back to 2), 5 (same lines as topic 0, title as topic 4), 6 (link 1 to 7),
// 7 (link 1 to 6: a loop).  Context OPTIONS 10 opens topic 3.
const char* const FIXTURE =
    "@topic ZERO Zero\n"
    "first default line\n"
    "second default line\n"
    "@topic MAIN Main\n"
    "@links TWO THREE FOUR\n"
    "main text\n"
    "@topic TWO Two\n"
    "@links THREE - FOUR\n"
    "two text\n"
    "@topic THREE Three\n"
    "three text\n"
    "@topic FOUR Four\n"
    "@links TWO\n"
    "@topic FIVE Four\n"
    "first default line\n"
    "second default line\n"
    "@topic SIX Six\n"
    "@links SEVEN\n"
    "six\n"
    "@topic SEVEN Seven\n"
    "@links SIX\n"
    "seven\n"
    "@context OPTIONS 10 THREE HELP\n";

std::vector<uint8_t> compile_fixture(const char* text)
{
    HelpSource source;
    std::string error;
    std::vector<uint8_t> bytes;
    EXPECT_EQ(parse_help_source(text, "fixture", source, error), 0) << error;
    EXPECT_EQ(compile_help(source, bytes, error), 0) << error;
    return bytes;
}

void write_file(const std::vector<uint8_t>& bytes, const char* name = "novanim.hlp")
{
    std::ofstream out(name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void put_i16(std::vector<uint8_t>& b, size_t at, int v)
{
    b[at] = static_cast<uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

void put_i32(std::vector<uint8_t>& b, size_t at, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<size_t>(i)] =
                static_cast<uint8_t>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
}

int32_t get_i32(const std::vector<uint8_t>& b, size_t at)
{
    return static_cast<int32_t>(
            static_cast<unsigned>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16)) |
            (static_cast<uint32_t>(b[at + 3]) << 24));
}

class HelpViewer : public ::testing::Test {
protected:
    void SetUp() override
    {
        headless_start(640, 8);
        setup_windows();
        enter_temp_dir();
        boxes.clear();
        message_box_hook = record_box;
        input_script_clear();
        current_menu = -1;
        current_item = 0;
    }
    void TearDown() override
    {
        input_script_clear();
        message_box_hook = draw_message_box;
    }
    void load_fixture()
    {
        write_file(compile_fixture(FIXTURE));
        load_help();
        ASSERT_TRUE(help_loaded);
        boxes.clear();
    }
    // Runs the viewer from the main screen with the keys given; returns the keys left unread.
    int run_viewer(const std::vector<int>& keys, int menu = -1, int item = 0)
    {
        input_script(keys);
        open_window(HELP_WINDOW);
        help_viewer(menu, item);
        close_window(HELP_WINDOW);
        return input_script_remaining();
    }
    // Key code and hit cell of link slot k as the page left them.
    static int link_key(int k) { return layout_key_code(HELP_LINK_SLOT + k); }
    static int link_cell(int k) { return hit_map[22][12 + 13 * k]; }
};

}  // namespace

TEST_F(HelpViewer, LoadsTheFileAndShowsTheBlockSizes)
{
    std::vector<uint8_t> bytes = compile_fixture(FIXTURE);
    write_file(bytes);
    load_help();
    ASSERT_TRUE(help_loaded);
    ASSERT_EQ(boxes.size(), 1u);
    char expected[64];
    std::snprintf(expected, sizeof expected, "textlen %d headlen %d", get_i32(bytes, 8), get_i32(bytes, 4));
    EXPECT_EQ(boxes[0], expected);
    // The text comes back unscrambled, the titles as stored.
    EXPECT_STREQ(help_text + help_topics[1].text, "main text");
    EXPECT_STREQ(help_titles + help_topics[2].title, "Two");
    EXPECT_EQ(help_context[7 * 20 + 10], 3);
    EXPECT_EQ(check_help_state(), 0);
}

TEST_F(HelpViewer, LinkButtonsFillTheEmptyPositionsWithBackAndExit)
{
    load_fixture();
    struct Case {
        int topic;
        int keys[3];    // key codes of slots 52-54 after drawing
        bool drawn[3];  // whether each slot has a button (hit cells)
    };
    const Case cases[] = {
        {1, {49, 50, 51}, {true, true, true}},    // three links: no Back, no Exit
        {2, {49, 27, 51}, {true, true, true}},    // links 1 and 3: Back in the middle
        {3, {27, 315, 32}, {true, true, false}},  // no links: Back, Exit, nothing
        {4, {49, 27, 315}, {true, true, true}},
    };
    for (const Case& c : cases) {
        show_topic(c.topic, 0);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(link_key(k), c.keys[k]) << "topic " << c.topic << " position " << k;
            EXPECT_EQ(link_cell(k) == HELP_LINK_SLOT + k, c.drawn[k]) << "topic " << c.topic << " position " << k;
        }
    }
    EXPECT_EQ(help_empty_slots, 2);   // topic 4: Back and Exit
}

TEST_F(HelpViewer, KeysFollowLinksGoBackAndLeave)
{
    load_fixture();
    // 2 on a topic whose link 2 is empty ends the viewer; the next key stays unread.
    EXPECT_EQ(run_viewer({'1', '2', 'x'}), 1);
    EXPECT_EQ(help_topic_shown, 2);

    // Enter follows link 1.
    EXPECT_EQ(run_viewer({13, 315, 'x'}), 1);
    EXPECT_EQ(help_topic_shown, 2);

    // Two links, then ESC twice: back on the first topic, whose ESC ends the viewer.
    EXPECT_EQ(run_viewer({'1', '1', 27, 27, 315, 'x'}), 1);
    EXPECT_EQ(help_topic_shown, 1);
    EXPECT_EQ(help_topics[2].back, 1);
    EXPECT_EQ(help_topics[3].back, 2);
    EXPECT_EQ(run_viewer({'1', '1', 27, 27, 27, 'x'}), 1);

    // Any other key shows the same page again; key 0 ends the viewer.
    EXPECT_EQ(run_viewer({'q', 'q', 0, 'x'}), 1);
    EXPECT_EQ(help_topic_shown, 1);
}

TEST_F(HelpViewer, EscapeLeavesALoopOfLinks)
{
    load_fixture();
    // 6 -> 7 -> 6 again: the record of 6 now says it came from 7, yet ESC still walks the path
    // back (7, then 6) and a third ESC ends the viewer.
    input_script({'1', '1', 27, 27, 27, 'x'});
    open_window(HELP_WINDOW);
    // Start on topic 6 through a context entry made for the test.
    help_context[0] = 6;
    help_viewer(0, 0);
    close_window(HELP_WINDOW);
    EXPECT_EQ(input_script_remaining(), 1);
    EXPECT_EQ(help_topic_shown, 6);
}

TEST_F(HelpViewer, OpensTheTopicOfTheHighlightedItem)
{
    load_fixture();
    EXPECT_EQ(run_viewer({315}, 7, 10), 0);
    EXPECT_EQ(help_topic_shown, 3);
    EXPECT_EQ(run_viewer({315}, -1, 5), 0);
    EXPECT_EQ(help_topic_shown, 1);
    // A context with no topic closes the help at once, reading no key.
    help_topic_shown = 0;
    EXPECT_EQ(run_viewer({315}, 0, 3), 1);
    EXPECT_EQ(help_topic_shown, 0);
    // show_help takes the open menu and item, and leaves the screen as it found it.
    BITMAP* before = create_bitmap(640, 480);
    blit(headless_screen(), before, 0, 0, 0, 0, 640, 480);
    current_menu = 7;
    current_item = 10;
    input_script({'1', 'x'});
    show_help();
    EXPECT_EQ(help_topic_shown, 3);
    EXPECT_EQ(input_script_remaining(), 1);
    int differing = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            differing += getpixel(before, x, y) != getpixel(headless_screen(), x, y);
    EXPECT_EQ(differing, 0);
    destroy_bitmap(before);
}

TEST_F(HelpViewer, ATopicWithoutLinesShowsTheDefaultPage)
{
    load_fixture();
    // Topic 5 holds topic 0's lines under topic 4's title: both pages must look the same.
    BITMAP* screen_now = headless_screen();
    const WindowRecord& w = window_table[HELP_WINDOW];
    auto page = [&](int topic) {
        open_window(HELP_WINDOW);
        show_topic(topic, 0);
        std::vector<int> pixels;
        for (int y = w.y; y < w.y + w.height; ++y)
            for (int x = w.x; x < w.x + w.width; ++x)
                pixels.push_back(getpixel(screen_now, x, y));
        close_window(HELP_WINDOW);
        return pixels;
    };
    // Give topic 5 topic 4's links, so that only the lines could differ.
    for (int k = 0; k < 3; ++k)
        help_topics[5].links[k] = help_topics[4].links[k];
    std::vector<int> empty_topic = page(4);
    std::vector<int> default_page = page(5);
    EXPECT_TRUE(empty_topic == default_page);
    // And the page is not blank: the text colour shows in it.
    int text_pixels = 0;
    for (int p : empty_topic)
        text_pixels += p == colour_table[9];
    EXPECT_GT(text_pixels, 0);
}

TEST_F(HelpViewer, RefusesMalformedFilesAndStaysUnloaded)
{
    const std::vector<uint8_t> good = compile_fixture(FIXTURE);
    const int n = get_i32(good, 0), h = get_i32(good, 4), l = get_i32(good, 8);
    const size_t records = static_cast<size_t>(12 + 2 * n);
    auto topic_field = [&](int t, int offset) {
        return records + static_cast<size_t>(16 * t) + static_cast<size_t>(offset);
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    auto patched32 = [&](size_t at, int32_t v) { auto b = good; put_i32(b, at, v); return b; };
    auto patched16 = [&](size_t at, int v) { auto b = good; put_i16(b, at, v); return b; };
    cases.push_back({"no topics", patched32(0, 0)});
    cases.push_back({"221 topics", patched32(0, 221)});
    cases.push_back({"negative title block", patched32(4, -1)});
    cases.push_back({"text block beyond the file", patched32(8, l + 1)});
    cases.push_back({"file cut short", std::vector<uint8_t>(good.begin(), good.end() - 1)});
    cases.push_back({"header only", std::vector<uint8_t>(good.begin(), good.begin() + 12)});
    cases.push_back({"title offset past the block", patched16(topic_field(2, 0), h)});
    cases.push_back({"negative title offset", patched16(topic_field(2, 0), -5)});
    cases.push_back({"text offset past the block", patched32(topic_field(2, 4), l + 1)});
    cases.push_back({"lines run past the block", patched16(topic_field(2, 2), 30)});
    cases.push_back({"negative line count", patched16(topic_field(2, 2), -1)});
    cases.push_back({"default page past the block", patched16(topic_field(0, 2), 999)});
    cases.push_back({"link to a topic past N", patched16(topic_field(1, 8), n)});
    cases.push_back({"negative link", patched16(topic_field(1, 12), -2)});
    cases.push_back({"context past N", patched16(12 + 2 * 150, n)});
    {
        // The last title loses its terminating NUL.
        auto b = good;
        b[records + static_cast<size_t>(16 * n) + static_cast<size_t>(h) - 1] = 'x';
        cases.push_back({"unterminated title", b});
    }
    for (const Case& c : cases) {
        write_file(c.bytes);
        boxes.clear();
        load_help();
        EXPECT_FALSE(help_loaded) << c.what;
        EXPECT_EQ(boxes, std::vector<std::string>({"Help File Error"})) << c.what;
        EXPECT_EQ(check_help_state(), 0);
    }
    // The good file still loads after all that.
    write_file(good);
    load_help();
    EXPECT_TRUE(help_loaded);
}

// Every byte of the counts and tables set to a few telling values: the loader either refuses the
// file or holds only topics whose every page can be drawn and walked.
TEST_F(HelpViewer, AnyDamageToTheTablesIsRefusedOrHarmless)
{
    // The fixture without its OPTIONS context entry, so that N is the 8 topics alone.
    std::string small(FIXTURE);
    small.erase(small.find("@context"));
    const std::vector<uint8_t> good = compile_fixture(small.c_str());
    const size_t tables_end = 12 + 18 * static_cast<size_t>(get_i32(good, 0));
    ASSERT_EQ(get_i32(good, 0), 8);
    int refused = 0;
    for (size_t at = 0; at < tables_end; ++at)
        for (int value : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
            std::vector<uint8_t> bytes = good;
            bytes[at] = static_cast<uint8_t>(value);
            write_file(bytes);
            load_help();
            if (!help_loaded) {
                ++refused;
                continue;
            }
            EXPECT_EQ(check_help_state(), 0);
            open_window(HELP_WINDOW);
            for (int t = 1; t < help_topic_count; ++t)
                show_topic(t, 0);
            input_script({'1', '2', '3', 27, '3', '1', 27, 27});
            help_viewer(-1, 0);
            close_window(HELP_WINDOW);
        }
    EXPECT_GT(refused, 0);
}

TEST_F(HelpViewer, WithoutAFileShowsTheFontSample)
{
    data_dirs_enabled = false;   // no novanim.hlp in the temporary folder, nor looked for elsewhere
    load_help();
    data_dirs_enabled = true;
    EXPECT_FALSE(help_loaded);
    EXPECT_EQ(boxes, std::vector<std::string>({"Help File Error"}));

    // The sample waits for a key that is not 0, draws in P2 and reads nothing more.  The fonts
    // together are taller than the window at 640x480: nothing may spill onto the screen around
    // it, which closing the window would not restore.
    const WindowRecord& w = window_table[HELP_WINDOW];
    BITMAP* before = create_bitmap(640, 480);
    clear_to_color(headless_screen(), colour_table[12]);
    blit(headless_screen(), before, 0, 0, 0, 0, 640, 480);
    open_window(HELP_WINDOW);
    input_script({0, 0, 'a', 'b'});
    help_viewer(-1, 0);
    EXPECT_EQ(input_script_remaining(), 1);
    int sample_pixels = 0;
    for (int y = w.y; y < w.y + w.height; ++y)
        for (int x = w.x; x < w.x + w.width; ++x)
            sample_pixels += getpixel(headless_screen(), x, y) == colour_table[2];
    close_window(HELP_WINDOW);
    int differing = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            differing += getpixel(before, x, y) != getpixel(headless_screen(), x, y);
    destroy_bitmap(before);
    EXPECT_EQ(differing, 0);
    if (resource_data) {
        EXPECT_GT(sample_pixels, 0);
    }
}

// The real help file, at every screen size: every line fits the window's width, every page ends
// above the link buttons, F1 on the main screen shows topic 1 and the OPTIONS HELP item context 150.
TEST(RealHelpFile, FitsThePageAtEveryScreenSize)
{
    for (int width : {640, 800, 1024}) {
        headless_start(width, 8);
        setup_windows();
        enter_temp_dir();
        message_box_hook = record_box;
        ASSERT_TRUE(copy_data_file("novanim.hlp"));
        load_help();
        ASSERT_TRUE(help_loaded);
        if (!resource_data)
            GTEST_SKIP() << "no fonts: nvrs.dat was not built";
        const WindowRecord& w = window_table[HELP_WINDOW];
        select_font(FONT_INTERFACE);
        FONT* text_font = current_font();
        select_font(FONT_TITLE);
        FONT* title_font = current_font();
        int button_top = 22 * cell_height;
        for (int t = 1; t < help_topic_count; ++t) {
            const HelpTopic& topic = help_topics[t];
            EXPECT_LE(text_length(title_font, help_titles + topic.title), w.width - 8) << "title of topic " << t;
            const char* line = help_text + topic.text;
            for (int i = 0; i < topic.line_count; ++i) {
                EXPECT_LE(text_length(text_font, line), w.width - 8) << "topic " << t << " line " << i << ": " << line;
                line += std::strlen(line) + 1;
            }
            int last_line_bottom = w.y + 16 + 4 + HELP_LINE_PITCH * (topic.line_count - 1) + text_height(text_font);
            EXPECT_LE(last_line_bottom, button_top) << "topic " << t << " at width " << width;
        }
        input_script({315});
        open_window(HELP_WINDOW);
        help_viewer(-1, 0);
        close_window(HELP_WINDOW);
        EXPECT_STREQ(help_titles + help_topics[help_topic_shown].title, "NOVANIM MAIN SCREEN");
        input_script({315});
        open_window(HELP_WINDOW);
        help_viewer(7, 10);
        close_window(HELP_WINDOW);
        EXPECT_EQ(help_topic_shown, help_context[150]);
        EXPECT_STREQ(help_titles + help_topics[help_topic_shown].title, "USING HELP");

        // For a person to look at: NOVANIM_HELP_PICTURES=folder saves the main page.
        if (const char* dir = std::getenv("NOVANIM_HELP_PICTURES")) {
            open_window(HELP_WINDOW);
            show_topic(1, 0);
            std::string name = std::string(dir) + "/help_" + std::to_string(width) + ".bmp";
            save_bitmap(name.c_str(), headless_screen(), ui_palette);
            close_window(HELP_WINDOW);
        }
        input_script_clear();
        message_box_hook = draw_message_box;
    }
}
