// Drawing layer: the fonts of nvrs.dat, the font index table, the palette and the colour table in
// every depth, the bevelled boxes, primitives that do nothing without a draw target, and the
// preview's runs of pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "model/defaults.h"
#include "platform/frame_image.h"
#include "support/headless.h"
#include "ui/draw.h"

namespace {

// Every size is measured through font_position, so the loop's i is a font index and not a place in
// the file. The limits are those of the layout at 640 pixels, where a cell is 8 by 16.
TEST(ResourceFonts, DatafileHoldsFifteenFontsSizedForTheirJobs)
{
    headless_start(640, 8);
    DATAFILE* data = load_datafile(data_path("nvrs.dat").c_str());
    ASSERT_NE(data, nullptr) << "build/data/nvrs.dat";
    int count = 0;
    // The datafile array carries no length; Allegro marks its end with an entry of type DAT_END.
    while (data[count].type != DAT_END)
        count++;
    EXPECT_EQ(count, 15);
    ASSERT_TRUE(resource_fonts_complete(data));
    auto font_at = [&](int index) { return static_cast<FONT*>(data[font_position(index)].dat); };
    for (int i = 0; i < 15; i++) {
        int h = text_height(font_at(i));
        EXPECT_GE(h, 8) << "font index " << i;
        EXPECT_LE(h, 40) << "font index " << i;
    }
    // value fields count 6 pixels a character, whatever the characters
    EXPECT_EQ(text_length(font_at(FONT_VALUE), "iiiiiiiiii"), 60);
    EXPECT_EQ(text_length(font_at(FONT_VALUE), "MMMMMMMMMM"), 60);
    // interface text sits 3 pixels down a 16-pixel cell; the longest item name fits its slot
    EXPECT_LE(text_height(font_at(FONT_INTERFACE)), 13);
    // The slot is 12 cells of 8 pixels less 4, so the name may take at most 92 pixels.
    EXPECT_LE(text_length(font_at(FONT_INTERFACE), "TRAVEL DISTANCE"), 12 * 8 - 4);
    EXPECT_LE(text_length(font_at(FONT_INTERFACE), "Tue Dec 22 13:50:56 2026"), 150) << "clock field";
    // menu bar entries: 7 cells + 6 pixels wide, text 2 pixels in
    EXPECT_LE(text_length(font_at(FONT_TITLE), "OPTIONS"), 7 * 8 + 6 - 4);
    EXPECT_LE(text_height(font_at(FONT_TITLE)), 16);
    // message boxes: the exit question fits window 3 (40 cells) after its 13-pixel margin
    EXPECT_LE(text_length(font_at(FONT_MESSAGE), "EXIT!! Save PROJECT file first???"), 40 * 8 - 26);
    EXPECT_LE(text_height(font_at(FONT_MESSAGE)), 16) << "lines are one cell apart";
    // This copy was loaded by the test itself, so it is released here, after the last font has
    // been measured.
    unload_datafile(data);
}

// The mapping must stay a permutation: 15 indexes onto 15 positions, so if each position is marked
// once through the loop, no two indexes share a font.
TEST(ResourceFonts, IndexesMapToTheirDatafilePositions)
{
    const int positions[15] = {12, 9, 13, 7, 10, 6, 14, 11, 8, 3, 4, 5, 2, 0, 1};
    bool used[15] = {};
    for (int i = 0; i < 15; i++) {
        EXPECT_EQ(font_position(i), positions[i]) << i;
        used[font_position(i)] = true;
    }
    for (bool u : used)
        EXPECT_TRUE(u) << "every position is reachable";
    // An index past the last falls back to position 1, the one index 14 has. A negative index
    // gives -1, which is no position, so callers have to test for it before indexing the datafile.
    EXPECT_EQ(font_position(15), 1);
    EXPECT_EQ(font_position(1000), 1);
    EXPECT_EQ(font_position(-1), -1);
}

TEST(ResourceFonts, SelectFontAndBuiltinFont)
{
    headless_start(640, 8);
    ASSERT_NE(resource_data, nullptr);
    select_font(FONT_MESSAGE);
    EXPECT_EQ(ui_font_index, FONT_MESSAGE);
    // The pointer is kept so that the return from the built-in font can be checked against it
    // further down.
    FONT* message = current_font();
    EXPECT_EQ(message, static_cast<FONT*>(resource_data[6].dat));
    select_font(-3);
    EXPECT_EQ(ui_font_index, FONT_MESSAGE) << "a negative index does nothing";
    // The built-in font only overrides the selection: after the call with 2, the font chosen
    // earlier comes back without another select_font.
    use_builtin_font(1);
    EXPECT_EQ(current_font(), default_font);
    use_builtin_font(2);
    EXPECT_EQ(current_font(), message) << "above 1: the selected datafile font again";
    select_font(99);
    EXPECT_EQ(current_font(), static_cast<FONT*>(resource_data[1].dat));
}

// Channels are on Allegro's 6-bit palette scale, 0 to 63.
struct PaletteCase {
    int entry;
    int r, g, b;
};

// ui_palette_rgb must follow ui_palette at four times its value, so full intensity 63 becomes 252
// and not 255.
TEST(Palette, EntriesFollowTheirRamps)
{
    headless_start(640, 8);
    // The samples sit mostly at the ends of ramps and just beyond them, where an off-by-one shows.
    // Entries 16, 20 and 31, for instance, fit 3 + 4 * (entry - 16), giving 3, 19 and 63.
    const PaletteCase cases[] = {
        {0, 0, 0, 0},      {1, 0, 0, 30},     {7, 33, 33, 33},   {8, 43, 43, 43},
        {10, 63, 0, 0},    {14, 63, 63, 0},   {15, 63, 63, 63},  {16, 3, 3, 3},
        {20, 19, 19, 19},  {31, 63, 63, 63},  {32, 4, 4, 4},     {70, 18, 32, 46},
        {156, 60, 60, 60}, {157, 0, 0, 0},    {158, 1, 1, 1},    {189, 63, 63, 63},
        {190, 53, 33, 3},  {219, 24, 62, 32}, {220, 53, 3, 27},  {250, 23, 33, 57},
        {254, 19, 37, 61}, {255, 63, 63, 63},
    };
    for (const PaletteCase& c : cases) {
        EXPECT_EQ(ui_palette[c.entry].r, c.r) << c.entry;
        EXPECT_EQ(ui_palette[c.entry].g, c.g) << c.entry;
        EXPECT_EQ(ui_palette[c.entry].b, c.b) << c.entry;
        EXPECT_EQ(ui_palette_rgb[c.entry][0], 4 * c.r) << c.entry;
        EXPECT_EQ(ui_palette_rgb[c.entry][2], 4 * c.b) << c.entry;
    }
}

TEST(ColourTable, EveryDepthShowsThePaletteColours)
{
    // The colour table is specific to a depth, so headless_start runs again for each one before
    // the table is used.
    for (int depth : {8, 15, 16, 24}) {
        headless_start(640, depth);
        BITMAP* s = headless_screen();
        for (int i : {0, 1, 8, 10, 14, 30, 70, 200, 250, 255}) {
            fill_rect(0, 0, 3, 3, colour_table[i]);
            int v = getpixel(s, 1, 1);
            // With 8 bits a pixel is itself a palette index, so the table must map each entry to
            // itself and there are no channels to compare.
            if (depth == 8) {
                EXPECT_EQ(v, i);
                continue;
            }
            EXPECT_EQ(v, makecol_depth(depth, ui_palette[i].r * 4, ui_palette[i].g * 4,
                                       ui_palette[i].b * 4))
                << "depth " << depth << " entry " << i;
            // within the channel precision of the depth
            int tolerance = depth == 24 ? 0 : 8;
            // With 5-bit channels the low bits are lost. Entry 70 has red 18 * 4 = 72, which is
            // stored as 9 and read back as 74, within the tolerance of 8.
            EXPECT_NEAR(getr_depth(depth, v), ui_palette[i].r * 4, tolerance);
            EXPECT_NEAR(getg_depth(depth, v), ui_palette[i].g * 4, tolerance);
            EXPECT_NEAR(getb_depth(depth, v), ui_palette[i].b * 4, tolerance);
        }
        // Allegro treats index 0 as transparent in 8 bits and bright magenta as transparent in the
        // deeper modes, so the mask entry does not follow the palette.
        if (depth == 8)
            EXPECT_EQ(colour_table[MASK_COLOUR], 0);
        else
            EXPECT_EQ(colour_table[MASK_COLOUR], makecol_depth(depth, 255, 0, 255)) << depth;
    }
}

// Boxes are given as x, y, width and height, so the one at 10, 20 sized 30 by 12 has its last
// column at 39 and its last row at 31.
TEST(Primitives, BevelledBoxesHaveTheirEdgesWhereTheyBelong)
{
    headless_start(640, 16);
    BITMAP* s = headless_screen();
    auto at = [&](int x, int y) { return getpixel(s, x, y); };
    // Light edge, dark edge and face, in that order, read after headless_start because the values
    // depend on the depth.
    const int P[3] = {colour_table[15], colour_table[7], colour_table[30]};
    raised_box(10, 20, 30, 12);
    EXPECT_EQ(at(10, 20), P[0]);
    EXPECT_EQ(at(39, 20), P[0]) << "top line runs to the right end";
    EXPECT_EQ(at(10, 30), P[0]);
    EXPECT_EQ(at(11, 31), P[1]) << "bottom line starts one pixel in";
    EXPECT_EQ(at(10, 31), 0) << "the bottom left corner belongs to neither edge";
    EXPECT_EQ(at(39, 31), P[1]);
    EXPECT_EQ(at(39, 21), P[1]);
    EXPECT_EQ(at(20, 25), P[2]);
    EXPECT_EQ(at(40, 25), 0) << "nothing outside";

    // A pressed box swaps the light and dark edges of a raised one and keeps the same face.
    pressed_box(100, 20, 30, 12);
    EXPECT_EQ(at(100, 20), P[1]);
    EXPECT_EQ(at(129, 31), P[0]);
    EXPECT_EQ(at(110, 25), P[2]);

    // Here the bottom line runs the full width: the lower left pixel is light, where a raised box
    // leaves it untouched. The fill is also a different colour, entry 18.
    sunken_field(200, 20, 30, 12);
    EXPECT_EQ(at(200, 20), colour_table[7]);
    EXPECT_EQ(at(229, 20), colour_table[7]);
    EXPECT_EQ(at(200, 31), colour_table[15]);
    EXPECT_EQ(at(229, 31), colour_table[15]);
    EXPECT_EQ(at(210, 25), colour_table[18]);
}

TEST(Primitives, TextEndsAtALineFeed)
{
    // Messages such as "Maximum Frame size: %d x %d\n" end in a line feed; the box must show the
    // text alone, not a glyph for the control character.
    headless_start(640, 8);
    BITMAP* s = headless_screen();
    clear_to_color(s, 0);
    draw_text(10, 10, 15, "640 x 480");
    // The first rendering is saved in a memory bitmap, because the second is drawn at the same
    // place on the same screen.
    BITMAP* plain = create_bitmap(s->w, s->h);
    blit(s, plain, 0, 0, 0, 0, s->w, s->h);
    clear_to_color(s, 0);
    draw_text(10, 10, 15, "640 x 480\n");
    // Counting the differences gives one result for the whole area instead of a failure for each
    // pixel.
    int differing = 0;
    for (int y = 0; y < 40; y++)
        for (int x = 0; x < 200; x++)
            differing += getpixel(s, x, y) != getpixel(plain, x, y);
    destroy_bitmap(plain);
    EXPECT_EQ(differing, 0);
}

TEST(Primitives, NothingIsDrawnWithoutATarget)
{
    headless_start(640, 8);
    BITMAP* s = headless_screen();
    // The pointer s was taken beforehand, so the screen can still be inspected and made the target
    // again after the calls.
    set_draw_target(nullptr);
    draw_text(10, 10, 15, "text");
    fill_rect(0, 0, 639, 479, 15);
    plot_pixel(5, 5, 15);
    raised_box(0, 0, 100, 100);
    pressed_box(0, 0, 100, 100);
    sunken_field(0, 0, 100, 100);
    reset_palette();
    // The target is global state, so it is put back before the pixels are checked.
    set_draw_target(s);
    for (int y = 0; y < 120; y += 3)
        for (int x = 0; x < 120; x += 3)
            ASSERT_EQ(getpixel(s, x, y), 0);
}

TEST(CellSize, FollowsTheScreenWidth)
{
    // The widths fit the screen width divided by 80 and rounded down: 1024 / 80 gives 12, leaving
    // 64 pixels over. The height is twice the width.
    const int cases[3][3] = {{640, 8, 16}, {800, 10, 20}, {1024, 12, 24}};
    for (const auto& c : cases) {
        headless_start(c[0], 8);
        EXPECT_EQ(cell_width, c[1]);
        EXPECT_EQ(cell_height, c[2]);
    }
    // The loop leaves the cell size of the 1024 screen behind, so the size for 640 is set again
    // before the row positions are worked out.
    headless_start(640, 8);
    EXPECT_EQ(28 * cell_height, 448) << "function-key row at 640x480";
    EXPECT_EQ(29 * cell_height, 464) << "item help line";
}

}  // namespace

