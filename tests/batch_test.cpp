// batch_test.cpp -- the batch renderer: its command line, progress lines, box answers, the pieces
// the workers take, and whole runs in one and in several processes giving the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sched.h>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/batch.h"
#include "app/batch_run.h"
#include "engine/frame.h"
#include "model/objects.h"
#include "model/params.h"
#include "model/project.h"
#include "platform/data_dirs.h"
#include "platform/report.h"
#include "support/headless.h"
#include "ui/msgbox.h"

namespace fs = std::filesystem;

// ---- command line

// A refused command line gives only its arguments and the result; the rest is not compared.
struct ArgsCase {
    std::vector<const char*> args;     // the arguments after the program name
    int result = 0;                    // what parse_batch_args returns
    const char* project = nullptr;     // the options it fills in when it accepts them
    int first = -1, last = -1, jobs = 0;
    const char* output_dir = nullptr;
    int quiet = 0, skip_existing = 0;
    const char* message = nullptr;     // what a refusal says (a part of it); null = anything not empty
};

TEST(BatchArgs, ParsesEveryOptionAndRefusesBadOnes)
{
    const ArgsCase cases[] = {
        {{"DEMO.CFG"}, 0, "DEMO.CFG", -1, -1, 0, nullptr},
        {{"DEMO.CFG", "--frames", "10-20"}, 0, "DEMO.CFG", 10, 20, 0, nullptr},
        {{"--frames=7", "DEMO.CFG"}, 0, "DEMO.CFG", 7, 7, 0, nullptr},
        {{"DEMO.CFG", "--jobs", "4", "--output-dir", "out"}, 0, "DEMO.CFG", -1, -1, 4, "out"},
        {{"DEMO.CFG", "--jobs=256", "--output-dir=x/y"}, 0, "DEMO.CFG", -1, -1, 256, "x/y"},
        // short forms, joined values and clusters
        {{"-f", "3-9", "-j", "2", "-o", "out", "DEMO.CFG"}, 0, "DEMO.CFG", 3, 9, 2, "out"},
        {{"-f3-9", "-j8", "-oout", "DEMO.CFG"}, 0, "DEMO.CFG", 3, 9, 8, "out"},
        {{"-qj3", "DEMO.CFG"}, 0, "DEMO.CFG", -1, -1, 3, nullptr, 1},
        {{"DEMO.CFG", "--quiet", "--skip-existing"}, 0, "DEMO.CFG", -1, -1, 0, nullptr, 1, 1},
        {{"--skip", "DEMO.CFG"}, 0, "DEMO.CFG", -1, -1, 0, nullptr, 0, 1},   // a long option cut short
        // "--" ends the options: a project whose name starts with a dash
        {{"-j", "2", "--", "-ODD.CFG"}, 0, "-ODD.CFG", -1, -1, 2, nullptr},
        {{}, BATCH_USAGE, nullptr, 0, 0, 0, nullptr, 0, 0, "no project file given"},
        {{"A.CFG", "B.CFG"}, BATCH_USAGE, nullptr, 0, 0, 0, nullptr, 0, 0, "only one project"},
        {{"--", "A.CFG", "-q"}, BATCH_USAGE, nullptr, 0, 0, 0, nullptr, 0, 0, "only one project"},
        {{"DEMO.CFG", "--jobs", "0"}, BATCH_USAGE},
        {{"DEMO.CFG", "--jobs", "257"}, BATCH_USAGE},
        {{"DEMO.CFG", "--jobs", "-3"}, BATCH_USAGE},
        {{"DEMO.CFG", "--jobs", "4x"}, BATCH_USAGE},
        {{"DEMO.CFG", "-j", "0"}, BATCH_USAGE, nullptr, 0, 0, 0, nullptr, 0, 0, "--jobs wants"},
        {{"DEMO.CFG", "--jobs"}, BATCH_USAGE, nullptr, 0, 0, 0, nullptr, 0, 0,
         "option '--jobs' requires an argument"},
        {{"DEMO.CFG", "-j"}, BATCH_USAGE, nullptr, 0, 0, 0, nullptr, 0, 0,
         "option requires an argument -- 'j'"},
        {{"DEMO.CFG", "--frames", "20-10"}, BATCH_USAGE},
        {{"DEMO.CFG", "--frames", "0-1000"}, BATCH_USAGE},
        {{"DEMO.CFG", "--frames", "99999999999-1"}, BATCH_USAGE},
        {{"DEMO.CFG", "-f", "x"}, BATCH_USAGE, nullptr, 0, 0, 0, nullptr, 0, 0, "--frames wants"},
        {{"DEMO.CFG", "--output-dir="}, BATCH_USAGE},
        {{"DEMO.CFG", "--fast"}, BATCH_USAGE, nullptr, 0, 0, 0, nullptr, 0, 0,
         "unrecognized option '--fast'"},
        {{"DEMO.CFG", "-x"}, BATCH_USAGE, nullptr, 0, 0, 0, nullptr, 0, 0, "invalid option -- 'x'"},
        {{"DEMO.CFG", "-qx"}, BATCH_USAGE, nullptr, 0, 0, 0, nullptr, 0, 0, "invalid option -- 'x'"},
        {{"DEMO.CFG", "--ver"}, BATCH_USAGE, nullptr, 0, 0, 0, nullptr, 0, 0,
         "option '--ver' is ambiguous"},
        {{"DEMO.CFG", "--quiet=yes"}, BATCH_USAGE, nullptr, 0, 0, 0, nullptr, 0, 0,
         "option '--quiet' doesn't allow an argument"},
    };
    for (const ArgsCase& c : cases) {
        std::vector<char*> argv;
        for (const char* a : c.args)
            argv.push_back(const_cast<char*>(a));
        std::vector<char*> before = argv;
        BatchOptions o;
        char error[128];
        int r = parse_batch_args(static_cast<int>(argv.size()), argv.data(), &o, error,
                                 sizeof error);
        std::string shown;
        for (const char* a : c.args)
            shown += std::string(a) + " ";
        EXPECT_EQ(argv, before) << "the caller's words keep their order: " << shown;
        ASSERT_EQ(r, c.result) << shown << error;
        if (r != 0) {
            EXPECT_GT(strlen(error), 0u) << "a refusal says why: " << shown;
            if (c.message) {
                EXPECT_NE(std::string(error).find(c.message), std::string::npos)
                    << shown << "said: " << error;
            }
            continue;
        }
        EXPECT_STREQ(o.project, c.project);
        EXPECT_EQ(o.first_frame, c.first) << shown;
        EXPECT_EQ(o.last_frame, c.last) << shown;
        EXPECT_EQ(o.jobs, c.jobs) << shown;
        EXPECT_EQ(o.quiet, c.quiet) << shown;
        EXPECT_EQ(o.skip_existing, c.skip_existing) << shown;
        if (c.output_dir)
            EXPECT_STREQ(o.output_dir, c.output_dir);
        else
            EXPECT_EQ(o.output_dir, nullptr);
    }
}

