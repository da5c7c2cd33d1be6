// bad_inputs_test.cpp -- files that are not what their names promise: named pipes in place of the
// files the program reads, damaged data files, projects whose frame size is no size, and a
// project reached through a symbolic link.  Each case is one that outside testing broke.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>
#include <vector>

#include "app/startup.h"
#include "engine/frame.h"
#include "engine/image_in.h"
#include "engine/stars.h"
#include "platform/report.h"
#include "model/binary_reader.h"
#include "model/defaults.h"
#include "model/mapfile.h"
#include "model/objects.h"
#include "model/params.h"
#include "model/project.h"
#include "ui/project_load.h"
#include "platform/data_dirs.h"
#include "platform/files.h"
#include "support/file_bytes.h"
#include "support/headless.h"
#include "ui/help.h"
#include "ui/input.h"
#include "ui/msgbox.h"
#include "ui/resource_file.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> boxes;   // first line of every message box, in order
int box_answer = 27;              // what the recording hook answers (Escape: stop, as a user would)

int record_box(int, int n, const char* const* lines)
{
    boxes.push_back(n > 0 && lines[0] ? lines[0] : "");
    return box_answer;
}

// A watchdog for code that must not wait: if the guarded step has not come back within a second,
// the test process ends at once with the step's name (a hang would otherwise stall the suite).
const char* watched_step = "";

void watchdog_fired(int)
{
    static const char text[] = "\nwatchdog: this step did not return within a second: ";
    ssize_t w = write(STDERR_FILENO, text, sizeof text - 1);
    w = write(STDERR_FILENO, watched_step, std::strlen(watched_step));
    w = write(STDERR_FILENO, "\n", 1);
    (void)w;
    _exit(1);
}

struct Watchdog {
    explicit Watchdog(const char* step)
    {
        watched_step = step;
        std::signal(SIGALRM, watchdog_fired);
        itimerval t{};
        t.it_value.tv_sec = 1;
        setitimer(ITIMER_REAL, &t, nullptr);
    }
    ~Watchdog()
    {
        itimerval t{};
        setitimer(ITIMER_REAL, &t, nullptr);
        std::signal(SIGALRM, SIG_DFL);
    }
};

class BadInputs : public ::testing::Test {
protected:
    void SetUp() override
    {
        headless_start(640);
        enter_temp_dir();
        boxes.clear();
        box_answer = 27;
        message_box_hook = record_box;
        data_dirs_enabled = false;   // only the working folder: the build's data folder has every file
    }
    void TearDown() override
    {
        data_dirs_enabled = true;
        message_box_hook = draw_message_box;
        input_script_clear();
        std::snprintf(defaults_file_name, sizeof defaults_file_name, "novanim3.dat");
    }
};

// ---------------------------------------------------------------- named pipes