// A run of preview pixels lands as the same pixels plotted one by one would: at every depth, with
// runs long and short, past the screen's edges and under a clip rectangle.
TEST(PreviewSinkRuns, RunsLandAsThePixelsPlottedOneByOne)
{
    for (int depth : {8, 16, 24, 32}) {
        SCOPED_TRACE(depth);
        headless_start(640, depth);
        ASSERT_NE(preview_sink, nullptr);
        BITMAP* target = headless_screen();
        // The reference bitmap has the same depth as the screen, so raw pixel values can be
        // compared without conversion.
        BITMAP* by_pixel = create_bitmap_ex(depth, target->w, target->h);
        ASSERT_NE(by_pixel, nullptr);
        // Between them the runs start left of the screen, above it and inside it, and some end
        // past column 639. Under the clip, the run at row 300 lies on the last visible row and is
        // cut from 650 pixels to columns 50 through 400.
        const struct {
            int x, y, n;
        } runs[] = {{10, 5, 1}, {10, 6, 3}, {0, 7, 4}, {600, 8, 80}, {-20, 9, 50}, {5, -1, 10},
                    {5, 479, 700}, {100, 200, 300}, {-5, 300, 650}};
        for (int clipped = 0; clipped < 2; ++clipped) {
            clear_to_color(target, 0);
            clear_to_color(by_pixel, 0);
            set_clip_rect(target, clipped ? 50 : 0, clipped ? 50 : 0, clipped ? 400 : target->w - 1,
                          clipped ? 300 : target->h - 1);
            // Allegro stores the right and bottom clip limits as exclusive but set_clip_rect takes
            // inclusive ones, hence the minus one; without it the two bitmaps would be clipped
            // differently.
            set_clip_rect(by_pixel, target->cl, target->ct, target->cr - 1, target->cb - 1);
            for (const auto& r : runs) {
                std::vector<int> colours;
                // The colours change along the run and with its position, so a run that is
                // shifted, or clipped without skipping its hidden first colours, does not match.
                for (int i = 0; i < r.n; ++i)
                    colours.push_back(makecol((i * 37) & 255, (r.y + i) & 255, (r.x * 3 + i) & 255));
                preview_sink->plot_run(r.x, r.y, colours.data(), r.n);
                for (int i = 0; i < r.n; ++i)
                    putpixel(by_pixel, r.x + i, r.y, colours[static_cast<size_t>(i)]);
            }
            // The clip rectangle stays with the bitmap, so it is opened up again before the next
            // pass clears and draws.
            set_clip_rect(target, 0, 0, target->w - 1, target->h - 1);
            int differing = 0;
            for (int y = 0; y < target->h; ++y)
                for (int x = 0; x < target->w; ++x)
                    differing += getpixel(target, x, y) != getpixel(by_pixel, x, y);
            EXPECT_EQ(differing, 0) << (clipped ? "clipped" : "whole screen");
        }
        destroy_bitmap(by_pixel);
    }
}