TEST(BatchArgs, QualityAndAntialiasOverrideTheProjectOrAreRefused)
{
    struct Case {
        std::vector<const char*> args;
        int result;
        int quality;        // -1 = the project's
        int antialias;      // 0 = the project's
        const char* message;
    };
    const Case cases[] = {
        {{"DEMO.CFG"}, 0, -1, 0, nullptr},
        {{"DEMO.CFG", "--quality", "high"}, 0, 1, 0, nullptr},
        {{"DEMO.CFG", "--quality=spec", "--antialias", "3"}, 0, 0, 3, nullptr},
        {{"--antialias=1", "DEMO.CFG"}, 0, -1, 1, nullptr},
        {{"--antialias", "4", "--quality", "spec", "--quality", "high", "DEMO.CFG"}, 0, 1, 4, nullptr},
        {{"DEMO.CFG", "--quality", "best"}, BATCH_USAGE, 0, 0, "--quality wants high or spec"},
        {{"DEMO.CFG", "--quality", "HIGH"}, BATCH_USAGE, 0, 0, "--quality wants high or spec"},
        {{"DEMO.CFG", "--antialias", "0"}, BATCH_USAGE, 0, 0, "--antialias wants a number from 1 to 4"},
        {{"DEMO.CFG", "--antialias", "5"}, BATCH_USAGE, 0, 0, "--antialias wants"},
        {{"DEMO.CFG", "--antialias", "2x"}, BATCH_USAGE, 0, 0, "--antialias wants"},
        {{"DEMO.CFG", "--antialias"}, BATCH_USAGE, 0, 0, "option '--antialias' requires an argument"},
        // --qu could be --quiet or --quality
        {{"DEMO.CFG", "--qu"}, BATCH_USAGE, 0, 0, "ambiguous"},
    };
    for (const Case& c : cases) {
        std::vector<char*> argv;
        std::string shown;
        for (const char* a : c.args) {
            argv.push_back(const_cast<char*>(a));
            shown += std::string(a) + " ";
        }
        BatchOptions o;
        char error[128];
        ASSERT_EQ(parse_batch_args(static_cast<int>(argv.size()), argv.data(), &o, error,
                                   sizeof error),
                  c.result)
                << shown << error;
        if (c.result != 0) {
            EXPECT_NE(std::string(error).find(c.message), std::string::npos) << shown << error;
            continue;
        }
        EXPECT_EQ(o.quality, c.quality) << shown;
        EXPECT_EQ(o.antialias, c.antialias) << shown;
    }
}

TEST(BatchArgs, HelpAndVersionNeedNoProject)
{
    for (std::vector<const char*> words : {std::vector<const char*>{"--help", "--version"},
                                           std::vector<const char*>{"-hV"}}) {
        std::vector<char*> argv;
        for (const char* w : words)
            argv.push_back(const_cast<char*>(w));
        BatchOptions o;
        char error[64];
        ASSERT_EQ(parse_batch_args(static_cast<int>(argv.size()), argv.data(), &o, error,
                                   sizeof error),
                  0);
        EXPECT_TRUE(o.show_help) << words[0];
        EXPECT_TRUE(o.show_version) << words[0];
    }
}

TEST(BatchArgs, JobsDefaultIsTheProcessorsThisProcessMayUse)
{
    cpu_set_t cpus;
    ASSERT_EQ(sched_getaffinity(0, sizeof cpus, &cpus), 0);
    EXPECT_EQ(default_job_count(), std::min(CPU_COUNT(&cpus), BATCH_MAX_JOBS));
    // Narrowed to one processor, as a cluster's task binding does.
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &cpus)) {
            CPU_SET(c, &one);
            break;
        }
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    EXPECT_EQ(default_job_count(), 1);
    ASSERT_EQ(sched_setaffinity(0, sizeof cpus, &cpus), 0);
}

TEST(BatchArgs, FrameRanges)
{
    struct { const char* text; int result, first = 0, last = 0; } cases[] = {
        {"0-999", 0, 0, 999}, {"5", 0, 5, 5}, {"12-12", 0, 12, 12},
        {"", -1}, {"-5", -1}, {"5-", -1}, {"a-b", -1}, {"3-2", -1}, {"1000", -1}, {"1--2", -1},
    };
    for (const auto& c : cases) {
        int first = -7, last = -7;
        ASSERT_EQ(parse_frame_range(c.text, &first, &last), c.result) << c.text;
        if (c.result == 0) {
            EXPECT_EQ(first, c.first) << c.text;
            EXPECT_EQ(last, c.last) << c.text;
        } else {
            EXPECT_EQ(first, -7) << "a refused range leaves the values alone: " << c.text;
        }
    }
}

// ---- progress and answers

