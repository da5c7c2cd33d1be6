// ui_list_panel_test.cpp -- paging, picking and marks of the five lists, the notes file, the
// picture-file rescan and the colour grid.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

#include "model/mapfile.h"
#include "model/objects.h"
#include "model/params.h"
#include "support/headless.h"
#include "ui/draw.h"
#include "ui/input.h"
#include "ui/list_panel.h"
#include "ui/menu.h"
#include "ui/msgbox.h"
#include "ui/windows.h"

namespace {

enum : int { F9 = 323, HOME = 327, PGUP = 329, END = 335, PGDN = 337 };

// First line of each error box raised since SetUp cleared the list, in the order they came.
std::vector<std::string> error_texts;
// Stands in for the drawn message box through message_box_hook, so a test never waits for a key.
// It answers 89, the ASCII code of 'Y', to whatever the box asks.
int record_box(int kind, int n, const char* const* lines)
{
    if (kind == BOX_ERROR && n > 0)
        error_texts.emplace_back(lines[0]);
    return 89;
}

// Panel state lives in globals that outlast a test, so SetUp puts back the lists, page positions
// and picks. TearDown then runs the panel's own state check after each test, even one that stopped
// at a failed ASSERT.
class ListPanel : public ::testing::Test {
protected:
    int rows = 0;   // entry rows per page in the list font

    void SetUp() override
    {
        headless_start(640, 8);
        setup_windows();
        enter_temp_dir();
        error_texts.clear();
        message_box_hook = record_box;
        for (int& f : first_row)
            f = 0;
        project_file_count = image_file_count = 0;
        picked_project = picked_image = 0;
        current_menu = -1;
        params.int_params[I_LIST_FONT] = 1;
        // Key 0 draws the panel without paging or picking, and the row count is read after that
        // draw. The tests build their list lengths from this count instead of a fixed number.
        list_panel(LIST_PROJECTS, 0);
        rows = list_rows_per_page();
    }
    void TearDown() override
    {
        // The hook is global, so it must be put back or later tests in this process would go on
        // using record_box.
        message_box_hook = draw_message_box;
        EXPECT_EQ(check_list_panel_state(), 0);
    }

