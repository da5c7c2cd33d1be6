// Project file: layout byte for byte, save/load round trip, name rules, refused files and a
// failed write that must keep the previous project.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>
#include <sys/resource.h>

#include "engine/frame.h"
#include "model/objects.h"
#include "model/params.h"
#include "model/project.h"
#include "ui/project_load.h"
#include "model_fixtures.h"
#include "platform/files.h"
#include "support/headless.h"

namespace {

// The tests share global state: the parameter set, the object table, the captured boxes and the
// message box hook. SetUp moves to a temporary folder and starts capturing boxes, so saves write
// no project elsewhere and no question waits for a key. Tests call capture_boxes again before a
// step whose boxes they check, which starts the list anew at index 0.
class ModelProject : public ::testing::Test {
protected:
    void SetUp() override
    {
        headless_start(640, 8);
        enter_temp_dir();
        capture_boxes();
        I(I_WIDTH) = 640;
        I(I_HEIGHT) = 480;
    }
    // The hook is a global, so it has to be put back or the next test in this program would still
    // run with this one's replacement.
    void TearDown() override { message_box_hook = draw_message_box; }

    // A recognisable parameter set with three objects.
    void make_scene()
    {
        // Multiples of 1.25 are exact in binary and differ for each index, so a value that comes
        // back in the wrong place shows up.
        for (int n = 0; n < REAL_PARAM_COUNT; ++n) R(n) = n * 1.25;
        for (int n = 0; n < INT_PARAM_COUNT; ++n) I(n) = n * 3 - 7;
        // Set after the loop, which also fills these two with pattern numbers; load_project checks
        // the frame size and refuses one that is too large.
        I(I_WIDTH) = 320;
        I(I_HEIGHT) = 240;
        for (int n = 0; n < TOGGLE_COUNT; ++n) T(n) = n % 2;
        params.choice_lists[2].current = 3;
        params.choice_lists[9].current = 5;
        std::strcpy(S(S_PROJECT_NAME), "DEMO");
        std::strcpy(S(S_BITMAP_PATH), "/pics/");
        // The distance is read from the parameters, so it is set before each insert. The order
        // 100, 20, 50 is not sorted by distance, so slot order and list order can differ and the
        // round trip has to compare through list_order.
        R(R_REF_DISTANCE) = 100;
        insert_object(KIND_PLANET);
        R(R_REF_DISTANCE) = 20;
        insert_object(KIND_COMET);
        R(R_BITMAP_DISTANCE) = 50;
        insert_object(KIND_BITMAP);
        objects.current_object = 2;
    }
};

}  // namespace

// The offsets follow from the block sizes: 40 reals of 8 bytes end at 320, 40 integers of 4 at
// 480, 20 toggles of 4 at 560, 10 list choices of 4 at 600 and 8 strings of 40 at 920. The object
// count and the current object take 4 bytes each, which makes a head of 928.
TEST_F(ModelProject, EmptyProjectIsLaidOutByteForByte)
{
    R(R_ASPECT_RATIO) = 1.2;
    // Four different bytes make the byte order visible: the low byte 0x04 must come first, at 320,
    // and the high byte 0x01 last, at 323.
    I(I_FRAME_SPAN) = 0x01020304;
    T(T_SPARE_0) = 1;
    params.choice_lists[0].current = 2;
    std::strcpy(S(S_PROJECT_NAME), "EMPTY");
    std::strcpy(S(S_BACKDROP), "NEBULA.TGA");
    // With no objects no records follow the head, so the file size is the head alone.
    clear_objects();
    ASSERT_EQ(save_project(), 0);
    EXPECT_EQ(captured_boxes.at(0).text, "Overwrite project EMPTY.CFG?");

    std::vector<uint8_t> f = read_file("EMPTY.CFG");
    ASSERT_EQ(f.size(), 928u);
    double r0;
    // Copied out rather than read through a cast pointer, which would break the aliasing rules.
    // 1.2 has no exact binary form, but the comparison holds because the same eight bytes come
    // back.
    std::memcpy(&r0, &f[0], 8);
    EXPECT_EQ(r0, 1.2);
    EXPECT_EQ(f[320], 0x04);  // I0, little-endian
    EXPECT_EQ(f[323], 0x01);
    EXPECT_EQ(f[480], 1);     // T0
    EXPECT_EQ(f[560], 2);     // current of list 0
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&f[600])), "EMPTY");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&f[640])), "NEBULA.TGA");  // S1
    EXPECT_EQ(f[920], 0);     // object count
    EXPECT_EQ(f[924], 0);     // current object
}

