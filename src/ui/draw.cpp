// draw.cpp -- the only owner of the interface palette, the colour table and the current font;
// every interface primitive draws through here onto draw_target, and so do the renderers'
// preview and the F10 screen copy.
#include "draw.h"

#include <algorithm>
#include <cstring>

#include "model/defaults.h"
#include "platform/frame_image.h"
#include "platform/pack_writer.h"
#include "platform/whole_file.h"


static FONT* active_font = nullptr;     // the font text is drawn in; null = the built-in font
static FONT* selected_font = nullptr;   // the datafile font select_font chose last

const ListFont list_font_table[LIST_FONT_COUNT] = {
    {"Tiny", 9, 0},     {"default", 4, 0}, {"Large", 11, 0}, {"Microscopic", 0, 0},
    {"Bigger", 7, 0},   {"Readable", 1, 0}, {"Better", 5, 0}, {"Bolder", 8, 0},
};
static_assert(sizeof list_font_table / sizeof list_font_table[0] == LIST_FONT_COUNT);

// Datafile position of each font index 0..14 (indexes above 14 share the last entry).
static const int font_positions[RESOURCE_FONT_COUNT] = {12, 9, 13, 7, 10, 6, 14, 11, 8, 3, 4, 5, 2, 0, 1};
static_assert(sizeof font_positions / sizeof font_positions[0] == RESOURCE_FONT_COUNT);

// The sixteen named colours at the start of the palette (components 0..63).
static const uint8_t base_colours[16][3] = {
    {0, 0, 0},    {0, 0, 30},   {30, 0, 0},   {0, 30, 0},   {0, 30, 30},  {33, 0, 33},
    {33, 33, 0},  {33, 33, 33}, {43, 43, 43}, {0, 0, 63},   {63, 0, 0},   {0, 63, 63},
    {0, 63, 0},   {63, 0, 63},  {63, 63, 0},  {63, 63, 63},
};
static_assert(sizeof base_colours / sizeof base_colours[0] == 16);

// Levels of the 5x5x5 colour cube at entries 32..156.
static const uint8_t cube_levels[5] = {4, 18, 32, 46, 60};
static_assert(sizeof cube_levels == 5);

int font_position(int font_index)
{
    if (font_index < 0)
        return -1;
    if (font_index >= RESOURCE_FONT_COUNT)
        font_index = RESOURCE_FONT_COUNT - 1;
    return font_positions[font_index];
}

bool resource_fonts_complete(const DATAFILE* data)
{
    if (!data)
        return false;
    for (int i = 0; i < RESOURCE_FONT_COUNT; i++) {
        if (data[i].type == DAT_END || data[i].type != DAT_FONT || !data[i].dat)
            return false;
    }
    return true;
}

// A run of pixels goes to the screen as one copy from a row of the screen's own depth: the same
// colour values land where the plots would have put them (both clip alike), with one update of
// the screen instead of one a pixel.
static void preview_plot_run(int x, int y, const int* colours, int n)
{
    static BITMAP* row = nullptr;   // one row of the target's depth, as wide as the widest run
    constexpr int SHORT_RUN = 4;    // runs shorter than this are plotted pixel by pixel
    if (!draw_target || n <= 0)
        return;
    const int depth = bitmap_color_depth(draw_target);
    if (row && (bitmap_color_depth(row) != depth || row->w < n)) {
        destroy_bitmap(row);
        row = nullptr;
    }
    if (!row && n >= SHORT_RUN)
        row = create_bitmap_ex(depth, std::max(n, draw_target->w), 1);
    if (!row || n < SHORT_RUN) {
        for (int i = 0; i < n; ++i)
            putpixel(draw_target, x + i, y, colours[i]);
        return;
    }
    for (int i = 0; i < n; ++i)
        putpixel(row, i, 0, colours[i]);
    blit(row, draw_target, 0, 0, x, y, n, 1);
}

static void preview_clear()
{
    clear_to_color(draw_target, 0);
}

// The renderers' preview goes where the interface draws.
static PreviewSink screen_preview = {plot_pixel, preview_plot_run, preview_clear, draw_text, 0, 0};

