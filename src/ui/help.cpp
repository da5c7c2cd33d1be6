// help.cpp -- the only file that reads "novanim.hlp" and draws the help window (window 2).
#include "help.h"

#include <allegro.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "model/binary_reader.h"
#include "model/data_files.h"
#include "platform/files.h"
#include "ui/draw.h"
#include "ui/input.h"
#include "ui/msgbox.h"
#include "ui/windows.h"


static const char HELP_FILE_NAME[] = "novanim.hlp";

// Colours of the page (palette indexes).
constexpr int P_HELP_TITLE = 10;
constexpr int P_HELP_TEXT = 9;
constexpr int P_FONT_SAMPLE = 2;

constexpr int FONT_COUNT = 15;
constexpr int HELP_TITLE_DROP = 16;   // pixels from the title line down to the text lines

// Bytes the padding after each block adds: titles and lines stay NUL-terminated even at the end.
constexpr int BLOCK_PADDING = 16;

static void free_blocks()
{
    delete[] help_titles;
    delete[] help_text;
    help_titles = nullptr;
    help_text = nullptr;
}

static void forget_help()
{
    help_loaded = false;
    help_topic_count = 0;
    help_title_size = 0;
    help_text_size = 0;
    std::memset(help_context, 0, sizeof help_context);
    std::memset(help_topics, 0, sizeof help_topics);
    free_blocks();
}

// True when a NUL ends the text that starts at `offset` inside a block of `size` bytes.
static bool string_inside(const char* block, int size, int offset)
{
    if (offset < 0 || offset >= size)
        return false;
    return std::memchr(block + offset, 0, static_cast<size_t>(size - offset)) != nullptr;
}

// True when `count` consecutive NUL-terminated lines from `offset` all lie inside the block.
static bool lines_inside(const char* block, int size, int offset, int count)
{
    if (count < 0 || offset < 0 || offset > size)
        return false;
    int at = offset;
    for (int i = 0; i < count; ++i) {
        if (!string_inside(block, size, at))
            return false;
        at += static_cast<int>(std::strlen(block + at)) + 1;
    }
    return true;
}

// Every title, line, link and context entry of the loaded tables must lie inside its block or
// name one of the file's topics; the text block must already be unscrambled or not (NULs are the
// same either way).
static bool help_tables_sound(int n, int h, int l)
{
    for (int c = 0; c < n; ++c)
        if (help_context[c] < 0 || help_context[c] >= n)
            return false;
    for (int t = 0; t < n; ++t) {
        const HelpTopic& topic = help_topics[t];
        if (!string_inside(help_titles, h, topic.title))
            return false;
        if (!lines_inside(help_text, l, topic.text, topic.line_count))
            return false;
        for (int k = 0; k < HELP_LINKS; ++k)
            if (topic.links[k] < 0 || topic.links[k] >= n)
                return false;
    }
    // A topic without lines shows topic 0's line count from the start of the text block.
    return lines_inside(help_text, l, 0, help_topics[0].line_count);
}