TEST_F(ModelProject, SaveAndLoadGiveBackTheSameProject)
{
    make_scene();
    ASSERT_EQ(save_project(), 0);
    // Each object adds one record of 324 bytes, so three give 928 + 972 = 1900.
    EXPECT_EQ(read_file("DEMO.CFG").size(), 928u + 3 * 324u);
    // Whole copies of both globals, taken before they are overwritten, serve as the reference for
    // the comparisons after the load.
    const ParameterSet saved = params;
    const ObjectTable saved_objects = objects;

    // Different values, limits and frame ranges; the load must replace the values only.
    params_reset_initial();
    clear_objects();
    params.real_max[R_STAR_LATITUDE] = 99;
    params.frame_ranges[2] = {4, 5};
    // The name is given with its extension here, yet the box must say DEMO.CFG and not
    // DEMO.CFG.CFG. The load then replaces it with the stored DEMO, which the comparison of the
    // string block relies on.
    std::strcpy(S(S_PROJECT_NAME), "DEMO.CFG");

    capture_boxes();
    ASSERT_EQ(load_project(), 0);
    EXPECT_EQ(captured_boxes.at(0).text, "Load project DEMO.CFG?");
    EXPECT_EQ(std::memcmp(params.real_params, saved.real_params, sizeof saved.real_params), 0);
    for (int n = 0; n < INT_PARAM_COUNT; ++n)
        EXPECT_EQ(I(n), saved.int_params[n]) << "I" << n;
    EXPECT_EQ(std::memcmp(params.toggles, saved.toggles, sizeof saved.toggles), 0);
    EXPECT_EQ(std::memcmp(params.string_params, saved.string_params, sizeof saved.string_params), 0);
    for (int l = 0; l < CHOICE_LIST_COUNT; ++l)
        EXPECT_EQ(params.choice_lists[l].current, saved.choice_lists[l].current);
    EXPECT_EQ(params.real_max[R_STAR_LATITUDE], 99);   // limits stay
    EXPECT_EQ(params.frame_ranges[2].start, 4);        // menu frame ranges stay

    // Objects come back in slots 0 upwards in list order.
    ASSERT_EQ(objects.object_count, 3);
    EXPECT_EQ(objects.current_object, 2);
    for (int row = 0; row < 3; ++row) {
        // The old record is found through the saved list order, the new one directly by row,
        // because loading renumbers the slots. An object that was third in the list is now in slot
        // 2, whatever slot it had before.
        const ObjectRecord& was = saved_objects.object_slots[saved_objects.list_order[row]];
        const ObjectRecord& now = objects.object_slots[row];
        EXPECT_EQ(objects.list_order[row], row);
        EXPECT_EQ(std::memcmp(&was, &now, sizeof was), 0) << "row " << row;
    }
    EXPECT_EQ(check_objects_state(), 0);
    EXPECT_EQ(check_params_state(), 0);
}