TEST(BatchProgress, BarAndPlainLineShowFramesRateAndTimeLeft)
{
    char line[160];
    format_progress(line, sizeof line, 50, 100, 10.0, 1);
    EXPECT_STREQ(line, "[###############...............] 50/100 frames  5.0 fps  0:10 left");
    format_progress(line, sizeof line, 1, 200, 2.0, 0);
    EXPECT_STREQ(line, "1/200 frames, 0.5 fps, 6:38 left");
    format_progress(line, sizeof line, 0, 10, 0.0, 0);
    EXPECT_STREQ(line, "0/10 frames, 0.0 fps, -:-- left");
    format_progress(line, sizeof line, 3, 3, 1.5, 1);
    EXPECT_STREQ(line, "[##############################] 3/3 frames  2.0 fps  0:00 left");
    char tiny[8];
    format_progress(tiny, sizeof tiny, 3, 3, 1.5, 1);
    EXPECT_EQ(strlen(tiny), 7u) << "a short buffer gets a cut line, never an overrun";
}

TEST(BatchProgress, ClosingLineSaysFramesSkippedTimeRateAndVideo)
{
    const struct {
        int written, skipped;
        double seconds;
        const char* video;
        const char* line;
    } cases[] = {
        {100, 0, 12.5, nullptr, "100 frames written in 12.5 s, 8.0 frames a second"},
        {1, 0, 0.25, nullptr, "1 frame written in 0.2 s, 4.0 frames a second"},
        {20, 5, 4.0, "demo.mp4", "20 frames written, 5 skipped (there already) in 4.0 s, "
                                 "5.0 frames a second; video demo.mp4"},
        {0, 25, 0.01, nullptr, "0 frames written, 25 skipped (there already) in 0.0 s"},
    };
    for (const auto& c : cases) {
        char line[256];
        format_summary(line, sizeof line, c.written, c.skipped, c.seconds, c.video);
        EXPECT_STREQ(line, c.line);
    }
    char tiny[10];
    format_summary(tiny, sizeof tiny, 100, 3, 2.0, "a-long-video-name.mp4");
    EXPECT_EQ(strlen(tiny), 9u) << "a short buffer gets a cut line, never an overrun";
}

TEST(BatchBoxes, DeclineQuestionsAndStopAtErrors)
{
    EXPECT_EQ(batch_box_answer(BOX_YES_NO), ANSWER_NO);
    // A file problem goes on only after Y: the batch renderer never goes on without a picture.
    EXPECT_NE(batch_box_answer(BOX_ERROR), 'Y');
    EXPECT_NE(batch_box_answer(BOX_ERROR), 'y');
    EXPECT_EQ(batch_box_answer(BOX_OK), 13);
}

// The batch renderer tells boxes apart by what they are about, never by their words: a plain box
// worded like a data file's damage is one more error line, a damaged map file or star catalogue a
// frame needs is the one line naming it, and a missing map file is a warning.
TEST(BatchBoxes, ToldApartByTheirSubjectNotTheirWords)
{
    message_box_hook = batch_message_box;
    struct Case {
        const char* what;
        void (*raise)();
        const char* line;   // the start of what the renderer says
    } const cases[] = {
        {"plain box with a data file's words", [] { error_box("Error loading novanim1.top"); },
         "novanim-render: frame 004: Error loading novanim1.top\n"},
        {"damaged map file",
         [] { file_problem_box(FileOutcome{FileStatus::damaged, FileRole::map_file, "m.top"}); },
         "novanim-render: frame 004: m.top is damaged: a planet or ring map this frame needs"},
        {"damaged star catalogue",
         [] { file_problem_box(FileOutcome{FileStatus::damaged, FileRole::star_catalogue, "s.bin"}); },
         "novanim-render: frame 004: s.bin is damaged: the star field this frame needs"},
        {"missing map file",
         [] { file_problem_box(FileOutcome{FileStatus::missing, FileRole::map_file, "m.top"}); },
         "novanim-render: warning: m.top not found"},
        {"start-up report",
         [] {
             const char* line = "Maximum Frame size: 8192 x 8192";
             topic_box(BoxTopic::start_up_report, BOX_ERROR, 1, &line);
         },
         ""},   // said only with --verbose
    };
    for (const Case& c : cases) {
        batch.current_frame = 4;
        batch.data_reports = 0;
        testing::internal::CaptureStderr();
        c.raise();
        const std::string err = testing::internal::GetCapturedStderr();
        if (*c.line)
            EXPECT_EQ(err.rfind(c.line, 0), 0u) << c.what << ": " << err;
        else
            EXPECT_EQ(err, "") << c.what;
    }
    batch.current_frame = -1;
    batch.error_boxes = 0;
    batch.data_reports = 0;
    message_box_hook = nullptr;
}

// Workers take contiguous runs of frames that shrink as the run goes: few pieces to walk past for
// a worker going on to its next one, and the last frames one at a time so that the workers finish
// together.
TEST(BatchPieces, WorkersTakeShrinkingContiguousRuns)
{
    struct { int remaining, jobs, take; } cases[] = {
        {0, 4, 0}, {-3, 2, 0}, {1, 4, 1}, {7, 8, 1}, {300, 15, 10}, {300, 1, 150}, {100, 0, 50},
    };
    for (const auto& c : cases)
        EXPECT_EQ(frames_to_take(c.remaining, c.jobs), c.take) << c.remaining << " by " << c.jobs;

    // A run of 300 frames over 15 workers, taken in turn: every frame once, in order, in far fewer
    // runs (each a piece a worker takes) than frames, the last runs single frames.
    int next = 0, runs = 0, last_take = 0;
    while (int take = frames_to_take(300 - next, 15)) {
        next += take;
        last_take = take;
        ++runs;
    }
    EXPECT_EQ(next, 300);
    EXPECT_LT(runs, 300 / 2);
    EXPECT_EQ(last_take, 1);

    // The pieces as the workers take them, after the parent's first frame: the first round, one
    // piece a worker, a quarter of the later pieces (at least one frame), then frames_to_take of
    // what is left; every frame once, in order.  One worker takes frames_to_take from the start.
    struct { int count, jobs, first_round; } runs_of[] = {
        {300, 15, 2}, {100, 15, 1}, {1000, 4, 31}, {16, 15, 1}, {300, 1, 0}, {2, 1, 0},
    };
    for (const auto& r : runs_of) {
        SCOPED_TRACE(std::to_string(r.count) + " by " + std::to_string(r.jobs));
        int at = 1, piece = 0;
        while (int take = piece_frames(r.count, at, r.jobs)) {
            if (piece < r.jobs && r.first_round > 0)
                EXPECT_EQ(take, std::min(r.first_round, r.count - at)) << "piece " << piece;
            else
                EXPECT_EQ(take, frames_to_take(r.count - at, r.jobs)) << "piece " << piece;
            at += take;
            ++piece;
        }
        EXPECT_EQ(at, r.count);
    }
}