void load_help()
{
    forget_help();

    // The topic records are fixed global tables, so the "Text Memory Error" of a failed record
    // allocation cannot arise here; the blocks below are sized by the file and may fail.
    FILE* f = open_data_file(HELP_FILE_NAME);
    if (!f) {
        error_box("Help File Error");
        return;
    }
    BinaryReader r;
    reader_open_file(r, f, HELP_FILE_NAME);
    int n = read_i32(r);
    int h = read_i32(r);
    int l = read_i32(r);

    // Counts first: the file must hold every table and block it announces.
    bool counts_ok = !r.failed && n >= 1 && n <= HELP_MAX_TOPICS && h >= 0 && l >= 0;
    if (counts_ok) {
        size_t need = static_cast<size_t>(n) * (HELP_CONTEXT_BYTES + HELP_TOPIC_BYTES) +
                      static_cast<size_t>(h) + static_cast<size_t>(l);
        counts_ok = reader_remaining(r) >= need;
    }
    if (!counts_ok) {
        std::fclose(f);
        forget_help();
        error_box("Help File Error");
        return;
    }

    for (int c = 0; c < n; ++c)
        help_context[c] = read_i16(r);
    for (int t = 0; t < n; ++t) {
        HelpTopic& topic = help_topics[t];
        topic.title = read_i16(r);
        topic.line_count = read_i16(r);
        topic.text = read_i32(r);
        for (int k = 0; k < HELP_LINKS; ++k)
            topic.links[k] = read_i16(r);
        read_i16(r);        // the stored back link is not used
        topic.back = 0;
    }

    help_titles = new (std::nothrow) char[static_cast<size_t>(h) + BLOCK_PADDING];
    help_text = new (std::nothrow) char[static_cast<size_t>(l) + BLOCK_PADDING];
    if (!help_titles || !help_text) {
        std::fclose(f);
        forget_help();
        error_box("Help Memory Error");
        return;
    }
    std::memset(help_titles, 0, static_cast<size_t>(h) + BLOCK_PADDING);
    std::memset(help_text, 0, static_cast<size_t>(l) + BLOCK_PADDING);
    read_block(r, help_titles, static_cast<size_t>(h));
    read_block(r, help_text, static_cast<size_t>(l));
    std::fclose(f);

    if (r.failed || !help_tables_sound(n, h, l)) {
        forget_help();
        error_box("Help File Error");
        return;
    }

    char sizes[64];
    std::snprintf(sizes, sizeof sizes, "textlen %d headlen %d", l, h);

    // Unscramble: NULs stay NUL, every other byte gets the offset back.
    for (int i = 0; i < l; ++i)
        if (help_text[i] != 0)
            help_text[i] = static_cast<char>((static_cast<unsigned char>(help_text[i]) + HELP_TEXT_OFFSET) & 0xFF);

    help_topic_count = n;
    help_title_size = h;
    help_text_size = l;
    help_loaded = true;
    error_box(sizes);
}

static void set_link_key(int position, int key_code)
{
    layout_table[HELP_LINK_SLOT + position].key = key_code;
}

void draw_link_button(int link, int position)
{
    if (position < 0 || position >= HELP_LINKS)
        return;
    if (position == 0)
        help_empty_slots = 0;
    set_link_key(position, '1' + position);

    char text[80] = "";
    if (link > 0 && link < help_topic_count) {
        std::snprintf(text, sizeof text, "%d %s", position + 1, help_titles + help_topics[link].title);
        // The slot is 12 cells wide; a longer title is cut so it cannot run into the next button.
        FONT* f = current_font();
        int room = HELP_LINK_CELLS * cell_width - 4;
        if (f)
            for (size_t len = std::strlen(text); len > 2 && text_length(f, text) > room; --len)
                text[len - 1] = 0;
    } else if (help_empty_slots == 0) {
        std::snprintf(text, sizeof text, "ESC  Back");
        set_link_key(position, 27);
        ++help_empty_slots;
    } else if (help_empty_slots == 1) {
        std::snprintf(text, sizeof text, "F1   Exit");
        set_link_key(position, 315);
        ++help_empty_slots;
    } else {
        set_link_key(position, 32);
    }
    if (text[0])
        draw_labelled_slot(HELP_LINK_SLOT + position, 1, text);
}

// Everything the viewer draws stays inside the help window: close_window restores only the
// window's own pixels, so a long line or the tall font sample must not spill onto the screen
// around it.
struct WindowClip {
    int x1, y1, x2, y2;   // clip rectangle of draw_target before the viewer drew
};

static WindowClip clip_to_help_window()
{
    WindowClip saved{0, 0, 0, 0};
    if (!draw_target)
        return saved;
    get_clip_rect(draw_target, &saved.x1, &saved.y1, &saved.x2, &saved.y2);
    const WindowRecord& w = window_table[HELP_WINDOW];
    set_clip_rect(draw_target, w.x, w.y, w.x + w.width - 1, w.y + w.height - 1);
    return saved;
}

static void restore_clip(const WindowClip& saved)
{
    if (draw_target)
        set_clip_rect(draw_target, saved.x1, saved.y1, saved.x2, saved.y2);
}