TEST_F(ModelProject, LockedRingFollowsItsPlanetAfterSaveAndLoad)
{
    // A near comet in slot 0 and a far planet in slot 1: the list puts the planet first, so the
    // load gives it slot 0, and the ring's lock must name that slot.
    std::strcpy(S(S_PROJECT_NAME), "LOCK");
    R(R_REF_DISTANCE) = 10;
    insert_object(KIND_COMET);
    R(R_REF_DISTANCE) = 100;
    insert_object(KIND_PLANET);
    // The lock value is the planet's slot plus one, so it goes stale when a load renumbers the
    // slots. Here the planet moves from slot 1 to slot 0, and a lock kept unchanged would point at
    // the wrong slot.
    I(I_RING_LOCK) = 2;  // PLANET LOCK: the planet in slot 1
    R(R_REF_DISTANCE) = 100;
    insert_object(KIND_RING);
    // Has room for every slot, since locked_rings fills it with slot numbers and returns how many
    // it wrote.
    int32_t rings[OBJECT_SLOTS];
    ASSERT_EQ(locked_rings(1, rings), 1);
    ASSERT_EQ(save_project(), 0);

    clear_objects();
    capture_boxes();
    ASSERT_EQ(load_project(), 0);
    int planet_slot = -1;
    for (int s = 0; s < OBJECT_SLOTS; ++s)
        if (objects.object_slots[s].kind == KIND_PLANET)
            planet_slot = s;
    // Confirms that the planet really changed slots; without that move the check of the lock below
    // would prove nothing.
    ASSERT_EQ(planet_slot, 0);
    ASSERT_EQ(locked_rings(planet_slot, rings), 1);
    EXPECT_EQ(objects.object_slots[rings[0]].kind, KIND_RING);
    EXPECT_EQ(locked_rings(2, rings), 0);     // the comet's old slot holds no planet's rings
}

TEST_F(ModelProject, FileNameIsCutAtTheFirstDotOrSlash)
{
    struct Case { const char* s0; const char* file; };
    // Whichever of the two characters comes first decides: X.Y/Z is cut at the dot and gives X. A
    // leading dot leaves an empty stem, so the file is just .CFG.
    const Case cases[] = {{"A/B", "A.CFG"}, {".HIDDEN", ".CFG"}, {"DEMO.CFG", "DEMO.CFG"},
                          {"DEMO", "DEMO.CFG"}, {"X.Y/Z", "X.CFG"}};
    for (const Case& c : cases) {
        std::strcpy(S(S_PROJECT_NAME), c.s0);
        char name[64];
        project_file_name(name, sizeof name);
        EXPECT_STREQ(name, c.file) << c.s0;
        EXPECT_STREQ(S(S_PROJECT_NAME), c.s0);  // saving cuts a copy
    }
    // Goes through a real save too: the slash must not be taken as a folder, so the file lands in
    // the current folder as A.CFG.
    std::strcpy(S(S_PROJECT_NAME), "A/B");
    capture_boxes();
    save_project();
    EXPECT_TRUE(file_exists("A.CFG"));
}

TEST_F(ModelProject, DeclinedSaveAndLoadChangeNothing)
{
    make_scene();
    save_project();
    std::vector<uint8_t> before = read_file("DEMO.CFG");

    // Makes memory differ from the file, so a save that ignored the N would change the bytes, and
    // a load that ignored it would bring the old brightness back.
    R(R_STAR_BRIGHTNESS) = -5;
    capture_boxes({'N'});
    save_project();
    EXPECT_EQ(read_file("DEMO.CFG"), before);

    const ParameterSet p = params;
    const ObjectTable o = objects;
    capture_boxes({'N'});
    load_project();
    EXPECT_EQ(std::memcmp(&p, &params, sizeof p), 0);
    EXPECT_EQ(std::memcmp(&o, &objects, sizeof o), 0);
}

TEST_F(ModelProject, MissingFileIsReported)
{
    std::strcpy(S(S_PROJECT_NAME), "NOWHERE");
    const ParameterSet p = params;
    capture_boxes();
    load_project();
    // Exactly one box: the missing file is reported without first asking whether to load it.
    ASSERT_EQ(captured_boxes.size(), 1u);
    EXPECT_EQ(captured_boxes[0].text, "Cannot find NOWHERE.CFG file!");
    EXPECT_EQ(std::memcmp(&p, &params, sizeof p), 0);
}