// ---- whole runs

static int answer_yes(int, int, const char* const*)
{
    return ANSWER_YES;
}

static std::vector<char> read_file(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A small scene whose frames depend on what the previous frame left in the parameter set: a ring
// locked to a planet and nearer than it is drawn around the planet with the ring values of the
// previous frame's ring load (the first frame with the RING menu's values as saved).
static void make_scene(const char* name, int last = 7)
{
    clear_objects();
    snprintf(S(S_PROJECT_NAME), STRING_BYTES, "%s", name);
    S(S_BACKDROP)[0] = '\0';              // no BACKDROP
    I(I_START_FRAME) = 0;   I(I_END_FRAME) = last;  // START FRAME, END FRAME
    I(I_WIDTH) = 160; I(I_HEIGHT) = 120;  // WIDTH, HEIGHT
    T(T_SAVE_AS_BMP) = 1;   T(T_SAVE_AS_TGA) = 1;  // SAVE AS BMP, SAVE AS TGA
    R(R_ASPECT_RATIO) = 1.0; R(R_PIXELS_PER_DEGREE) = 2.0;  // ASPECT RATIO, PIXELS/DEGREE

    params.frame_ranges[MENU_SKY] = {0, last};
    I(I_SKY_COLOUR_ONE) = 1; I(I_SKY_COLOUR_TWO) = 9; I(I_SKY_FADE_TYPE) = 1; I(I_STARS_ENABLE) = 1;  // colours, fade type, stars north
    I(I_SKY_START_X) = 0; I(I_SKY_END_X) = 160; I(I_SKY_START_Y) = 0; I(I_SKY_END_Y) = 120;  // star rectangle
    R(R_STAR_BRIGHTNESS) = 1.0; R(R_STAR_LONGITUDE) = 84.0; R(R_STAR_LATITUDE) = 0.0; R(R_STAR_LONG_INC) = 1.5; R(R_STAR_TWINKLE) = 0.3; R(R_REF_DISTANCE) = 1000.0;
    insert_object(MENU_SKY);

    params.frame_ranges[MENU_PLANET] = {0, last};
    I(I_PLANET_NUMBER) = 0; I(I_PLANET_X_CENTRE) = 80; I(I_PLANET_Y_CENTRE) = 60;
    R(R_PLANET_DIAMETER) = 70.0; R(R_PLANET_OBLATE_RATIO) = 1.0; R(R_PLANET_PHASE) = 30.0; R(R_PLANET_SHADING) = 1.0; R(R_PLANET_ROTATION_INC) = 10.0; R(R_REF_DISTANCE) = 100.0;
    insert_object(MENU_PLANET);

    params.frame_ranges[MENU_RING] = {0, last};
    I(I_RING_NUMBER) = 0; I(I_RING_WIDTH) = 150; I(I_RING_HEIGHT) = 40; I(I_RING_X_CENTRE) = 80; I(I_RING_Y_CENTRE) = 60; I(I_RING_LOCK) = 2;  // locked to slot 1
    R(R_RING_TRANSPARENCY) = 0.2; R(R_REF_DISTANCE) = 50.0;
    insert_object(MENU_RING);
    // The RING menu as saved differs from the ring object: the first frame shows it.
    I(I_RING_WIDTH) = 100; I(I_RING_HEIGHT) = 20;

    params.frame_ranges[MENU_COMET] = {0, last};
    I(I_COMET_X_CENTRE) = 20; I(I_COMET_Y_CENTRE) = 30; I(I_COMET_TYPE) = 1; I(I_COMET_MID_COLOUR) = 40; I(I_COMET_EDGE_COLOUR) = 4;
    R(R_COMET_DIAMETER) = 30.0; R(R_COMET_ASPECT_RATIO) = 1.0; R(R_COMET_ILLUMINATION) = 1.0; R(R_REF_DISTANCE) = 20.0; R(R_TRAVEL_DISTANCE) = 40.0; R(R_TRAVEL_ANGLE) = 90.0;
    insert_object(MENU_COMET);

    int (*saved)(int, int, const char* const*) = message_box_hook;
    message_box_hook = answer_yes;
    save_project();
    message_box_hook = saved;
}

// A frame file of w x h that --skip-existing takes for whole: the header and the length the
// frame writers give, every pixel 0.
static void write_placeholder_frame(const fs::path& name, int w, int h)
{
    std::vector<uint8_t> b;
    auto le = [&](long long v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    if (name.extension() == ".tga") {
        b = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        le(w, 2), le(h, 2), b.push_back(24), b.push_back(0);
        b.resize(18 + 3 * static_cast<size_t>(w) * static_cast<size_t>(h));
    } else {
        const long long size = 54 + 1024 + static_cast<long long>(h) * ((w + 3) / 4 * 4);
        b = {'B', 'M'};
        le(size, 4), le(0, 4), le(54 + 1024, 4), le(40, 4), le(w, 4), le(h, 4), le(1, 2), le(8, 2);
        b.resize(static_cast<size_t>(size));
    }
    std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

class BatchRun : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(batch_start_up(), 0);
    }
    void SetUp() override
    {
        dir = enter_temp_dir();
        ASSERT_FALSE(dir.empty());
    }
    fs::path dir;
};

TEST_F(BatchRun, SeveralWorkersAndLaterStartsWriteTheSameBytesAsOneProcess)
{
    make_scene("SCENE");
    ASSERT_TRUE(fs::exists(dir / "SCENE.CFG"));

    ASSERT_EQ(batch_load_project((dir / "SCENE.CFG").c_str()), 0);
    ASSERT_EQ(batch_render(0, 7, 1, (dir / "one").c_str()), 0);
    ASSERT_EQ(batch_load_project((dir / "SCENE.CFG").c_str()), 0);
    ASSERT_EQ(batch_render(0, 7, 3, (dir / "three").c_str()), 0);
    ASSERT_EQ(batch_load_project((dir / "SCENE.CFG").c_str()), 0);
    ASSERT_EQ(batch_render(5, 7, 1, (dir / "late").c_str()), 0);

    for (int f = 0; f <= 7; ++f) {
        for (const char* ext : {"tga", "bmp"}) {
            char name[32];
            snprintf(name, sizeof name, "SCENE%03d.%s", f, ext);
            std::vector<char> one = read_file(dir / "one" / name);
            ASSERT_FALSE(one.empty()) << name;
            EXPECT_EQ(one, read_file(dir / "three" / name)) << name << " with 3 workers";
            if (f >= 5) {
                EXPECT_EQ(one, read_file(dir / "late" / name)) << name << " from --frames 5-7";
            }
        }
    }
    char tga[32];
    snprintf(tga, sizeof tga, "SCENE%03d.tga", 0);
    EXPECT_EQ(read_file(dir / "one" / tga).size(), 18u + 3u * 160u * 120u);
    EXPECT_FALSE(fs::exists(dir / "late" / "SCENE004.tga")) << "only the frames asked for";
}

// The pieces after the workers' first ones start from the state the parent hands their worker,
// without a walk over the frames other pieces own; their frames are the very bytes of one process.
TEST_F(BatchRun, PiecesHandedTheirStateWriteTheSameBytesAsOneProcess)
{
    make_scene("LONG", 39);
    ASSERT_EQ(batch_load_project((dir / "LONG.CFG").c_str()), 0);
    ASSERT_EQ(batch_render(0, 39, 1, (dir / "one").c_str()), 0);
    EXPECT_EQ(batch.states_handed, 0) << "one process walks nothing";
    for (int jobs : {2, 4}) {
        SCOPED_TRACE(std::to_string(jobs) + " workers");
        const fs::path out = dir / ("jobs" + std::to_string(jobs));
        ASSERT_EQ(batch_load_project((dir / "LONG.CFG").c_str()), 0);
        ASSERT_EQ(batch_render(0, 39, jobs, out.c_str()), 0);
        EXPECT_GT(batch.states_handed, 0);
        for (int f = 0; f <= 39; ++f)
            for (const char* ext : {"tga", "bmp"}) {
                char name[32];
                snprintf(name, sizeof name, "LONG%03d.%s", f, ext);
                const std::vector<char> one = read_file(dir / "one" / name);
                ASSERT_FALSE(one.empty()) << name;
                EXPECT_EQ(one, read_file(out / name)) << name;
            }
    }
}

TEST_F(BatchRun, RefusesMissingAndMalformedProjects)
{
    EXPECT_EQ(batch_load_project((dir / "NOSUCH.CFG").c_str()), BATCH_FAILED);
    {
        std::ofstream bad(dir / "SHORT.CFG", std::ios::binary);
        bad << "far too short for a project";
    }
    EXPECT_EQ(batch_load_project((dir / "SHORT.CFG").c_str()), BATCH_FAILED);
    {
        std::ofstream odd(dir / "A.B.CFG", std::ios::binary);
        odd << "x";
    }
    EXPECT_EQ(batch_load_project((dir / "A.B.CFG").c_str()), BATCH_FAILED);
}

TEST_F(BatchRun, FramesLargerThanAnyScreenRenderAtTheirSizeAndLargerThanTheLargestAreRefused)
{
    struct Case {
        int width, height;
        bool renders;
    };
    // Wider or higher than the page of the largest screen mode (1024x768), and the largest frame
    // on either side; then one pixel beyond it.
    const Case cases[] = {{1100, 130, true}, {200, 8192, true}, {8192, 16, true},
                          {8193, 100, false}, {100, 8193, false}};
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height);
        make_scene("BIG");
        I(I_WIDTH) = c.width;
        I(I_HEIGHT) = c.height;
        int (*saved)(int, int, const char* const*) = message_box_hook;
        message_box_hook = answer_yes;
        save_project();
        message_box_hook = saved;
        const fs::path out = dir / ("out" + what);
        testing::internal::CaptureStderr();
        const int loaded = batch_load_project((dir / "BIG.CFG").c_str());
        const std::string said = testing::internal::GetCapturedStderr();
        if (!c.renders) {
            EXPECT_EQ(loaded, BATCH_FAILED) << what;
            EXPECT_EQ(said, "novanim-render: project BIG.CFG not loaded: its frame, " + what +
                                ", is larger than the largest frame, 8192x8192\n");
            continue;
        }
        ASSERT_EQ(loaded, 0) << what << ": " << said;
        EXPECT_EQ(said, "") << what;
        ASSERT_EQ(batch_render(3, 3, 1, out.c_str()), 0) << what;
        const std::vector<char> tga = read_file(out / "BIG003.tga");
        ASSERT_EQ(tga.size(),
                  18u + 3u * static_cast<size_t>(c.width) * static_cast<size_t>(c.height))
                << what;
        EXPECT_EQ(static_cast<uint8_t>(tga[12]) | static_cast<uint8_t>(tga[13]) << 8, c.width)
                << what;
        EXPECT_EQ(static_cast<uint8_t>(tga[14]) | static_cast<uint8_t>(tga[15]) << 8, c.height)
                << what;
        // The planet is drawn where it is placed (80, 60), in a frame that reaches there: its
        // middle is not black.
        if (c.height > 60) {
            const size_t row = static_cast<size_t>(c.height - 1 - 60);   // bottom row first
            const size_t at = 18 + 3 * (row * static_cast<size_t>(c.width) + 80);
            EXPECT_GT(static_cast<uint8_t>(tga[at]) + static_cast<uint8_t>(tga[at + 1]) +
                              static_cast<uint8_t>(tga[at + 2]),
                      0)
                    << what;
        }
    }
}