void show_topic(int topic, int back)
{
    if (!help_loaded || topic < 0 || topic >= help_topic_count)
        return;
    HelpTopic& record = help_topics[topic];
    record.back = static_cast<int16_t>(back);
    help_topic_shown = topic;
    repaint_window(HELP_WINDOW);
    WindowClip saved = clip_to_help_window();

    int px = window_table[HELP_WINDOW].x;
    int py = window_table[HELP_WINDOW].y;

    // Title in the title font, then back to the font that was current.
    int previous_font = ui_font_index;
    select_font(FONT_TITLE);
    draw_text(px + 4, py + 4, colour_table[P_HELP_TITLE], help_titles + record.title);
    py += HELP_TITLE_DROP;
    select_font(previous_font);

    // Lines, one after the other in the text block; a topic without lines shows topic 0's page.
    select_font(FONT_INTERFACE);
    int n = record.line_count;
    int start = record.text;
    if (n == 0) {
        n = help_topics[0].line_count;
        start = 0;
    }
    const char* line = help_text + start;
    for (int i = 0; i < n; ++i) {
        int y = py + 4 + HELP_LINE_PITCH * i;
        if (y >= window_table[HELP_WINDOW].y + window_table[HELP_WINDOW].height)
            break;   // below the window nothing shows
        draw_text(px + 4, y, colour_table[P_HELP_TEXT], line);
        line += std::strlen(line) + 1;
    }

    for (int k = 0; k < HELP_LINKS; ++k)
        draw_link_button(record.links[k], k);
    restore_clip(saved);
}

// The font sample shown when no help file was read: one line in each of the 15 fonts.
static void font_sample()
{
    int x = window_table[HELP_WINDOW].x + 9;
    int y = window_table[HELP_WINDOW].y + 8;
    WindowClip saved = clip_to_help_window();
    for (int i = 0; i < FONT_COUNT; ++i) {
        select_font(i);
        FONT* f = current_font();
        int height = f ? text_height(f) : 0;
        y += height;
        char line[48];
        std::snprintf(line, sizeof line, "%2d: %2d Text Planet 1234", i, height);
        draw_text(x, y, colour_table[P_FONT_SAMPLE], line);
    }
    restore_clip(saved);
    select_font(FONT_INTERFACE);
    if (mouse_present)
        show_pointer();
    while (wait_key() == 0) {
    }
    if (mouse_present)
        hide_pointer();
}

void help_viewer(int menu, int item)
{
    int t = 1;
    if (menu >= 0 && menu < 8) {
        int context = menu * 20 + item;
        t = (item >= 0 && item < 20 && context < HELP_MAX_TOPICS) ? help_context[context] : 0;
    }
    if (!help_loaded) {
        font_sample();
        return;
    }

    // ESC walks back along the path the user took.  Each topic's record keeps the topic it was
    // reached from, but a path that comes round to a topic again would overwrite that record and
    // ESC would then swap between two topics for ever; so the path itself is kept here, and the
    // record's back link is what it was when the topic was shown last.
    constexpr int PATH_DEPTH = 256;
    static int path[PATH_DEPTH];   // topics shown before the current one, oldest first
    int depth = 0;
    int b = 0;
    while (t > 0 && t < help_topic_count) {
        show_topic(t, b);
        select_font(FONT_INTERFACE);
        if (mouse_present)
            show_pointer();
        int key_code = wait_key();
        if (mouse_present)
            hide_pointer();

        if (key_code == 0)
            break;
        if (key_code == 13)
            key_code = '1';
        if (key_code == 27) {
            t = b;
            --depth;
            b = depth > 0 ? path[depth - 1] : 0;
            if (depth < 0)
                depth = 0;
        } else if (key_code >= '1' && key_code <= '3') {
            if (depth == PATH_DEPTH) {   // a very long walk forgets its oldest steps
                std::memmove(path, path + 1, sizeof(int) * (PATH_DEPTH - 1));
                --depth;
            }
            path[depth++] = t;
            b = t;
            t = help_topics[t].links[key_code - '1'];
        } else if (key_code == 315) {
            break;
        }
    }
}

void show_help()
{
    open_window(HELP_WINDOW);
    help_viewer(current_menu, current_item);
    select_font(FONT_INTERFACE);
    close_window(HELP_WINDOW);
}

int check_help_state()
{
    if (!help_loaded)
        return help_topic_count == 0 && !help_titles && !help_text ? 0 : 1;
    if (help_topic_count < 1 || help_topic_count > HELP_MAX_TOPICS)
        return 2;
    if (!help_titles || !help_text)
        return 3;
    if (!help_tables_sound(help_topic_count, help_title_size, help_text_size))
        return 4;
    for (int c = help_topic_count; c < HELP_MAX_TOPICS; ++c)
        if (help_context[c] != 0)
            return 5;
    return 0;
}
