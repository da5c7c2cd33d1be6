// help.h -- the on-line help viewer and the layout of the help file "novanim.hlp".
//
// The help file, little-endian, in this order: topic count N (int32, at most 220), title block
// size H (int32), text block size L (int32), N context entries (int16: the topic of menu x 20 +
// item slot), N topic records of 16 bytes, the title block (NUL-terminated titles) and the text
// block (NUL-terminated lines, every non-zero byte stored minus HELP_TEXT_OFFSET).  The help
// compiler (tools/make_help) writes it with the constants below; this header is its only link to
// the program, so it includes nothing but <cstdint>.
#pragma once

#include <cstdint>

constexpr int HELP_MAX_TOPICS = 220;      // topic records and context entries the viewer holds
constexpr int HELP_HEADER_BYTES = 12;     // N, H and L
constexpr int HELP_CONTEXT_BYTES = 2;     // one int16 per context entry
constexpr int HELP_TOPIC_BYTES = 16;      // one topic record as stored
constexpr int HELP_LINKS = 3;             // links per topic (keys 1, 2, 3)

// Every non-zero byte of the text block is stored as (character - HELP_TEXT_OFFSET) mod 256.
// The offset lies above 7-bit ASCII, so no help character (32..126) is ever stored as a NUL.
constexpr int HELP_TEXT_OFFSET = 0xA7;

// Page geometry shared with the compiler.  The help window is 58 cells wide; at 640x480 (8x16
// cells, the smallest page) the text runs from 4 pixels inside the window's left edge, so a line
// may take 58 x 8 - 8 = 456 pixels.  Lines are 12 pixels apart from 20 pixels below the window's
// top, and the link buttons sit at screen row 22, 14 rows below the window's top: 16 lines fit
// above them at 640x480, and more at the larger sizes.
constexpr int HELP_LINE_PIXELS = 456;     // widest line at 640x480, pixels
constexpr int HELP_LINE_CHARS = 56;       // widest line the compiler accepts, characters
constexpr int HELP_PAGE_LINES = 16;       // most lines a topic may have
constexpr int HELP_TITLE_CHARS = 30;      // longest title the compiler accepts
constexpr int HELP_LINE_PITCH = 12;       // pixels from one text line to the next, every screen size

// Help window and link slots (window 2: column 10, row 8, 58 x 16 cells; slots 52-54 on row 22).
constexpr int HELP_WINDOW = 2;
constexpr int HELP_LINK_SLOT = 52;        // slots 52, 53, 54: link buttons 1, 2, 3
constexpr int HELP_LINK_CELLS = 12;       // width of a link slot in cells

// One topic record, as stored.
struct HelpTopic {
    int16_t title;               // offset of the title in help_titles; from the file
    int16_t line_count;          // text lines of the topic, 0 = show topic 0's page; from the file
    int32_t text;                // offset of the first line in help_text; from the file
    int16_t links[HELP_LINKS];   // linked topic numbers, 0 = none; from the file
    int16_t back;                // topic this one was reached from; written by show_topic
};

extern bool& help_loaded;                         // true only when the whole file was read and checked
extern int& help_topic_count;                     // N of the loaded file; set by load_help
extern int& help_title_size;                      // H of the loaded file; set by load_help
extern int& help_text_size;                       // L of the loaded file; set by load_help
extern int16_t (&help_context)[HELP_MAX_TOPICS];    // topic per context menu x 20 + slot; 0 = none
extern HelpTopic (&help_topics)[HELP_MAX_TOPICS];   // topic records, topic 0 first; set by load_help
extern char*& help_titles;                        // title block, H + 16 bytes; set by load_help
extern char*& help_text;                          // text block, L + 16 bytes, unscrambled
extern int& help_empty_slots;                     // empty link positions of the topic being drawn
extern int& help_topic_shown;                     // topic drawn last by show_topic, 0 = none yet

void load_help();
void show_help();
void help_viewer(int menu, int item);
void show_topic(int topic, int back);
void draw_link_button(int link, int position);


// Checks the invariants of the loaded help (every offset, line, link and context entry inside its
// block or table, nothing beyond N); 0 when all hold, else the number of the first broken rule.
int check_help_state();