TEST_F(ModelProject, StartUpOffersOnlyAProjectThatIsThere)
{
    std::strcpy(S(S_PROJECT_NAME), "NOWHERE");
    const ParameterSet p = params;
    capture_boxes();
    offer_project_load();
    // The message after << is evaluated only when the check fails, so at(0) is not reached while
    // the list is empty.
    EXPECT_TRUE(captured_boxes.empty()) << "asked about " << captured_boxes.at(0).text;
    EXPECT_EQ(std::memcmp(&p, &params, sizeof p), 0);

    make_scene();
    ASSERT_EQ(save_project(), 0);
    params_reset_initial();
    std::strcpy(S(S_PROJECT_NAME), "demo");   // found case-blind, as LOAD PROJECT finds it
    capture_boxes();
    offer_project_load();
    ASSERT_FALSE(captured_boxes.empty());
    // The box shows the name as it was entered, not the spelling of the file on disk, DEMO.CFG.
    EXPECT_EQ(captured_boxes[0].text, "Load project demo.CFG?");
}

TEST_F(ModelProject, MalformedFilesAreRefusedWhole)
{
    make_scene();
    save_project();
    const std::vector<uint8_t> good = read_file("DEMO.CFG");

    // Returns a copy of the good file with only the object count at byte 920 replaced. The records
    // stay as they were, so a count of 4 asks for 2224 bytes where there are 1900.
    auto with_count = [&](int32_t count) {
        std::vector<uint8_t> f = good;
        std::memcpy(&f[920], &count, 4);
        return f;
    };
    struct Case { const char* what; std::vector<uint8_t> bytes; };
    std::vector<Case> cases = {
        {"count above 64", with_count(65)},
        {"negative count", with_count(-1)},
        {"count beyond the records", with_count(4)},
        {"unknown object kind", [&] {
             std::vector<uint8_t> f = good;
             int32_t kind = 9;
             // 928 + 324 = 1252 is where the second record starts, and its first four bytes hold
             // the kind. The first record stays valid, so this also shows that objects read before
             // the bad one are not kept.
             std::memcpy(&f[928 + 324], &kind, 4);
             return f;
         }()},
        {"cut inside a record", std::vector<uint8_t>(good.begin(), good.end() - 10)},
        {"cut inside the head", std::vector<uint8_t>(good.begin(), good.begin() + 700)},
        {"empty file", {}},
    };
    // A distinct state to compare with after each refused load.
    std::strcpy(S(S_PROJECT_NAME), "BAD");
    R(R_STAR_BRIGHTNESS) = 4242;
    clear_objects();
    R(R_REF_DISTANCE) = 7;
    insert_object(KIND_RING);
    const ParameterSet p = params;
    const ObjectTable o = objects;
    for (const Case& c : cases) {
        write_file("BAD.CFG", c.bytes);
        // Gives each case the same starting parameters, so one failure does not spill into the
        // next. The name BAD must also be in place for the load to find the file.
        params = p;
        capture_boxes();
        EXPECT_NE(load_project(), 0) << c.what;
        EXPECT_TRUE(box_shown("Error reading BAD.CFG file.")) << c.what;
        EXPECT_EQ(std::memcmp(&p, &params, sizeof p), 0) << c.what;
        EXPECT_EQ(std::memcmp(&o, &objects, sizeof o), 0) << c.what;
    }
}

// Unlike the malformed files above, these faults are repaired and the rest of the project is
// accepted.
TEST_F(ModelProject, OddIndicesAndUnendedStringsAreMadeSafe)
{
    clear_objects();
    std::strcpy(S(S_PROJECT_NAME), "ODD");
    save_project();
    std::vector<uint8_t> f = read_file("ODD.CFG");
    int32_t bad = 17;
    // List 5 sits at byte 580. Its valid choices are 0 to 5, so 17 falls back to 0.
    std::memcpy(&f[560 + 4 * 5], &bad, 4);  // list 5 has six names
    // S1 fills bytes 640 to 679 completely. The load has to give up the last one for the
    // terminator, which leaves 39 of the 40 letters.
    std::memset(&f[600 + 40 * 1], 'Q', 40);  // S1 without a NUL
    write_file("ODD.CFG", f);
    capture_boxes();
    ASSERT_EQ(load_project(), 0);
    EXPECT_EQ(params.choice_lists[5].current, 0);
    EXPECT_EQ(std::string(S(S_BACKDROP)), std::string(39, 'Q'));
    EXPECT_EQ(check_params_state(), 0);
}