// A named pipe opened for reading waits for a writer for ever; every file the program reads is
// taken only when it is a regular file, so a pipe (or a folder, or a device) is a file that does
// not open, and the open never waits.
TEST_F(BadInputs, OnlyRegularFilesOpenForReading)
{
    ASSERT_EQ(mkfifo("PIPE.CFG", 0644), 0);
    fs::create_directory("FOLDER.CFG");
    write_bytes("PLAIN.CFG", {1, 2, 3});
    struct Case {
        const char* name;
        bool opens;
    };
    static const Case cases[] = {
        {"PIPE.CFG", false}, {"pipe.cfg", false}, {"FOLDER.CFG", false}, {"/dev/null", false},
        {"/dev/zero", false}, {"PLAIN.CFG", true}, {"plain.cfg", true},
    };
    for (const Case& c : cases) {
        Watchdog w(c.name);
        FILE* f = open_file(c.name, "rb");
        EXPECT_EQ(f != nullptr, c.opens) << c.name;
        if (f) {
            uint8_t b[3] = {};
            EXPECT_EQ(std::fread(b, 1, 3, f), 3u) << c.name << " reads as a normal file";
            std::fclose(f);
        }
    }
    // Writing is untouched: a new project file is still made.
    FILE* f = open_file("NEW.CFG", "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_TRUE(fs::is_regular_file("NEW.CFG"));
}

// Every reader of the program meets a pipe under its file's name and answers as for a file that
// does not open, with its own message.
TEST_F(BadInputs, APipeInPlaceOfAnyFileIsAFileThatDoesNotOpen)
{
    ASSERT_TRUE(copy_data_file("SHIP.TGA"));

    {   // the backdrop
        ASSERT_EQ(mkfifo("PIPE.TGA", 0644), 0);
        std::strcpy(S(S_PROJECT_NAME), "OUT");
        std::strcpy(S(S_BACKDROP), "PIPE.TGA");
        T(T_BACKDROP_FILE_SEARCH) = 0;  // no FILE SEARCH
        T(T_PATH_ENABLE) = 0;
        T(T_SAVE_AS_BMP) = T(T_SAVE_AS_TGA) = 0;  // no files written
        I(I_WIDTH) = 32, I(I_HEIGHT) = 24;
        boxes.clear();
        Watchdog w("backdrop PIPE.TGA");
        EXPECT_EQ(generate_frame(RENDER_TO_IMAGE), PICTURE_REFUSED);
        EXPECT_EQ(boxes, std::vector<std::string>{"Error reading PIPE.TGA file."});
        S(S_BACKDROP)[0] = 0;
    }
    {   // a FILE SEARCH candidate: the plain picture is used instead
        ASSERT_EQ(mkfifo("SHIP040.TGA", 0644), 0);
        T(T_BITMAP_FILE_SEARCH) = 1;
        I(I_THIS_FRAME) = 40;
        boxes.clear();
        Watchdog w("FILE SEARCH candidate SHIP040.TGA");
        EXPECT_EQ(load_bitmap_picture("SHIP.TGA"), 0);
        EXPECT_STREQ(picture_name, "SHIP.TGA");
        EXPECT_TRUE(boxes.empty());
        ASSERT_NE(picture, nullptr);
    }
    {   // the project offered at start-up
        ASSERT_EQ(mkfifo("NOVANIM.CFG", 0644), 0);
        std::strcpy(S(S_PROJECT_NAME), "NOVANIM");
        boxes.clear();
        Watchdog w("project NOVANIM.CFG");
        EXPECT_EQ(load_project(), -1);
        EXPECT_EQ(boxes, std::vector<std::string>{"Cannot find NOVANIM.CFG file!"});
    }
    {   // the defaults file
        ASSERT_EQ(mkfifo("novanim3.dat", 0644), 0);
        boxes.clear();
        Watchdog w("defaults novanim3.dat");
        const FileOutcome outcome = load_defaults();
        EXPECT_EQ(outcome.status, FileStatus::missing);
        EXPECT_EQ(file_problem_text(outcome), "Cannot find novanim3.dat file!");
    }
    {   // the map file
        ASSERT_EQ(mkfifo("novanim1.top", 0644), 0);
        std::snprintf(map_file_name, sizeof map_file_name, "novanim1.top");
        reset_map_directory();
        Watchdog w("map file novanim1.top");
        EXPECT_EQ(read_map_directory(), 0);
    }
    {   // the star catalogue
        ASSERT_EQ(mkfifo("starcats.bin", 0644), 0);
        I(I_STARS_ENABLE) = 1;  // North
        I(I_SKY_START_X) = 0, I(I_SKY_END_X) = 32, I(I_SKY_START_Y) = 0, I(I_SKY_END_Y) = 24;
        R(R_PIXELS_PER_DEGREE) = 1.0, R(R_ASPECT_RATIO) = 1.0, R(R_STAR_BRIGHTNESS) = 1.0;
        Watchdog w("star catalogue starcats.bin");
        EXPECT_EQ(draw_stars(RENDER_TO_IMAGE), 0);
    }
    {   // the help file
        ASSERT_EQ(mkfifo("novanim.hlp", 0644), 0);
        boxes.clear();
        Watchdog w("help file novanim.hlp");
        load_help();
        EXPECT_EQ(boxes, std::vector<std::string>{"Help File Error"});
    }
    {   // the fonts datafile: start-up ends with "Improper Start up Files."
        ASSERT_EQ(mkfifo("nvrs.dat", 0644), 0);
        Watchdog w("fonts datafile nvrs.dat");
        EXPECT_EQ(load_resource_datafile(), nullptr);
    }
}

// ---------------------------------------------------------------- the fonts datafile

// The library's datafile loader trusts every count and size it reads; a cut or damaged nvrs.dat
// crashed it at start-up.  The structure is checked first, so every damaged file is refused (and
// the program stops with "Improper Start up Files."), and whatever the check lets through the
// library loads whole.
TEST_F(BadInputs, ADamagedFontsDatafileIsRefusedBeforeTheLibraryReadsIt)
{
    const std::vector<uint8_t> good = file_bytes(data_path("nvrs.dat"));
    ASSERT_GT(good.size(), 40562u);
    auto accepted = [](const std::vector<uint8_t>& bytes) {
        BinaryReader r;
        reader_open_memory(r, bytes.data(), bytes.size(), "nvrs.dat");
        return check_resource_datafile(r) == 0;
    };
    ASSERT_TRUE(accepted(good));
    write_bytes("nvrs.dat", good);
    DATAFILE* loaded = load_resource_datafile();
    ASSERT_NE(loaded, nullptr) << "the datafile the build makes loads";
    unload_datafile(loaded);

    // Cut short: the lengths that crashed, then a cut at every 61st byte.
    std::vector<size_t> cuts = {0, 4, 8, 12, 100, 1000, 22534, 40562, good.size() - 1};
    for (size_t n = 1; n < good.size(); n += 61)
        cuts.push_back(n);
    for (size_t n : cuts) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(n));
        EXPECT_FALSE(accepted(cut)) << "cut to " << n << " bytes";
    }
    for (size_t n : {12u, 100u, 1000u, 22534u, 40562u}) {
        write_bytes("nvrs.dat",
                    std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(n)));
        EXPECT_EQ(load_resource_datafile(), nullptr) << "cut to " << n << " bytes";
    }

    // Fields of the form changed one at a time (offsets in the first object: its property at
    // 12, the FONT tag at 30, the two sizes at 34 and 38, the font from 42 on).
    auto be32 = [](std::vector<uint8_t>& b, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (24 - 8 * i));
    };
    ASSERT_EQ(std::string(good.begin() + 30, good.begin() + 34), "FONT");
    struct Change {
        const char* what;
        size_t at;
        std::vector<uint8_t> bytes;
    };
    const Change changes[] = {
        {"compressed packfile", 3, {'!'}},
        {"no datafile tag", 4, {'X'}},
        {"14 objects", 8, {0, 0, 0, 14}},
        {"a huge object count", 8, {0x7f, 0xff, 0xff, 0xff}},
        {"property text not ASCII", 24, {0xC3}},
        {"a property longer than the file", 20, {0x10, 0, 0, 0}},
        {"a bitmap, not a font", 30, {'B', 'M', 'P', ' '}},
        {"a compressed object", 38, {0xff, 0xff, 0xff, 0x00}},
        {"sizes that differ", 37, {1}},
        {"the old font form", 42, {0, 8}},
        {"no ranges", 44, {0, 0}},
        {"colour glyphs", 46, {8}},
        {"last before first", 51, {0, 0, 0, 31}},
        {"a range past every character", 51, {0x7f, 0, 0, 0}},
        {"a glyph 0 rows high", 57, {0, 0}},
        {"a glyph 300 wide", 55, {1, 44}},
    };
    for (const Change& c : changes) {
        std::vector<uint8_t> b = good;
        std::copy(c.bytes.begin(), c.bytes.end(), b.begin() + static_cast<long>(c.at));
        EXPECT_FALSE(accepted(b)) << c.what;
    }
    {   // a range that ends before the letters
        std::vector<uint8_t> b = good;
        be32(b, 51, 64);
        EXPECT_FALSE(accepted(b)) << "a range ending at @";
    }

    // Bytes changed at random: the check refuses the file, or the library loads it whole and the
    // fonts are all there.  A crash in the library ends this test.
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    int refused = 0, taken = 0;
    for (int round = 0; round < 300; ++round) {
        std::vector<uint8_t> b = good;
        const int changed = 1 + static_cast<int>(next() >> 16) % 8;
        for (int i = 0; i < changed; ++i)
            b[(next() >> 8) % b.size()] = static_cast<uint8_t>(next() >> 16);
        if (!accepted(b)) {
            ++refused;
            continue;
        }
        write_bytes("nvrs.dat", b);
        DATAFILE* d = load_resource_datafile();
        ASSERT_NE(d, nullptr) << "round " << round << ": checked, but the library refused it";
        unload_datafile(d);
        ++taken;
    }
    EXPECT_GT(refused, 0);
    EXPECT_GT(taken, 0) << "changed glyph pixels are no damage the check can see";
}