// Whenever the target changes: its size, and the renderers' preview sink (none without a target).
static void set_target_size()
{
    screen_w = draw_target ? draw_target->w : 0;
    screen_h = draw_target ? draw_target->h : 0;
    screen_preview.width = screen_w;
    screen_preview.height = screen_h;
    preview_sink = draw_target ? &screen_preview : nullptr;
}

void set_cell_size(int width)
{
    cell_width = 8;
    cell_height = 16;
    if (width > 700) {
        cell_width = 10;
        cell_height = 20;
    }
    if (width > 1000) {
        cell_width = 12;
        cell_height = 24;
    }
    draw_target = screen;
    set_target_size();
}

void set_draw_target(BITMAP* target)
{
    draw_target = target;
    set_target_size();
}

static void set_entry(int i, int r, int g, int b)
{
    ui_palette[i].r = static_cast<unsigned char>(r);
    ui_palette[i].g = static_cast<unsigned char>(g);
    ui_palette[i].b = static_cast<unsigned char>(b);
}

static void copy_palette_rgb()
{
    for (int i = 0; i < PALETTE_SIZE; i++) {
        ui_palette_rgb[i][0] = static_cast<uint8_t>(ui_palette[i].r * 4);
        ui_palette_rgb[i][1] = static_cast<uint8_t>(ui_palette[i].g * 4);
        ui_palette_rgb[i][2] = static_cast<uint8_t>(ui_palette[i].b * 4);
    }
}

void init_palette()
{
    for (int i = 0; i < 16; i++)
        set_entry(i, base_colours[i][0], base_colours[i][1], base_colours[i][2]);
    for (int k = 0; k < 16; k++)            // grey ramp 3, 7, ..., 63
        set_entry(16 + k, 4 * k + 3, 4 * k + 3, 4 * k + 3);
    for (int a = 0; a < 5; a++)             // colour cube: red a, green b, blue c
        for (int b = 0; b < 5; b++)
            for (int c = 0; c < 5; c++)
                set_entry(32 + 25 * a + 5 * b + c, cube_levels[a], cube_levels[b], cube_levels[c]);
    // entry 157 stays as it was (black from the start)
    for (int k = 0; k < 32; k++)            // fine grey ramp 1, 3, ..., 63
        set_entry(158 + k, 2 * k + 1, 2 * k + 1, 2 * k + 1);
    for (int k = 0; k < 30; k++)            // brown to green
        set_entry(190 + k, 53 - k, 33 + k, 3 + k);
    for (int k = 0; k < 35; k++)            // purple to blue
        set_entry(220 + k, 53 - k, 3 + k, 27 + k);
    set_entry(255, 63, 63, 63);
    for (int i = 0; i < PALETTE_SIZE; i++)
        colour_table[i] = i;
    colour_table[MASK_COLOUR] = 0;
    copy_palette_rgb();
    set_palette(ui_palette);
}

void build_colour_table()
{
    for (int i = 0; i < PALETTE_SIZE; i++)
        colour_table[i] = makecol(ui_palette[i].r * 4, ui_palette[i].g * 4, ui_palette[i].b * 4);
    colour_table[MASK_COLOUR] = makecol(255, 0, 255);
}

void reset_palette()
{
    init_palette();
    int depth = draw_target ? bitmap_color_depth(draw_target) : get_color_depth();
    if (depth > 8)
        build_colour_table();
}

void select_font(int font_index)
{
    if (font_index < 0)
        return;
    ui_font_index = font_index;
    selected_font = nullptr;
    if (resource_fonts_complete(resource_data))
        selected_font = static_cast<FONT*>(resource_data[font_position(font_index)].dat);
    active_font = selected_font;
}

void use_builtin_font(int n)
{
    active_font = n <= 1 ? nullptr : selected_font;
}

FONT* current_font()
{
    if (active_font)
        return active_font;
    return default_font ? default_font : font;
}