TEST_F(ModelProject, FramesOfAnySizeUpToTheLargestLoadAsTheyAreAndLargerAreRefused)
{
    struct Case {
        int width, height;
        bool loads;
    };
    const Case cases[] = {
        {800, 600, true},      // larger than the 640x480 page of this screen
        {1920, 1080, true},    {3840, 2160, true}, {7680, 4320, true},
        {8192, 8192, true},    // the largest frame
        {8193, 600, false},    {640, 8193, false}, {100000, 100000, false},
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height);
        clear_objects();
        std::strcpy(S(S_PROJECT_NAME), "BIG");
        I(I_WIDTH) = c.width;
        I(I_HEIGHT) = c.height;
        R(R_STAR_BRIGHTNESS) = 0.5;
        insert_object(MENU_SKY);
        // Saving accepts sizes that loading refuses, which is how this test gets its oversized
        // files.
        ASSERT_EQ(save_project(), 0) << what;
        // Values that no case uses, along with an empty object table, so that afterwards it is
        // clear whether the project was taken or left.
        I(I_WIDTH) = 100;
        I(I_HEIGHT) = 90;
        R(R_STAR_BRIGHTNESS) = 2.5;
        clear_objects();
        capture_boxes();
        const int rc = load_project();
        if (c.loads) {
            EXPECT_EQ(rc, 0) << what;
            EXPECT_EQ(I(I_WIDTH), c.width) << what;
            EXPECT_EQ(I(I_HEIGHT), c.height) << what;
            EXPECT_EQ(objects.object_count, 1) << what;
            EXPECT_FALSE(box_shown(what + " exceeds Page size!\nLargest frame: 8192 x 8192\n"
                                          "PROJECT NOT LOADED!"))
                << what;
        } else {
            EXPECT_EQ(rc, -1) << what;
            EXPECT_TRUE(box_shown(what + " exceeds Page size!\nLargest frame: 8192 x 8192\n"
                                         "PROJECT NOT LOADED!"))
                << what;
            // Nothing of it is taken.
            EXPECT_EQ(I(I_WIDTH), 100) << what;
            EXPECT_EQ(I(I_HEIGHT), 90) << what;
            EXPECT_EQ(R(R_STAR_BRIGHTNESS), 2.5) << what;
            EXPECT_EQ(objects.object_count, 0) << what;
        }
        // Loading makes no image: the frame image is made when a frame is drawn.
        EXPECT_EQ(frame_image->w, 640) << what;
    }
}

TEST_F(ModelProject, FailedWriteKeepsThePreviousProject)
{
    make_scene();
    ASSERT_EQ(save_project(), 0);
    const std::vector<uint8_t> before = read_file("DEMO.CFG");

    // Room for less than one project: every write beyond 500 bytes fails.
    clear_objects();
    // Ten rings would need 928 + 3240 = 4168 bytes, well over the 500 allowed below.
    for (int i = 0; i < 10; ++i)
        insert_object(KIND_RING);
    // By default SIGXFSZ ends the process when a write passes the size limit. Ignored, it lets the
    // write return an error that save_project can handle.
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit old_limit;
    getrlimit(RLIMIT_FSIZE, &old_limit);
    struct rlimit small = old_limit;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again without privileges.
    small.rlim_cur = 500;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    capture_boxes();
    int rc = save_project();
    // The limit applies to the whole process, so it is lifted before the checks, and before later
    // tests write files of their own.
    setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);

    EXPECT_NE(rc, 0);
    EXPECT_TRUE(box_shown("Error writing DEMO.CFG file!"));
    EXPECT_EQ(read_file("DEMO.CFG"), before);
    EXPECT_EQ(find_files("*.NEW").size(), 0u);  // no half-written file is left behind
}