// Each way a project can fail to load is said, with "not loaded", and the run fails (a frame above
// the largest in the one line that refuses it); the state stays as it was.
TEST_F(BatchRun, SaysWhyAProjectIsNotLoaded)
{
    make_scene("BIG");
    I(I_WIDTH) = 9000;   // above the largest frame of any screen
    message_box_hook = answer_yes;
    ASSERT_EQ(save_project(), 0);
    {
        std::ofstream bad(dir / "SHORT.CFG", std::ios::binary);
        bad << "far too short for a project";
    }
    struct Case {
        const char* file;
        const char* line;   // the line that says why
    } const cases[] = {
        {"BIG.CFG", "novanim-render: project BIG.CFG not loaded: its frame, 9000x120, is larger "
                    "than the largest frame, 8192x8192\n"},
        {"SHORT.CFG", "novanim-render: Error reading SHORT.CFG file.\n"},
    };
    for (const Case& c : cases) {
        I(I_WIDTH) = 160;
        testing::internal::CaptureStderr();
        EXPECT_EQ(batch_load_project((dir / c.file).c_str()), BATCH_FAILED) << c.file;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err.rfind(c.line, 0), 0u) << err;
        EXPECT_NE(err.find("not loaded"), std::string::npos) << err;
        EXPECT_EQ(I(I_WIDTH), 160) << c.file << ": nothing of the file is taken";
    }
}