void draw_text(int x, int y, int colour, const char* text)
{
    if (!draw_target || !text || !*text)
        return;
    // Several messages end in a line feed (they were written for a console); the text ends there
    // rather than showing the control character as a glyph.
    const char* end = std::strchr(text, '\n');
    if (end) {
        char line[256];
        size_t n = std::min<size_t>(static_cast<size_t>(end - text), sizeof line - 1);
        std::memcpy(line, text, n);
        line[n] = '\0';
        textout_ex(draw_target, current_font(), line, x, y, colour, -1);
        return;
    }
    textout_ex(draw_target, current_font(), text, x, y, colour, -1);
}

static FONT* datafile_font(int font_index)
{
    if (font_index < 0 || !resource_fonts_complete(resource_data))
        return current_font();
    return static_cast<FONT*>(resource_data[font_position(font_index)].dat);
}

void draw_text_in_font(int font_index, int x, int y, int colour, const char* text)
{
    FONT* const kept = active_font;
    active_font = datafile_font(font_index);
    draw_text(x, y, colour, text);
    active_font = kept;
}

int current_text_height()
{
    return text_height(current_font());
}

int font_text_height(int font_index)
{
    return text_height(datafile_font(font_index));
}

void fill_rect(int x1, int y1, int x2, int y2, int colour)
{
    if (!draw_target)
        return;
    rectfill(draw_target, x1, y1, x2, y2, colour);
}

void plot_pixel(int x, int y, int colour)
{
    if (!draw_target)
        return;
    putpixel(draw_target, x, y, colour);
}

// A bevelled box: face in P30, top and left edges in `top_left`, bottom and right in `bottom_right`.
static void bevel_box(int x, int y, int w, int h, int top_left, int bottom_right)
{
    if (!draw_target || w <= 0 || h <= 0)
        return;
    rectfill(draw_target, x + 1, y + 1, x + w - 2, y + h - 2, colour_table[P_BOX_FACE]);
    rectfill(draw_target, x, y, x + w - 1, y, colour_table[top_left]);
    rectfill(draw_target, x, y + 1, x, y + h - 2, colour_table[top_left]);
    rectfill(draw_target, x + 1, y + h - 1, x + w - 1, y + h - 1, colour_table[bottom_right]);
    rectfill(draw_target, x + w - 1, y + 1, x + w - 1, y + h - 1, colour_table[bottom_right]);
}

void raised_box(int x, int y, int w, int h)
{
    bevel_box(x, y, w, h, P_BEVEL_LIGHT, P_BEVEL_DARK);
}

void pressed_box(int x, int y, int w, int h)
{
    bevel_box(x, y, w, h, P_BEVEL_DARK, P_BEVEL_LIGHT);
}

void sunken_field(int x, int y, int w, int h)
{
    if (!draw_target || w <= 0 || h <= 0)
        return;
    rectfill(draw_target, x, y, x + w - 1, y + h - 1, colour_table[P_VALUE_FIELD]);
    rectfill(draw_target, x, y, x + w - 1, y, colour_table[P_BEVEL_DARK]);
    rectfill(draw_target, x, y + 1, x, y + h - 2, colour_table[P_BEVEL_DARK]);
    rectfill(draw_target, x, y + h - 1, x + w - 1, y + h - 1, colour_table[P_BEVEL_LIGHT]);
    rectfill(draw_target, x + w - 1, y + 1, x + w - 1, y + h - 2, colour_table[P_BEVEL_LIGHT]);
}

// The F10 copy of the screen, a PCX picture in the working folder.
static const char* const SCREEN_COPY_FILE = "NVNMVIEW.PCX";

int save_screen_copy()
{
    // Without a screen (a headless run) there is nothing to copy.
    if (!draw_target)
        return -1;
    PALETTE pal;
    get_palette(pal);
    BITMAP* view = create_sub_bitmap(draw_target, 0, 0, draw_target->w, draw_target->h);
    if (!view)
        return -1;
    // The copy is the library's PCX, written whole or not at all: a full disk keeps the earlier
    // copy instead of leaving an empty file in its place.
    const int result = write_whole_file(SCREEN_COPY_FILE, [view, &pal](const char* temp) {
        return write_through_pack(temp, [view, &pal](PACKFILE* f) { return save_pcx_pf(f, view, pal); });
    });
    destroy_bitmap(view);
    return result;
}