// Each outcome that is not ok has the program's own words, and its box goes on only after Y.
TEST_F(ModelProject, FileProblemsShowTheirTextAndGoOnOnlyAfterY)
{
    struct Case {
        FileStatus status;
        FileRole role;
        int key;             // the key that closes the box
        const char* text;    // what the box says
        bool goes_on;
    };
    const Case cases[] = {
        {FileStatus::damaged, FileRole::project, 'y', "Error reading X file.", true},
        {FileStatus::missing, FileRole::project, 'Y', "Cannot find X file!", true},
        {FileStatus::unwritable, FileRole::frame_file, 27, "Error writing X file!", false},
        {FileStatus::missing, FileRole::defaults, 'n', "Cannot find X file!", false},
        {FileStatus::missing, FileRole::picture_file, 13, "Error reading X file.", false},
        {FileStatus::damaged, FileRole::map_file, 27, "Error loading X\n", false},
        {FileStatus::missing, FileRole::map_file, 27, "Planet TOPOLOGY file not found.", false},
        {FileStatus::damaged, FileRole::star_catalogue, 'Y', "Error reading X file.", true},
    };
    // These are static because the hook is a lambda without captures, which can reach static
    // variables but not ordinary locals. They outlive the test body, so they are cleared before
    // use in case the test is repeated.
    static int closing_key;
    static std::vector<std::string> texts;
    static std::vector<const FileOutcome*> subjects;
    texts.clear();
    subjects.clear();
    message_box_hook = [](int kind, int n, const char* const* lines) {
        EXPECT_EQ(kind, BOX_ERROR);
        EXPECT_EQ(box_subject().topic, BoxTopic::file_problem);
        // Keeps the address, not a copy, to prove that the box was given this very outcome. It is
        // compared within the same pass of the loop, while the outcome still exists.
        subjects.push_back(box_subject().outcome);
        texts.push_back(n > 0 ? lines[0] : "");
        return closing_key;
    };
    for (const Case& c : cases) {
        const FileOutcome outcome{c.status, c.role, "X"};
        closing_key = c.key;
        EXPECT_EQ(file_problem_box(outcome), c.goes_on) << c.text;
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.back(), c.text);
        EXPECT_EQ(subjects.back(), &outcome) << "the shower sees the outcome, not only the text";
        EXPECT_EQ(box_subject().topic, BoxTopic::plain) << "the subject ends with its box";
    }
}

TEST_F(ModelProject, ProjectNamesAreMatchedWhateverTheirCase)
{
    clear_objects();
    std::strcpy(S(S_PROJECT_NAME), "Mixed");
    R(R_STAR_LONGITUDE) = 12.5;
    ASSERT_EQ(save_project(), 0);
    ASSERT_TRUE(file_exists("Mixed.CFG"));
    // Moves the value away from 12.5, so that finding it again proves the file was read.
    R(R_STAR_LONGITUDE) = 0;
    std::strcpy(S(S_PROJECT_NAME), "MIXED");
    capture_boxes();
    ASSERT_EQ(load_project(), 0);
    EXPECT_EQ(R(R_STAR_LONGITUDE), 12.5);
    EXPECT_STREQ(S(S_PROJECT_NAME), "Mixed");  // the name stored in the file

    // Saving under another case replaces that same file rather than adding a second one.
    std::strcpy(S(S_PROJECT_NAME), "mixed");
    capture_boxes();
    ASSERT_EQ(save_project(), 0);
    // The pattern is in lower case while the file ends in .CFG, so this count also relies on
    // find_files ignoring case; a second file under the new spelling would make it 2.
    EXPECT_EQ(find_files("*.cfg").size(), 1u);
}