// ---------------------------------------------------------------- frame sizes

// A project whose WIDTH or HEIGHT is 0 or below renders pictures of no pixels; it is refused as a
// malformed project file, and nothing of it is taken.
TEST_F(BadInputs, AProjectWithoutPixelsIsRefusedOnLoad)
{
    struct Case {
        int width, height;
        bool loads;
    };
    static const Case cases[] = {
        {0, 480, false}, {640, 0, false}, {-1, 480, false}, {640, -5, false}, {0, 0, false},
        {INT_MIN, INT_MIN, false}, {1, 1, true}, {640, 480, true},
    };
    for (const Case& c : cases) {
        params_reset_initial();
        clear_objects();
        std::strcpy(S(S_PROJECT_NAME), "SIZE");
        I(I_WIDTH) = c.width;
        I(I_HEIGHT) = c.height;
        insert_object(KIND_PLANET);
        box_answer = ANSWER_YES;
        ASSERT_EQ(save_project(), 0);

        // What the program holds before the load: another size and no objects.
        clear_objects();
        I(I_WIDTH) = 320;
        I(I_HEIGHT) = 240;
        boxes.clear();
        const int rc = load_project();
        const std::string shown = std::to_string(c.width) + " x " + std::to_string(c.height);
        if (c.loads) {
            EXPECT_EQ(rc, 0) << shown;
            EXPECT_EQ(boxes, std::vector<std::string>{"Load project SIZE.CFG?"}) << shown;
            EXPECT_EQ(I(I_WIDTH), c.width) << shown;
            EXPECT_EQ(objects.object_count, 1) << shown;
        } else {
            EXPECT_EQ(rc, -1) << shown;
            EXPECT_EQ(boxes, (std::vector<std::string>{"Load project SIZE.CFG?",
                                                       "Error reading SIZE.CFG file."}))
                << shown;
            EXPECT_EQ(I(I_WIDTH), 320) << shown << ": nothing of the file is taken";
            EXPECT_EQ(I(I_HEIGHT), 240) << shown;
            EXPECT_EQ(objects.object_count, 0) << shown;
        }
    }
}