    // Fills the list in memory only; no files are made. The caller must keep n within the array.
    static void fill_projects(int n)
    {
        project_file_count = n;
        for (int i = 0; i < n; ++i)
            snprintf(project_files[i], FILE_NAME_BYTES, "P%02d.CFG", i);
    }
};

TEST_F(ListPanel, ListFontOutsideTheTableFallsBackToTheDefault)
{
    EXPECT_GE(rows, 1);
    EXPECT_LE(rows, PANEL_MAX_ROWS);
    // An index far past the table and then a negative one must both give the row count that SetUp
    // measured with font 1.
    params.int_params[I_LIST_FONT] = 1000000000;
    list_panel(LIST_PROJECTS, 0);
    EXPECT_EQ(list_rows_per_page(), rows);
    params.int_params[I_LIST_FONT] = -3;
    list_panel(LIST_PROJECTS, 0);
    EXPECT_EQ(list_rows_per_page(), rows);
}

TEST_F(ListPanel, PagingAtTheEndsOfTheList)
{
    // The longest list below has rows + 1 entries, which must fit the file list.
    ASSERT_LE(rows, FILE_LIST_ENTRIES - 1);
    struct Case {
        const char* what;
        int entries;
        // first and expected_first are entry indexes of the top row, not page numbers. With 20
        // rows and 21 entries, the second page starts at 20.
        int first;
        int key;
        int expected_first;
        const char* page;
    };
    const std::vector<Case> cases = {
        {"one full page: End stays on it", rows, 0, END, 0, "Page 1/1"},
        {"one more than a page: End goes to the last", rows + 1, 0, END, rows, "Page 2/2"},
        {"PgUp on the first page goes to the last", rows + 1, 0, PGUP, rows, "Page 2/2"},
        {"PgDn on the last page goes to the first", rows + 1, rows, PGDN, 0, "Page 1/2"},
        {"PgDn from the first page", rows + 1, 0, PGDN, rows, "Page 2/2"},
        {"Home from the last page", rows + 1, rows, HOME, 0, "Page 1/2"},
        {"a list that shrank starts over", 3, rows, 0, 0, "Page 1/1"},
        {"an empty list", 0, 0, END, 0, "(0 on file) Page 1/1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fill_projects(c.entries);
        // Set again for each case, so no case depends on where the one before it left the page.
        first_row[LIST_PROJECTS] = c.first;
        // Paging keys return 0; 1 is kept for a pick.
        EXPECT_EQ(list_panel(LIST_PROJECTS, c.key), 0);
        EXPECT_EQ(first_row[LIST_PROJECTS], c.expected_first);
        EXPECT_NE(strstr(panel_lines[0], c.page), nullptr) << panel_lines[0];
    }
    // An empty list picks nothing and shows no entry row.
    fill_projects(0);
    // A known name beforehand shows that 'a' on an empty list leaves the parameter alone.
    strcpy(params.string_params[S_PROJECT_NAME], "NOVANIM");
    EXPECT_EQ(list_panel(LIST_PROJECTS, 'a'), 0);
    EXPECT_STREQ(params.string_params[S_PROJECT_NAME], "NOVANIM");
    EXPECT_EQ(panel_lines[2][0], '\0');
    EXPECT_EQ(list_row_keys[0], -1);
}

TEST_F(ListPanel, PickingAProjectSetsTheName)
{
    fill_projects(3);
    strcpy(project_files[1], "DEMO.CFG");
    // A letter counts from the top row of the page: 'b' is offset 1, so entry 0 + 1 is picked.
    EXPECT_EQ(list_panel(LIST_PROJECTS, 'b'), 1);
    EXPECT_STREQ(params.string_params[S_PROJECT_NAME], "DEMO.CFG");
    EXPECT_EQ(picked_project, 1);
    EXPECT_STREQ(panel_lines[0], "PROJECT Config. Files (3 on file) Page 1/1 ");
    EXPECT_STREQ(panel_lines[1], "Filename");
    EXPECT_STREQ(panel_lines[3], "1   DEMO.CFG");
    EXPECT_EQ(panel_lines[3][78], 'A');
    EXPECT_EQ(panel_lines[2][78], 0);
    // Row keys for the pointer: one letter per row shown.
    EXPECT_EQ(list_row_keys[0], 'a');
    EXPECT_EQ(list_row_keys[2], 'c');
    // -1 follows the last row in use, here after three entries.
    EXPECT_EQ(list_row_keys[3], -1);
    EXPECT_GT(list_top, 4 * cell_height);
    EXPECT_GT(list_row_height, 4);
    // A letter beyond the rows shown picks nothing.
    EXPECT_EQ(list_panel(LIST_PROJECTS, 'd'), 0);
    EXPECT_EQ(picked_project, 1);
}

TEST_F(ListPanel, PlanetListSecondPageThirdRow)
{
    // Two full pages, or as many as the map table holds. The assertion after it makes sure the
    // third row of page two exists.
    planet_map_count = 2 * rows < MAP_ENTRIES_MAX ? 2 * rows : MAP_ENTRIES_MAX;
    ASSERT_GT(planet_map_count, rows + 2);
    first_row[LIST_PLANETS] = rows;
    params.int_params[I_PLANET_NUMBER] = 0;
    EXPECT_EQ(list_panel(LIST_PLANETS, 'c'), 1);
    EXPECT_EQ(params.int_params[I_PLANET_NUMBER], rows + 2);
    EXPECT_EQ(panel_lines[4][78], 'A');
    // The test sets only the map count and not the entries, so either letter is accepted in column
    // 79.
    EXPECT_EQ(panel_lines[4][79] == 'F' || panel_lines[4][79] == 'H', true);
    char expected[32];
    // The number is padded on the right to three places, so 22 gives "22 :  ". Only this prefix is
    // compared, as the rest depends on the map entry.
    snprintf(expected, sizeof expected, "%-3d:  ", rows + 2);
    EXPECT_EQ(strncmp(panel_lines[4], expected, strlen(expected)), 0) << panel_lines[4];
    // SetUp does not reset this count, so the test does it itself.
    planet_map_count = 0;
}

TEST_F(ListPanel, ObjectListShowsEmptyRowsThatPickNothing)
{
    for (int i = 0; i < 3; ++i)
        insert_object(MENU_COMET);
    ASSERT_EQ(objects.object_count, 3);
    objects.current_object = 1;
    EXPECT_EQ(list_panel(LIST_OBJECTS, 0), 0);
    EXPECT_STREQ(panel_lines[0], "Project OBJECT List (3 defined) Page 1/1 ");
    EXPECT_STREQ(panel_lines[1], "Object Name");
    EXPECT_EQ(panel_lines[3][78], 'A');
    for (int row = 3; row < rows; ++row) {
        char expected[32];
        snprintf(expected, sizeof expected, "%-3d empty", row + 1);
        EXPECT_STREQ(panel_lines[2 + row], expected);
    }
    // 'd' is the first empty row after the three objects, so the current object must stay.
    EXPECT_EQ(list_panel(LIST_OBJECTS, 'd'), 0);
    EXPECT_EQ(objects.current_object, 1);
    EXPECT_EQ(list_panel(LIST_OBJECTS, 'c'), 1);
    EXPECT_EQ(objects.current_object, 2);
    // A negative current row marks the first row.
    objects.current_object = -4;
    list_panel(LIST_OBJECTS, 0);
    EXPECT_EQ(panel_lines[2][78], 'A');
}

// Reads in binary so that "\r\n" arrives unchanged. A file that cannot be opened gives an empty
// string.
std::string read_file(const char* name)
{
    std::ifstream in(name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(ListPanel, F9AppendsThePageToNotes)
{
    fill_projects(2);
    // F9 twice, so that a file overwritten instead of appended to would hold one page and fail the
    // compare.
    list_panel(LIST_PROJECTS, F9);
    list_panel(LIST_PROJECTS, F9);
    const std::string page = std::string("\r\n") + title_text + "\r\n" +
                             "PROJECT Config. Files (2 on file) Page 1/1 \r\n" + "Filename\r\n" +
                             "0   P00.CFG\r\n" + "1   P01.CFG\r\n" + "\r\n\r\n";
    EXPECT_EQ(read_file("notes.txt"), page + page);
    // With an empty title the page compare would prove nothing about the title line.
    EXPECT_GT(strlen(title_text), 0u);

    // A notes file that cannot be opened is reported and nothing else changes.
    std::filesystem::remove("notes.txt");
    // A folder of the same name makes opening the file for writing fail, whatever the user's
    // rights.
    std::filesystem::create_directory("notes.txt");
    list_panel(LIST_PROJECTS, F9);
    EXPECT_EQ(error_texts, std::vector<std::string>{"Unable to save notes.txt"});
    EXPECT_EQ(first_row[LIST_PROJECTS], 0);
}

void touch(const std::string& name)
{
    std::ofstream(name) << "x";
}

TEST_F(ListPanel, ImageRescanTakesTgaBmpPcxThenPngAndJpegFromThePath)
{
    // The folder is "Pics" but the path below says "PICS\", so the scan must match the folder name
    // without regard to case and accept the backslash.
    std::filesystem::create_directory("Pics");
    touch("Pics/b.tga");
    touch("Pics/A.TGA");
    touch("Pics/c.Bmp");
    touch("Pics/d.pcx");
    touch("Pics/e.txt");
    touch("Pics/f.gif");
    touch("Pics/g.jpeg");
    touch("Pics/h.JPG");
    touch("Pics/i.png");
    // Lies outside the picture path: it must be missing while the path is on and be the only find
    // once it is off.
    touch("here.tga");
    strcpy(params.string_params[S_BITMAP_PATH], "PICS\\");
    params.toggles[T_PATH_ENABLE] = 1;
    // Nine files less the .txt and the .gif leave seven.
    EXPECT_EQ(rescan_image_files(), 7);
    std::vector<std::string> names(image_files, image_files + image_file_count);
    // h.JPG comes before g.jpeg because the order follows the patterns first, with .jpg ahead of
    // .jpeg.
    EXPECT_EQ(names, (std::vector<std::string>{"A.TGA", "b.tga", "c.Bmp", "d.pcx", "i.png",
                                                "h.JPG", "g.jpeg"}));

    params.toggles[T_PATH_ENABLE] = 0;
    EXPECT_EQ(rescan_image_files(), 1);
    EXPECT_STREQ(image_files[0], "here.tga");

    // At most 48 names in all, pictures of the earlier patterns first.
    for (int i = 0; i < 30; ++i) {
        touch("Pics/t" + std::to_string(i + 10) + ".tga");
        touch("Pics/m" + std::to_string(i + 10) + ".bmp");
    }
    params.toggles[T_PATH_ENABLE] = 1;
    EXPECT_EQ(rescan_image_files(), FILE_LIST_ENTRIES);
    int tga = 0;
    for (int i = 0; i < image_file_count; ++i)
        tga += strcasecmp(image_files[i] + strlen(image_files[i]) - 4, ".tga") == 0;
    // The 30 new TGA files and the two from before all fit, which leaves 48 - 32 = 16 places for
    // BMP files. The first of those, at index 32, is c.Bmp.
    EXPECT_EQ(tga, 32);
    EXPECT_STREQ(image_files[32], "c.Bmp");

    // Picking a picture sets BITMAP FILE.
    first_row[LIST_IMAGES] = 0;
    EXPECT_EQ(list_panel(LIST_IMAGES, 'b'), 1);
    EXPECT_STREQ(params.string_params[S_BITMAP_FILE], image_files[1]);
    EXPECT_EQ(picked_image, 1);
}

TEST_F(ListPanel, ProjectScanFindsConfigFilesCaseBlind)
{
    touch("DEMO.CFG");
    touch("other.cfg");
    touch("notes.txt");
    // The name fits the pattern, but a folder is not a project file and must not be counted.
    std::filesystem::create_directory("DIR.CFG");
    EXPECT_EQ(scan_project_files(), 2);
    EXPECT_STREQ(project_files[0], "DEMO.CFG");
    EXPECT_STREQ(project_files[1], "other.cfg");
    std::filesystem::remove("DEMO.CFG");
    std::filesystem::remove("other.cfg");
    // A rescan replaces the old list, so removed files do not linger in it.
    EXPECT_EQ(scan_project_files(), 0);
    EXPECT_EQ(project_file_count, 0);
}

TEST_F(ListPanel, ColourGridMarksTheMenuColours)
{
    BITMAP* screen_bitmap = headless_screen();
    const int cw = cell_width, ch = cell_height;
    // Sixteen colours to a line, each two cells wide, starting at column 28 and row 8. Colour 40
    // is 40 % 16 = 8 and 40 / 16 = 2, so its frame is sampled in column 44, row 10.
    auto cell_frame = [&](int c) {
        return getpixel(screen_bitmap, (2 * (c % 16) + 28) * cw + 1, (c / 16 + 8) * ch);
    };
    auto cell_inside = [&](int c) {
        return getpixel(screen_bitmap, (2 * (c % 16) + 28) * cw + 3, (c / 16 + 8) * ch + 2);
    };
    current_menu = MENU_SKY;
    params.int_params[I_SKY_COLOUR_ONE] = 40;
    params.int_params[I_SKY_COLOUR_TWO] = 200;
    colour_grid();
    // The first menu colour, the second and an unmarked cell each have a frame colour of their
    // own.
    EXPECT_EQ(cell_frame(40), colour_table[10]);
    EXPECT_EQ(cell_frame(200), colour_table[15]);
    EXPECT_EQ(cell_frame(41), colour_table[20]);
    EXPECT_EQ(cell_inside(41), colour_table[41]);
    EXPECT_EQ(getpixel(screen_bitmap, 25 * cw + 3, 4 * ch + 3 + 3), colour_table[40]);        // first swatch
    EXPECT_EQ(getpixel(screen_bitmap, 25 * cw + 3, 4 * ch + 3 + ch + 3), colour_table[200]);  // second swatch

    // COMET: MID and EDGE COLOUR, swatches one row lower; indexes from a file may be anything.
    current_menu = MENU_COMET;
    params.int_params[I_COMET_MID_COLOUR] = 77;
    params.int_params[I_COMET_EDGE_COLOUR] = -1000000;
    colour_grid();
    EXPECT_EQ(cell_frame(77), colour_table[10]);
    // Colour 40 was marked by the SKY grid, so a redraw must take old marks away.
    EXPECT_EQ(cell_frame(40), colour_table[20]);
    EXPECT_EQ(getpixel(screen_bitmap, 25 * cw + 3, 5 * ch + 3 + 3), colour_table[77]);
    current_menu = -1;
}

}  // namespace

namespace {

// The working folder as scripts/run.sh lays it out (every data file and folder of the build):
// each sample picture the README offers is on the BITMAP panel and picked by its row key, in
// every screen size and every LIST FONT.  The turning sequence sits in TURN/, where its hundred
// names do not fill the panel's 48 entries ahead of the BMP and PCX pictures.
TEST(SamplePicturePanel, EverySamplePictureCanBePicked)
{
    headless_start(640, 8);
    if (!std::filesystem::exists(data_path("SHIP.TGA")))
        GTEST_SKIP() << "the sample pictures are not built";
    enter_temp_dir();
    // Copied with all subfolders, since the sequence in TURN/ has to be there for the scan to be
    // tested against it.
    std::filesystem::copy(data_path(""), ".", std::filesystem::copy_options::recursive);
    ASSERT_TRUE(std::filesystem::exists("TURN/SHIP099.TGA"));
    const char* samples[] = {"SHIP.TGA", "NEBULA.TGA", "HUBBLE.BMP", "SHUTTLE.PCX"};
    for (int width : {640, 800, 1024}) {
        headless_start(width, 8);
        setup_windows();
        ASSERT_GT(rescan_image_files(), 0);
        for (int choice = 0; choice < params.choice_lists[9].count; ++choice) {
            params.int_params[I_LIST_FONT] = choice;
            for (const char* name : samples) {
                SCOPED_TRACE(std::string(name) + " at " + std::to_string(width) + ", LIST FONT " +
                             std::to_string(choice));
                int entry = -1;
                for (int i = 0; i < image_file_count; ++i)
                    if (std::string(image_files[i]) == name)
                        entry = i;
                // Stops here for a missing picture, because the page and row sums below need an
                // index of 0 or more.
                ASSERT_GE(entry, 0) << "not in the picture list";
                // The page position carries over from the sample before, so paging is counted from
                // the first page again.
                list_panel(LIST_IMAGES, HOME);
                const int rows = list_rows_per_page();
                // Entry 25 with 20 rows takes 25 / 20 = 1 page down and then the letter of row 25
                // % 20 = 5.
                for (int page = 0; page < entry / rows; ++page)
                    list_panel(LIST_IMAGES, PGDN);
                // Cleared so that a name left by the previous font or size cannot pass for this
                // pick.
                std::strcpy(params.string_params[S_BITMAP_FILE], "");
                EXPECT_EQ(list_panel(LIST_IMAGES, row_letters[entry % rows]), 1);
                EXPECT_STREQ(params.string_params[S_BITMAP_FILE], name);
            }
        }
    }
}

}  // namespace