TEST_F(BatchRun, StopsAtAMissingPictureAndAtAnUnwritableFolder)
{
    make_scene("PICS");
    params.frame_ranges[MENU_BITMAP] = {2, 7};
    snprintf(S(S_BITMAP_FILE), STRING_BYTES, "NOSUCH.TGA");
    R(R_BITMAP_X_SCALE) = 1.0; R(R_BITMAP_Y_SCALE) = 1.0; R(R_BITMAP_DISTANCE) = 10.0; I(I_BITMAP_X_CENTRE) = 80; I(I_BITMAP_Y_CENTRE) = 60;
    insert_object(MENU_BITMAP);
    message_box_hook = answer_yes;
    save_project();

    ASSERT_EQ(batch_load_project((dir / "PICS.CFG").c_str()), 0);
    testing::internal::CaptureStderr();
    int r = batch_render(0, 7, 1, (dir / "out").c_str());
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(r, BATCH_FAILED);
    EXPECT_NE(err.find("NOSUCH.TGA"), std::string::npos) << err;
    EXPECT_TRUE(fs::exists(dir / "out" / "PICS001.tga")) << "frames before the bitmap's are written";
    EXPECT_FALSE(fs::exists(dir / "out" / "PICS002.tga"));

    // Several workers stop as well.
    ASSERT_EQ(batch_load_project((dir / "PICS.CFG").c_str()), 0);
    testing::internal::CaptureStderr();
    r = batch_render(0, 7, 4, (dir / "out4").c_str());
    err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(r, BATCH_FAILED);
    EXPECT_NE(err.find("NOSUCH.TGA"), std::string::npos) << err;

    // An output folder under a plain file cannot be made.
    { std::ofstream plain(dir / "plain"); plain << "x"; }
    ASSERT_EQ(batch_load_project((dir / "PICS.CFG").c_str()), 0);
    testing::internal::CaptureStderr();
    r = batch_render(0, 1, 1, (dir / "plain" / "sub").c_str());
    err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(r, BATCH_FAILED);
    EXPECT_NE(err.find("output folder " + (dir / "plain" / "sub").string() + ":"), std::string::npos)
        << err;

    // The folder OUTPUT PATH names is named in full, as a relative OUTPUT PATH resolves.
    ASSERT_EQ(batch_load_project((dir / "PICS.CFG").c_str()), 0);
    T(T_PATH_ENABLE) = 1;
    snprintf(S(S_OUTPUT_PATH), STRING_BYTES, "plain/");
    testing::internal::CaptureStderr();
    r = batch_render(0, 1, 1, nullptr);
    err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(r, BATCH_FAILED);
    EXPECT_NE(err.find("cannot write into output folder " + (dir / "plain").string() + ":"),
              std::string::npos) << err;
}

