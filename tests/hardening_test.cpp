// hardening_test.cpp -- faults the fuzz targets found, each with the input that showed it, and the
// checks that nothing of the user's work is lost: a project save that meets a full disk, a DOALL
// whose output folder fills up, and wrong answers to the exit questions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "app/app.h"
#include "engine/frame.h"
#include "engine/object_kinds.h"
#include "model/mapfile.h"
#include "model/objects.h"
#include "model/params.h"
#include "model/project.h"
#include "ui/project_load.h"
#include "render/planet.h"
#include "render/ring.h"
#include "support/file_bytes.h"
#include "support/headless.h"
#include "ui/input.h"
#include "ui/msgbox.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> boxes;   // first line of every message box, in order
int box_answer = ANSWER_YES;      // what the recording hook answers

int record_box(int, int n, const char* const* lines)
{
    boxes.push_back(n > 0 && lines[0] ? lines[0] : "");
    return box_answer;
}

class Hardening : public ::testing::Test {
protected:
    void SetUp() override
    {
        headless_start(640);
        enter_temp_dir();
        boxes.clear();
        box_answer = ANSWER_YES;
        message_box_hook = record_box;
    }
    void TearDown() override
    {
        message_box_hook = draw_message_box;
        frame_progress_hook = nullptr;
        input_script_clear();
    }
};

// ---------------------------------------------------------------- found by the fuzz targets