// ---------------------------------------------------------------- saving through a link

// A project file that is a symbolic link is saved into the file the link leads to: the link stays
// as it was, the project it points at is brought up to date and keeps its mode.  A plain project
// file keeps its mode as well.
TEST_F(BadInputs, ASaveThroughALinkWritesTheLinkedProjectAndKeepsItsMode)
{
    fs::create_directories("elsewhere/deeper");
    box_answer = ANSWER_YES;

    I(I_WIDTH) = 64, I(I_HEIGHT) = 48;
    insert_object(KIND_PLANET);
    insert_object(KIND_COMET);
    // What a save of the project under this name writes into a plain new file, in a folder of
    // its own.
    auto plain_save = [](const char* project) {
        fs::create_directories("plain");
        fs::current_path("plain");
        std::strcpy(S(S_PROJECT_NAME), project);
        EXPECT_EQ(save_project(), 0);
        std::vector<uint8_t> bytes = file_bytes(std::string(project) + ".CFG");
        fs::current_path("..");
        EXPECT_EQ(bytes.size(), 928u + 2u * 324u);
        return bytes;
    };

    struct Case {
        const char* project;                      // PROJECT NAME saved
        std::vector<std::pair<std::string, std::string>> links;  // link -> what it holds
        const char* real;                         // the file that must end up holding the project
        mode_t mode;                              // its mode before the save (0: it is not there)
    };
    const Case cases[] = {
        {"NOVANIM", {{"NOVANIM.CFG", "elsewhere/NOVANIM.CFG"}}, "elsewhere/NOVANIM.CFG", 0640},
        {"ABS", {{"ABS.CFG", fs::absolute("elsewhere/ABS.CFG").string()}}, "elsewhere/ABS.CFG", 0600},
        {"CHAIN",
         {{"CHAIN.CFG", "elsewhere/HOP.CFG"}, {"elsewhere/HOP.CFG", "deeper/CHAIN.CFG"}},
         "elsewhere/deeper/CHAIN.CFG", 0604},
        {"FRESH", {{"FRESH.CFG", "elsewhere/FRESH.CFG"}}, "elsewhere/FRESH.CFG", 0},
        {"OWN", {}, "OWN.CFG", 0600},
    };
    for (const Case& c : cases) {
        if (c.mode) {
            write_bytes(c.real, {1, 2, 3});
            ASSERT_EQ(chmod(c.real, c.mode), 0);
        }
        for (const auto& [link, to] : c.links)
            fs::create_symlink(to, link);
        const std::vector<uint8_t> expected = plain_save(c.project);
        std::strcpy(S(S_PROJECT_NAME), c.project);
        boxes.clear();
        ASSERT_EQ(save_project(), 0) << c.project;
        EXPECT_EQ(file_bytes(c.real), expected) << c.project << ": the linked project is written";
        for (const auto& [link, to] : c.links) {
            EXPECT_TRUE(fs::is_symlink(link)) << link << " stays a link";
            EXPECT_EQ(fs::read_symlink(link).string(), to) << link;
        }
        struct stat st;
        ASSERT_EQ(stat(c.real, &st), 0);
        if (c.mode) {
            EXPECT_EQ(st.st_mode & 07777, c.mode) << c.project << " keeps its mode";
        }
        EXPECT_FALSE(fs::exists(std::string(c.real) + ".new")) << c.project;
        EXPECT_FALSE(fs::exists(std::string(c.project) + ".CFG.new")) << c.project;

        // And it loads back through the link.
        clear_objects();
        boxes.clear();
        EXPECT_EQ(load_project(), 0) << c.project;
        EXPECT_EQ(objects.object_count, 2) << c.project;
    }

    // A link that leads to itself is no file to save into; it is reported and left as it was.
    fs::create_symlink("LOOP.CFG", "LOOP.CFG");
    std::strcpy(S(S_PROJECT_NAME), "LOOP");
    boxes.clear();
    EXPECT_EQ(save_project(), -1);
    EXPECT_EQ(boxes, (std::vector<std::string>{"Overwrite project LOOP.CFG?",
                                               "Error writing LOOP.CFG file!"}));
    EXPECT_TRUE(fs::is_symlink("LOOP.CFG"));

    // A stale link in the place of the temporary file is removed, never written through.
    write_bytes("victim", {9, 9});
    fs::create_symlink("victim", "OWN.CFG.new");
    const std::vector<uint8_t> expected = plain_save("OWN");
    std::strcpy(S(S_PROJECT_NAME), "OWN");
    ASSERT_EQ(save_project(), 0);
    EXPECT_EQ(file_bytes("victim"), (std::vector<uint8_t>{9, 9}));
    EXPECT_EQ(file_bytes("OWN.CFG"), expected);
}