// The workers walk the frames of the pieces taken before theirs to reach their own, so several of
// them go through a frame whose picture is missing.  The problem is told once, by the worker whose
// piece owns the frame (a frame --skip-existing leaves out belongs to the piece after it; the
// run's first frame and those before it are the parent's), in the words one process uses, and the
// run fails; a worker that met it on the way neither speaks nor stops the others before the owner
// gets there.
TEST_F(BatchRun, AFrameThatCannotBeGoneThroughIsToldOnceWhateverTheWorkers)
{
    constexpr int LAST = 23;   // frames 0-23 are rendered
    struct Case {
        int missing;              // the one frame whose picture is missing
        int there_from, there_to; // frames whose files are there already (skipped), -1 = none
        int jobs;
        const char* what;
    } cases[] = {
        {13, -1, -1, 4, "a rendered frame in the middle"},
        {13, -1, -1, 8, "a rendered frame in the middle, more workers walking past it"},
        {13, 11, 13, 4, "a skipped frame just before a piece"},
        {6, 6, 6, 4, "a skipped frame inside a piece"},
        {0, -1, -1, 4, "the run's first frame"},
        {1, 0, 1, 4, "a skipped frame before the run's first"},
        {LAST - 1, 20, LAST - 1, 3, "a skipped frame before the last piece"},
    };
    for (const Case& c : cases) {
        make_scene("MIDP");
        I(I_END_FRAME) = LAST;
        params.frame_ranges[MENU_BITMAP] = {c.missing, c.missing};
        snprintf(S(S_BITMAP_FILE), STRING_BYTES, "NOSUCH.TGA");
        R(R_BITMAP_X_SCALE) = 1.0; R(R_BITMAP_Y_SCALE) = 1.0; R(R_BITMAP_DISTANCE) = 10.0; I(I_BITMAP_X_CENTRE) = 80; I(I_BITMAP_Y_CENTRE) = 60;
        insert_object(MENU_BITMAP);
        message_box_hook = answer_yes;
        save_project();

        // Where the pieces begin, to show the case is the one it says: the parent renders the
        // first frame, the workers (no more than frames left) take the rest.
        std::vector<int> listed;
        for (int f = 0; f <= LAST; ++f)
            if (f < c.there_from || f > c.there_to)
                listed.push_back(f);
        const int n = static_cast<int>(listed.size());
        const int workers = std::min(c.jobs, n - 1);
        std::vector<int> piece_starts = {listed[0]};
        for (int next = 1; next < n; next += piece_frames(n, next, workers))
            piece_starts.push_back(listed[static_cast<size_t>(next)]);
        if (c.there_from >= 0) {
            const int after = c.there_to + 1;
            const bool starts = std::count(piece_starts.begin(), piece_starts.end(), after) > 0;
            ASSERT_EQ(starts, strstr(c.what, "inside") == nullptr) << c.what;
        }

        std::string said[2];
        int status[2];
        for (int jobs : {1, c.jobs}) {
            const int k = jobs == 1 ? 0 : 1;
            fs::path out = dir / (std::to_string(c.missing) + "-" + std::to_string(c.there_from) +
                                  "-" + std::to_string(jobs));
            fs::create_directories(out);
            for (int f = c.there_from; f >= 0 && f <= c.there_to; ++f)
                for (const char* ext : {"tga", "bmp"}) {
                    char name[32];
                    snprintf(name, sizeof name, "MIDP%03d.%s", f, ext);
                    write_placeholder_frame(out / name, 160, 120);
                }
            ASSERT_EQ(batch_load_project((dir / "MIDP.CFG").c_str()), 0);
            BatchRunOptions run = {c.there_from >= 0, 1};
            testing::internal::CaptureStderr();
            status[k] = batch_render(0, LAST, jobs, out.c_str(), &run);
            said[k] = testing::internal::GetCapturedStderr();
        }
        char frame[16];
        snprintf(frame, sizeof frame, "frame %03d", c.missing);
        EXPECT_EQ(status[0], BATCH_FAILED) << c.what;
        EXPECT_NE(said[0].find(frame), std::string::npos) << c.what << ": " << said[0];
        EXPECT_EQ(status[1], BATCH_FAILED) << c.what << " with " << c.jobs << " workers";
        EXPECT_EQ(said[1], said[0]) << c.what << " with " << c.jobs << " workers";
    }
}

// ---- where the read-only data files are found

TEST(DataDirs, WorkingFolderFirstThenTheDataFolders)
{
    fs::path dir = enter_temp_dir();
    ASSERT_FALSE(dir.empty());
    fs::create_directories(dir / "shared");
    { std::ofstream(dir / "shared" / "STARS.BIN") << "shared"; }
    std::string saved = getenv(DATA_DIR_VARIABLE) ? getenv(DATA_DIR_VARIABLE) : "";
    setenv(DATA_DIR_VARIABLE, (dir / "shared").c_str(), 1);

    EXPECT_EQ(find_data_file("stars.bin"), (dir / "shared" / "STARS.BIN").string())
        << "a file missing here is taken from NOVANIM_DATA, case-blind";
    EXPECT_EQ(find_data_file("nothing.dat"), "nothing.dat") << "a missing file keeps its name";
    EXPECT_EQ(find_data_file("sub/stars.bin"), "sub/stars.bin") << "a path means that file only";
    { std::ofstream(dir / "stars.bin") << "own"; }
    EXPECT_EQ(find_data_file("STARS.BIN"), "stars.bin") << "the working folder's copy wins";

    std::vector<std::string> dirs = data_dirs();
    ASSERT_FALSE(dirs.empty());
    EXPECT_EQ(dirs[0], (dir / "shared").string()) << "NOVANIM_DATA comes before the built-in folders";
    if (saved.empty())
        unsetenv(DATA_DIR_VARIABLE);
    else
        setenv(DATA_DIR_VARIABLE, saved.c_str(), 1);
}