// maps_picture: the image library decodes a BMP whose height is 0 into a picture of no rows, and
// the tool then read the row above the first one when it scaled it.
TEST_F(Hardening, MapToolRefusesAPictureWithoutRows)
{
    std::vector<uint8_t> bmp(54 + 1024 + 16, 0);
    const uint8_t head[] = {'B', 'M', 0x96, 4, 0, 0, 0, 0, 0, 0, 0x36, 4, 0, 0, 40, 0, 0, 0,
                            12, 0, 0, 0,   // width 12
                            0, 0, 0, 0,    // height 0
                            1, 0, 8, 0};   // one plane, 8 bits
    std::memcpy(bmp.data(), head, sizeof head);
    write_bytes("flat.bmp", bmp);
    std::ofstream("flat.maps") << "planet Flat full flat.bmp size=8x4\n";
    const std::string tool = data_path("../make_maps");
    ASSERT_TRUE(fs::exists(tool)) << tool;
    const std::string command = tool + " flat.maps flat.top 2> flat.err";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << "the tool died of a signal";
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::ifstream err("flat.err");
    std::string message((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
    EXPECT_NE(message.find("line 1: cannot read picture"), std::string::npos) << message;
    EXPECT_FALSE(fs::exists("flat.top"));
}

// maps_picture: a PCX header of 65535 x 65535 pixels in three planes made the tool reserve 12 GB
// before it found that the file holds ten bytes of pixels.  The tool runs with its memory bounded
// (an address-space limit, or the sanitizer's own allocation limit in a sanitizer build, whose
// shadow memory needs the address space).
TEST_F(Hardening, MapToolRefusesAPcxLargerThanItsFile)
{
    std::vector<uint8_t> pcx(128 + 10, 1);
    std::fill(pcx.begin(), pcx.begin() + 128, 0);
    const uint8_t head[] = {10, 5, 1, 8, 0, 0, 0, 0, 0xfe, 0xff, 0xfe, 0xff};   // 0..65534 both ways
    std::memcpy(pcx.data(), head, sizeof head);
    pcx[65] = 3;                    // three planes
    pcx[66] = pcx[67] = 0xff;       // 65535 bytes a line
    write_bytes("huge.pcx", pcx);
    std::ofstream("huge.maps") << "planet Huge full huge.pcx size=8x4\n";
    const std::string tool = data_path("../make_maps");
    ASSERT_TRUE(fs::exists(tool)) << tool;
#if defined(__SANITIZE_ADDRESS__)
    const std::string bound = "ASAN_OPTIONS=max_allocation_size_mb=2000:allocator_may_return_null=0 ";
#else
    const std::string bound = "ulimit -v 2000000; ";
#endif
    const std::string command = "(" + bound + tool + " huge.maps huge.top) 2> huge.err";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << "the tool died of a signal";
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::ifstream err("huge.err");
    std::string message((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
    EXPECT_NE(message.find("line 1: cannot read picture"), std::string::npos) << message;
}

// maps_list: a longitude of -1e27 passed the list's number check, and the picture column it
// gave overflowed an int (in a build without the sanitizers the scaling then ran for ever).
TEST_F(Hardening, MapToolRefusesALongitudeBeyondOneTurn)
{
    std::vector<uint8_t> pcx(128, 0);
    const uint8_t head[] = {10, 5, 1, 8, 0, 0, 0, 0, 3, 0, 1, 0};   // 4 x 2 pixels
    std::memcpy(pcx.data(), head, sizeof head);
    pcx[65] = 3;    // three planes
    pcx[66] = 4;    // 4 bytes a line
    pcx.resize(128 + 4 * 2 * 3, 100);
    write_bytes("tiny.pcx", pcx);
    const std::string tool = data_path("../make_maps");
    ASSERT_TRUE(fs::exists(tool)) << tool;
    struct Case {
        const char* lon;
        int status;
    };
    static const Case cases[] = {{"-9888888888888888888888888880:90", 1}, {"-90:1e300", 1},
                                 {"-400:0", 1}, {"90:270", 0}, {"-90:90", 0}};
    for (const Case& c : cases) {
        std::ofstream("lon.maps") << "planet Cut face tiny.pcx size=8x8 lon=" << c.lon << "\n";
        const std::string command = "timeout 20 " + tool + " lon.maps lon.top > /dev/null 2> lon.err";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << c.lon << ": the tool died of a signal";
        EXPECT_EQ(WEXITSTATUS(status), c.status) << c.lon;
        if (c.status) {
            std::ifstream err("lon.err");
            std::string message((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
            EXPECT_NE(message.find("line 1: lon runs from -360 to 360"), std::string::npos) << message;
        }
    }
}

// maps_list: a picture named ".." (any folder) was taken as found, and reading it threw out of
// the tool.
TEST_F(Hardening, MapToolTakesAFolderForNoPicture)
{
    fs::create_directory("folder.pcx");
    const std::string tool = data_path("../make_maps");
    ASSERT_TRUE(fs::exists(tool)) << tool;
    for (const char* picture : {"..", "folder.pcx", "/tmp"}) {
        std::ofstream("folder.maps") << "planet Dir full " << picture << " size=8x4\n";
        const std::string command = tool + " folder.maps folder.top 2> folder.err";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << picture << ": the tool died of a signal";
        EXPECT_EQ(WEXITSTATUS(status), 1) << picture;
        std::ifstream err("folder.err");
        std::string message((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
        EXPECT_NE(message.find(std::string("line 1: picture ") + picture + " not found"), std::string::npos)
            << message;
    }
}

// defaults, project: THIS FRAME and the object's START FRAME may be any ints; the frames between
// them were an int difference that overflowed, so a planet far from its start turned the wrong way.
TEST_F(Hardening, FramesFarFromTheStartFrameDoNotOverflow)
{
    std::snprintf(map_file_name, sizeof map_file_name, "novanim1.top");
    reset_map_directory();
    ASSERT_TRUE(read_map_directory());
    ASSERT_EQ(map_directory_full(0), 1) << "planet 0 of the map file is a whole globe";

    struct Case {
        int this_frame, start_frame;
    };
    static const Case cases[] = {{INT_MAX, -1}, {INT_MIN, 1}, {INT_MAX, INT_MIN}, {5, 2}};
    for (const Case& c : cases) {
        I(I_THIS_FRAME) = c.this_frame;
        object_start_frame = c.start_frame;
        R(R_PLANET_ROTATION_INIT) = 10.0;   // ROTATION at the start frame
        R(R_PLANET_ROTATION_INC) = 1.0;    // one degree a frame
        R(R_TRAVEL_DISTANCE) = 0.0;    // no travel
        const PlanetSetup p = set_up_planet(0, library_colour);
        double expected = 10.0 - (static_cast<double>(c.this_frame) - c.start_frame);
        if (expected < 0.0)
            expected += 360.0;
        EXPECT_DOUBLE_EQ(p.rot, expected) << c.this_frame << " - " << c.start_frame;
    }

    // A travelling free ring at the same frames (a fault here shows in the sanitizer build).
    I(I_WIDTH) = 64, I(I_HEIGHT) = 48;
    for (const Case& c : cases) {
        I(I_THIS_FRAME) = c.this_frame;
        object_start_frame = c.start_frame;
        R(R_TRAVEL_DISTANCE) = 0.5;
        I(I_RING_LOCK) = 0;
        render_ring(set_up_ring(RING_FREE, PlanetSetup{}), frame_target(RENDER_TO_IMAGE));
    }
}

// defaults: with PHASE ADJUST on, the phase moves with the planet's distance from the frame
// centre, an int difference that overflowed for a centre near the int limits.
TEST_F(Hardening, PhaseAdjustForACentreFarOffDoesNotOverflow)
{
    std::snprintf(map_file_name, sizeof map_file_name, "novanim1.top");
    reset_map_directory();
    ASSERT_TRUE(read_map_directory());
    static const int centres[] = {INT_MIN, INT_MAX, -7, 300};
    for (int x : centres) {
        T(T_PHASE_ADJUST) = 1;       // PHASE ADJUST
        R(R_TRAVEL_DISTANCE) = 0.0;    // the planet stands at its set centre
        I(I_WIDTH) = 640;
        I(I_PLANET_X_CENTRE) = x;
        R(R_PIXELS_PER_DEGREE) = 10.0;    // pixels per degree
        R(R_PLANET_PHASE) = 45.0;   // PHASE
        const double phase_rad = set_up_planet(0, library_colour).phase_rad;
        const double expected =
                (45.0 + (320.0 - static_cast<double>(x)) / 10.0 - 90.0) * 0.017453292519943;
        EXPECT_NEAR(phase_rad, expected, 1e-9 * (1.0 + std::fabs(expected))) << x;
    }
}

// ---------------------------------------------------------------- nothing lost

// A project save that meets a full disk (a file size limit in a child process, so the write
// fails as it does on a full disk: EFBIG at the limit) leaves the previous project file as it was,
// no half-written file beside it, and says so.
TEST_F(Hardening, ProjectSaveOnAFullDiskKeepsThePreviousFile)
{
    std::strcpy(S(S_PROJECT_NAME), "KEEP");
    I(I_WIDTH) = 64, I(I_HEIGHT) = 48;   // a frame size a project may hold
    for (int i = 0; i < 3; ++i)
        insert_object(KIND_PLANET);
    ASSERT_EQ(save_project(), 0);
    const std::vector<uint8_t> before = file_bytes("KEEP.CFG");
    ASSERT_GT(before.size(), 1000u);

    for (rlim_t limit : {static_cast<rlim_t>(0), static_cast<rlim_t>(100),
                         static_cast<rlim_t>(before.size() - 1)}) {
        int pipe_fd[2];
        ASSERT_EQ(pipe(pipe_fd), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipe_fd[0]);
            std::signal(SIGXFSZ, SIG_IGN);   // a write past the limit fails instead of killing
            struct rlimit rl = {limit, limit};
            setrlimit(RLIMIT_FSIZE, &rl);
            boxes.clear();
            for (int i = 0; i < 20; ++i)     // a bigger project than the one on disk
                insert_object(KIND_COMET);
            int rc = save_project();
            std::string report = std::to_string(rc) + "\n";
            for (const std::string& b : boxes)
                report += b + "\n";
            ssize_t written = write(pipe_fd[1], report.data(), report.size());
            _exit(written == static_cast<ssize_t>(report.size()) ? 0 : 3);
        }
        close(pipe_fd[1]);
        std::string report;
        char buffer[256];
        for (ssize_t n; (n = read(pipe_fd[0], buffer, sizeof buffer)) > 0;)
            report.append(buffer, static_cast<size_t>(n));
        close(pipe_fd[0]);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "limit " << limit;
        EXPECT_EQ(report, "-1\nOverwrite project KEEP.CFG?\nError writing KEEP.CFG file!\n")
            << "limit " << limit;
        EXPECT_EQ(file_bytes("KEEP.CFG"), before) << "limit " << limit;
        EXPECT_FALSE(fs::exists("KEEP.CFG.new")) << "limit " << limit;
    }

    // And the kept file still loads.
    clear_objects();
    boxes.clear();
    EXPECT_EQ(load_project(), 0);
    EXPECT_EQ(objects.object_count, 3);
}

// A DOALL whose output folder fills up at frame 3 (the files of frames 3 on lead to /dev/full,
// where every write ends in ENOSPC) reports it once, runs to its last frame, and the frames
// written before stay whole.
TEST_F(Hardening, DoAllIntoAFullFolderReportsOnceAndKeepsTheFramesWritten)
{
    ASSERT_TRUE(fs::exists("/dev/full"));
    std::strcpy(S(S_PROJECT_NAME), "FULL");
    S(S_BACKDROP)[0] = 0;
    I(I_WIDTH) = 40, I(I_HEIGHT) = 30;
    T(T_SAVE_AS_BMP) = 1, T(T_SAVE_AS_TGA) = 1;   // BMP and TGA
    T(T_PATH_ENABLE) = 0;
    I(I_START_FRAME) = 0, I(I_END_FRAME) = 5;
    insert_object(KIND_STAR_FIELD);
    // The disk fills up as frame 3 begins: from then on no file may grow past 2000 bytes (a
    // 40 x 30 frame is 3618 bytes of TGA and 2278 of BMP), and the write fails as on a full disk.
    struct rlimit unlimited;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &unlimited), 0);
    static struct rlimit full_disk;
    full_disk = unlimited;
    full_disk.rlim_cur = 2000;
    static const struct rlimit* fill_at_frame_3 = &full_disk;
    auto saved_xfsz = signal(SIGXFSZ, SIG_IGN);
    frame_progress_hook = [](int frame) {
        if (frame == 3)
            setrlimit(RLIMIT_FSIZE, fill_at_frame_3);
    };
    boxes.clear();
    EXPECT_EQ(generate_all(RENDER_TO_IMAGE), 0);
    frame_progress_hook = nullptr;
    setrlimit(RLIMIT_FSIZE, &unlimited);
    signal(SIGXFSZ, saved_xfsz);
    EXPECT_EQ(I(I_THIS_FRAME), 5) << "the run goes on to its last frame";
    EXPECT_EQ(boxes, (std::vector<std::string>{"Error writing FULL003.bmp (first of 6) file!"}));
    // A frame that could not be written whole is not there at all, not even in part.
    for (const auto& e : fs::directory_iterator(".")) {
        const std::string n = e.path().filename().string();
        EXPECT_TRUE(n < "FULL003" || n.rfind("FULL", 0) != 0) << n << " is a part of a frame";
        EXPECT_NE(n.rfind(".~novanim.", 0), 0u) << n << " is left behind";
    }

    for (int frame = 0; frame <= 2; ++frame) {
        char tga[32], bmp[32];
        std::snprintf(tga, sizeof tga, "FULL%03d.tga", frame);
        std::snprintf(bmp, sizeof bmp, "FULL%03d.bmp", frame);
        std::vector<uint8_t> t = file_bytes(tga);
        ASSERT_GE(t.size(), 18u + 40u * 30u * 3u) << tga;
        EXPECT_EQ(t[2], 2);                       // uncompressed true colour
        EXPECT_EQ(t[12] | t[13] << 8, 40);
        EXPECT_EQ(t[14] | t[15] << 8, 30);
        std::vector<uint8_t> b = file_bytes(bmp);
        ASSERT_GE(b.size(), 54u) << bmp;
        const uint32_t stated = static_cast<unsigned>(b[2] | b[3] << 8 | b[4] << 16) |
                static_cast<uint32_t>(b[5]) << 24;
        EXPECT_EQ(stated, b.size()) << bmp << " is as long as its header says";
    }
}

// The exit questions with the real boxes and keys: a key that is not a yes never leaves, and
// every way out passes the save question first.  The hook only watches: it hands each question
// to the real box (which reads the scripted keys), and ends the test's loop once the keys are used
// up by throwing, so a main loop that would go on for ever comes back.
struct KeysUsedUp {};
std::vector<std::string> asked;   // questions of the exit boxes, in order

int watch_box(int kind, int n, const char* const* lines)
{
    if (!input_script_active() || input_script_remaining() == 0)
        throw KeysUsedUp{};
    asked.push_back(n > 0 && lines[0] ? lines[0] : "");
    message_box_hook = draw_message_box;
    int answer = kind == BOX_YES_NO ? yes_no_box(lines[0]) : error_box(lines[0]);
    message_box_hook = watch_box;
    return answer;
}

TEST_F(Hardening, WrongAnswersToTheExitQuestionsNeverLeaveWithoutTheSaveQuestion)
{
    const std::string save = "EXIT!! Save PROJECT file first???";
    const std::string really = "REALLY EXIT ??????";
    struct Case {
        std::vector<int> keys;
        bool leaves;                       // main_loop returns
        std::vector<std::string> questions;
    };
    const std::vector<Case> cases = {
        // wrong answers to REALLY EXIT: a letter, space, F1, Up, a digit, ESC
        {{27, 'n', 'q'}, false, {save, really}},
        {{27, 'n', ' '}, false, {save, really}},
        {{27, 'n', 315}, false, {save, really}},
        {{27, 'n', 328}, false, {save, really}},
        {{27, 'n', '1'}, false, {save, really}},
        {{27, 'n', 27}, false, {save, really}},
        // a wrong answer, then the user tries again: both questions again
        {{27, 'x', 'x', 27, 'n', 'y'}, true, {save, really, save, really}},
        // the save question's own wrong answers do not skip it or the second question
        {{27, 315, 'Y'}, true, {save, really}},
        {{27, 'n', 13}, true, {save, really}},
        // keys that are no ESC ask nothing
        {{'y', 13, 'Y', 27, 'n', 'y'}, true, {save, really}},
    };
    for (const Case& c : cases) {
        asked.clear();
        message_box_hook = watch_box;
        input_script(c.keys);
        bool left = false;
        try {
            main_loop();
            left = true;
        } catch (const KeysUsedUp&) {
        }
        message_box_hook = record_box;
        std::string keys;
        for (int k : c.keys)
            keys += std::to_string(k) + " ";
        EXPECT_EQ(left, c.leaves) << keys;
        EXPECT_EQ(asked, c.questions) << keys;
        EXPECT_FALSE(fs::exists("NOVANIM.CFG")) << keys << "nothing saved without a yes";
    }
}

}  // namespace