// ---------------------------------------------------------------- damaged data files

// A map file the directory of which names entries the file does not hold whole (cut short, an
// offset before the start, past the end or huge, a stored size the map store cannot hold) still
// loads at start-up with its message.  A planet or ring needing such an entry gets "Error loading"
// once, however often it is drawn, and is not drawn: before, it was drawn silently with the map
// that the previous planet (here the Earth) had left in the store.
TEST_F(BadInputs, AMapEntryTheFileDoesNotHoldIsReportedOnceAndNeverDrawnWithAnotherMap)
{
    ASSERT_TRUE(copy_data_file("novanim3.dat"));
    const std::vector<uint8_t> good = file_bytes(data_path("novanim1.top"));
    ASSERT_GT(good.size(), 1121358u);
    constexpr size_t SATURN_OFFSET_FIELD = 196 + 4 * 8;   // entry_offset[8] in the directory
    constexpr size_t SATURN_DATA = 989514;                // where entry 8 (Saturn) starts
    auto put16 = [](std::vector<uint8_t>& b, size_t at, int v) {
        b[at] = static_cast<uint8_t>(v & 255);
        b[at + 1] = static_cast<uint8_t>((v >> 8) & 255);
    };
    auto put32 = [](std::vector<uint8_t>& b, size_t at, int64_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + static_cast<size_t>(i)] =
                    static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i));
    };

    // The Earth (entry 0) on the left, Saturn (entry 8) on the right of a 64 x 48 frame.
    auto draw_two_planets = [](int frames) {
        clear_objects();
        I(I_WIDTH) = 64, I(I_HEIGHT) = 48;
        T(T_SAVE_AS_BMP) = T(T_SAVE_AS_TGA) = 0;
        S(S_BACKDROP)[0] = 0;
        I(I_THIS_FRAME) = 0;
        params.frame_ranges[KIND_PLANET] = {0, 10};
        R(R_PLANET_DIAMETER) = 24.0;
        R(R_TRAVEL_DISTANCE) = 0.0;
        R(R_PLANET_PHASE) = 180.0;
        I(I_PLANET_Y_CENTRE) = 24;
        I(I_PLANET_NUMBER) = 0, I(I_PLANET_X_CENTRE) = 16;
        insert_object(KIND_PLANET);
        I(I_PLANET_NUMBER) = 8, I(I_PLANET_X_CENTRE) = 48;
        insert_object(KIND_PLANET);
        for (int f = 0; f < frames; ++f)
            EXPECT_EQ(generate_frame(RENDER_TO_IMAGE), 0);
    };
    auto lit_pixels = [](int x0, int x1) {
        int lit = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = x0; x < x1; ++x) {
                const uint8_t* p = frame_image->line[y] + 3 * x;
                lit += (p[0] | p[1] | p[2]) != 0;
            }
        return lit;
    };

    struct Case {
        std::string what;
        std::vector<uint8_t> file;
    };
    std::vector<Case> cases;
    cases.push_back({"cut to 1089599 bytes", std::vector<uint8_t>(good.begin(), good.begin() + 1089599)});
    for (int64_t offset :
         {static_cast<int64_t>(-1), static_cast<int64_t>(INT32_MAX),
          static_cast<int64_t>(good.size()), static_cast<int64_t>(good.size()) - 2}) {
        Case c{"entry offset " + std::to_string(offset), good};
        put32(c.file, SATURN_OFFSET_FIELD, offset);
        cases.push_back(c);
    }
    for (int size : {-1, 641}) {
        Case c{"stored width " + std::to_string(size), good};
        put16(c.file, SATURN_DATA, size);
        cases.push_back(c);
    }
    {
        Case c{"stored height 257", good};
        put16(c.file, SATURN_DATA + 2, 257);
        cases.push_back(c);
    }

    // The whole file first: both planets are drawn.
    write_bytes("novanim1.top", good);
    ASSERT_EQ(startup_load(640), 0);
    boxes.clear();
    draw_two_planets(1);
    EXPECT_TRUE(boxes.empty());
    ASSERT_GT(lit_pixels(0, 32), 100) << "the Earth";
    ASSERT_GT(lit_pixels(32, 64), 100) << "Saturn";

    for (const Case& c : cases) {
        write_bytes("novanim1.top", c.file);
        boxes.clear();
        ASSERT_EQ(startup_load(640), 0) << c.what;
        EXPECT_NE(std::find(boxes.begin(), boxes.end(), "Planet TOPology file novanim1.top loaded"),
                  boxes.end()) << c.what << ": the start-up message stays";
        boxes.clear();
        draw_two_planets(3);
        EXPECT_EQ(boxes, std::vector<std::string>{"Error loading novanim1.top\n"})
            << c.what << ": once in three frames";
        EXPECT_GT(lit_pixels(0, 32), 100) << c.what << ": the Earth is drawn";
        EXPECT_EQ(lit_pixels(32, 64), 0) << c.what << ": Saturn is not drawn with the Earth's map";
    }

    // A ring whose entry (16, Saturn's ring) lies beyond the cut: reported once, not drawn.
    write_bytes("novanim1.top", cases[0].file);
    ASSERT_EQ(startup_load(640), 0);
    clear_objects();
    I(I_RING_NUMBER) = 0;
    ASSERT_EQ(map_directory_ring_entry(0), 16);
    I(I_RING_X_CENTRE) = 32, I(I_RING_Y_CENTRE) = 24, I(I_RING_WIDTH) = 60, I(I_RING_HEIGHT) = 20;
    I(I_RING_LOCK) = 0;
    params.frame_ranges[KIND_RING] = {0, 10};
    insert_object(KIND_RING);
    boxes.clear();
    for (int f = 0; f < 2; ++f)
        EXPECT_EQ(generate_frame(RENDER_TO_IMAGE), 0);
    EXPECT_EQ(boxes, std::vector<std::string>{"Error loading novanim1.top\n"});
    EXPECT_EQ(lit_pixels(0, 64), 0);
}