TEST_F(BatchRun, RefusesAProjectNameThatWouldWriteFramesElsewhere)
{
    fs::create_directories(dir / "inner");
    ASSERT_EQ(chdir((dir / "inner").c_str()), 0);
    make_scene("INNER");
    for (const char* name : {"../zz", "/tmp/", "a\\b", "x..y"}) {
        ASSERT_EQ(batch_load_project((dir / "inner" / "INNER.CFG").c_str()), 0);
        snprintf(S(S_PROJECT_NAME), STRING_BYTES, "%s", name);   // as a project file may carry it
        testing::internal::CaptureStderr();
        int r = batch_render(0, 1, 1, nullptr);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(r, BATCH_FAILED) << name;
        EXPECT_NE(err.find("OUTPUT PATH"), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "one line: " << err;
        // With an output folder as well: the name is refused all the same.
        testing::internal::CaptureStderr();
        EXPECT_EQ(batch_render(0, 1, 1, (dir / "out").c_str()), BATCH_FAILED) << name;
        testing::internal::GetCapturedStderr();
    }
    EXPECT_FALSE(fs::exists(dir / "zz000.tga"));
    EXPECT_FALSE(fs::exists(dir / "out"));
    for (const auto& e : fs::directory_iterator(dir / "inner"))
        EXPECT_EQ(e.path().extension(), ".CFG") << "no frame written: " << e.path();
}

// What --skip-existing takes for a whole frame file: each writer's own file of the project's
// frame size, and none of its damaged or foreign copies.
TEST_F(BatchRun, AFrameFileIsWholeOnlyWithItsLengthAndHeader)
{
    make_scene("WHOLE");
    ASSERT_EQ(batch_load_project((dir / "WHOLE.CFG").c_str()), 0);
    batch_set_formats(FORMAT_BIT(FORMAT_BMP) | FORMAT_BIT(FORMAT_TGA) | FORMAT_BIT(FORMAT_PNG));
    ASSERT_EQ(batch_render(0, 0, 1, (dir / "frames").c_str()), 0);
    batch_set_formats(0);
    struct Damage {
        const char* what;
        std::function<void(std::vector<char>&)> change;
    };
    const std::vector<Damage> damages = {
        {"empty", [](std::vector<char>& b) { b.clear(); }},
        {"cut by one byte", [](std::vector<char>& b) { b.pop_back(); }},
        {"cut to its header", [](std::vector<char>& b) { b.resize(40); }},
        {"a byte more", [](std::vector<char>& b) { b.push_back(0); }},
        {"another kind's first bytes", [](std::vector<char>& b) { b[0] = 'G', b[1] = 'I', b[2] = 'F'; }},
    };
    const struct {
        FrameFormat format;
        const char* name;
        int width_at;      // where the header gives the width (its low byte)
    } files[] = {{FORMAT_TGA, "WHOLE000.tga", 12}, {FORMAT_BMP, "WHOLE000.bmp", 18}, {FORMAT_PNG, "WHOLE000.png", 19}};
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        const fs::path original = dir / "frames" / f.name;
        const std::vector<char> bytes = read_file(original);
        ASSERT_FALSE(bytes.empty());
        EXPECT_TRUE(frame_file_whole(original.string(), f.format, 160, 120));
        EXPECT_FALSE(frame_file_whole(original.string(), f.format, 161, 120)) << "another width";
        EXPECT_FALSE(frame_file_whole(original.string(), f.format, 160, 119)) << "another height";
        EXPECT_FALSE(frame_file_whole((dir / "none").string(), f.format, 160, 120)) << "no file";
        std::vector<Damage> all = damages;
        all.push_back({"a header telling another width", [&f](std::vector<char>& b) { b[static_cast<size_t>(f.width_at)] ^= 1; }});
        for (const Damage& d : all) {
            std::vector<char> changed = bytes;
            d.change(changed);
            const fs::path copy = dir / ("damaged-" + std::string(f.name));
            std::ofstream(copy, std::ios::binary).write(changed.data(), static_cast<std::streamsize>(changed.size()));
            EXPECT_FALSE(frame_file_whole(copy.string(), f.format, 160, 120)) << d.what;
        }
        const fs::path link = dir / ("link-" + std::string(f.name));
        fs::create_symlink(original, link);
        EXPECT_FALSE(frame_file_whole(link.string(), f.format, 160, 120)) << "a link";
    }
}

TEST_F(BatchRun, SkipExistingRendersOnlyTheMissingFramesToTheSameBytes)
{
    make_scene("SKIP");
    ASSERT_EQ(batch_load_project((dir / "SKIP.CFG").c_str()), 0);
    ASSERT_EQ(batch_render(0, 7, 1, (dir / "all").c_str()), 0);

    // A run stopped part way: some frames there, some missing, a link where one should be, files
    // that are not whole.
    fs::create_directories(dir / "part");
    for (int f : {0, 1, 4, 7})
        for (const char* ext : {"tga", "bmp"}) {
            char name[32];
            snprintf(name, sizeof name, "SKIP%03d.%s", f, ext);
            fs::copy_file(dir / "all" / name, dir / "part" / name);
        }
    fs::remove(dir / "part" / "SKIP004.bmp");   // half of frame 4's files
    fs::create_symlink(dir / "all" / "SKIP005.tga", dir / "part" / "SKIP005.tga");
    fs::create_symlink(dir / "all" / "SKIP005.bmp", dir / "part" / "SKIP005.bmp");
    // Files under their names that are not whole frames of this project: empty, cut short, a byte
    // too many, another size in the header.  Their frames are rendered again.
    for (int f : {2, 3, 6})
        for (const char* ext : {"tga", "bmp"}) {
            char name[32];
            snprintf(name, sizeof name, "SKIP%03d.%s", f, ext);
            fs::copy_file(dir / "all" / name, dir / "part" / name);
        }
    fs::resize_file(dir / "part" / "SKIP002.tga", 0);
    fs::resize_file(dir / "part" / "SKIP003.bmp", fs::file_size(dir / "part" / "SKIP003.bmp") - 1);
    {
        std::vector<char> tga = read_file(dir / "part" / "SKIP006.tga");
        tga[12] = static_cast<char>(tga[12] + 1);   // a frame one column wider, as far as it says
        std::ofstream(dir / "part" / "SKIP006.tga", std::ios::binary).write(tga.data(), static_cast<std::streamsize>(tga.size()));
        std::ofstream(dir / "part" / "SKIP006.bmp", std::ios::binary | std::ios::app) << 'x';
    }

    for (int jobs : {1, 3}) {
        fs::path out = dir / ("part" + std::to_string(jobs));
        fs::copy(dir / "part", out, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
        const auto kept_time = fs::last_write_time(out / "SKIP001.tga");
        ASSERT_EQ(batch_load_project((dir / "SKIP.CFG").c_str()), 0);
        BatchRunOptions run = {1, 0};
        testing::internal::CaptureStderr();
        ASSERT_EQ(batch_render(0, 7, jobs, out.c_str(), &run), 0);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("3 of 8 frames are there already"), std::string::npos) << err;
        EXPECT_NE(err.find("5/5 frames"), std::string::npos) << err;
        for (int f = 0; f <= 7; ++f)
            for (const char* ext : {"tga", "bmp"}) {
                char name[32];
                snprintf(name, sizeof name, "SKIP%03d.%s", f, ext);
                EXPECT_FALSE(fs::is_symlink(out / name)) << name;
                EXPECT_EQ(read_file(out / name), read_file(dir / "all" / name))
                    << name << " with " << jobs << " jobs";
            }
        EXPECT_EQ(fs::last_write_time(out / "SKIP001.tga"), kept_time) << "a frame there is kept";
    }
}