// A star catalogue that is empty or cut short was drawn without a word (from whatever the block
// buffer held); it is drawn as before and reported once.  A missing one draws no stars, silently,
// as the program always did.
TEST_F(BadInputs, AStarCatalogueCutShortIsReportedOnce)
{
    const std::vector<uint8_t> good = file_bytes(data_path("starcats.bin"));
    ASSERT_EQ(good.size(), 60962u);
    I(I_WIDTH) = 64, I(I_HEIGHT) = 48;
    I(I_STARS_ENABLE) = 1;
    I(I_SKY_START_X) = 0, I(I_SKY_END_X) = 64, I(I_SKY_START_Y) = 0, I(I_SKY_END_Y) = 48;
    R(R_PIXELS_PER_DEGREE) = 0.2, R(R_ASPECT_RATIO) = 1.0, R(R_STAR_BRIGHTNESS) = 1.0;
    struct Case {
        const char* what;
        size_t length;           // bytes of the catalogue kept; SIZE_MAX: no file
        bool reported;
    };
    static const Case cases[] = {
        {"missing", SIZE_MAX, false}, {"whole", 60962, false}, {"empty", 0, true},
        {"cut to 1000 bytes", 1000, true}, {"one byte short", 60961, true},
    };
    for (const Case& c : cases) {
        std::remove("starcats.bin");
        if (c.length != SIZE_MAX)
            write_bytes(
                    "starcats.bin",
                    std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(c.length)));
        boxes.clear();
        const int first = draw_stars(RENDER_TO_IMAGE);
        draw_stars(RENDER_TO_IMAGE);
        if (c.reported) {
            EXPECT_EQ(boxes, std::vector<std::string>{"Error reading starcats.bin file."}) << c.what;
        } else {
            EXPECT_TRUE(boxes.empty()) << c.what;
        }
        if (c.length == 60962) {
            EXPECT_GT(first, 0) << "the whole catalogue has stars in view";
        }
        if (c.length == SIZE_MAX) {
            EXPECT_EQ(first, 0);
        }
    }
}

}  // namespace
