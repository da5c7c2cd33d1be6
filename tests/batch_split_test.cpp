// batch_split_test.cpp -- the frames of a run are the same bytes however the run is split: on
// generated projects (objects entering and leaving their frame ranges, travelling objects, rings
// locked to planets and free ones, plain and mapped planets and rings, bitmaps with FILE SEARCH
// sequences, with and without the map file), the run in one process, the run started at every
// frame of it (--frames F-END), and the run in 2 to 8 worker processes (twice with 8) all give
// the same files; and on the golden projects (every renderer, the three backdrop formats), the
// run with workers and from its middle.  Every run is a fresh process, as novanim-render is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "app/batch.h"
#include "model/objects.h"
#include "model/params.h"
#include "model/project.h"
#include "platform/data_dirs.h"
#include "support/headless.h"
#include "ui/msgbox.h"

namespace fs = std::filesystem;

namespace {

constexpr int FRAMES = 8;    // frames of every generated run

// One generated project: where it is, its run and whether the map file is there.
struct Project {
    fs::path folder;     // the project's folder, with its data files and pictures
    std::string file = "GEN.CFG";   // the project file in it
    int first, last;     // START FRAME and END FRAME
    bool map_file;       // false: novanim1.top is missing (and no data folder is searched)
    std::string what;    // the project's objects, for the failure messages
};

std::vector<char> read_file(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int answer_yes(int, int, const char* const*)
{
    return ANSWER_YES;
}

// Runs `body` in a child process with standard output and error sent to `log`; its exit status.
template <class Body>
int in_child(const fs::path& log, Body body)
{
    fflush(stdout);
    fflush(stderr);
    pid_t pid = fork();
    if (pid == 0) {
        FILE* out = fopen(log.c_str(), "w");
        if (out) {
            dup2(fileno(out), STDOUT_FILENO);
            dup2(fileno(out), STDERR_FILENO);
        }
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The generated scene of one seed, built with the menus' operations and saved as GEN.CFG in the
// current folder.  Returns a short description.
std::string build_project(unsigned seed, int first)
{
    std::mt19937 rng(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto chance = [&](int percent) { return pick(1, 100) <= percent; };
    const int last = first + FRAMES - 1;
    // A range that may begin after the run's start and end before its end.
    auto some_range = [&]() -> FrameRange {
        int a = chance(40) ? pick(first, last) : first;
        int b = chance(40) ? pick(a, last) : last;
        return {a, b};
    };
    std::string what;

    clear_objects();
    snprintf(S(S_PROJECT_NAME), STRING_BYTES, "GEN");
    S(S_BACKDROP)[0] = '\0';
    I(I_START_FRAME) = first;
    I(I_END_FRAME) = last;
    I(I_WIDTH) = 96;
    I(I_HEIGHT) = 72;
    T(T_SAVE_AS_BMP) = chance(50);   // the BMP writer sets the colour conversion mode
    T(T_SAVE_AS_TGA) = 1;
    T(T_X_PERSPECTIVE) = chance(50);
    R(R_ASPECT_RATIO) = 1.0;
    R(R_PIXELS_PER_DEGREE) = 2.0;

    if (chance(60)) {
        params.frame_ranges[MENU_SKY] = some_range();
        I(I_SKY_COLOUR_ONE) = pick(0, 40);
        I(I_SKY_COLOUR_TWO) = pick(0, 40);
        I(I_SKY_FADE_TYPE) = pick(0, 3);
        I(I_STARS_ENABLE) = pick(0, 2);
        I(I_SKY_START_X) = 0, I(I_SKY_END_X) = 96, I(I_SKY_START_Y) = 0, I(I_SKY_END_Y) = 72;
        R(R_STAR_BRIGHTNESS) = 1.0;
        R(R_STAR_LONGITUDE) = pick(0, 359);
        R(R_STAR_LONG_INC) = pick(0, 3);
        R(R_REF_DISTANCE) = 1000.0;
        insert_object(MENU_SKY);
        what += "sky ";
    }
    const int planets = pick(1, 2);
    for (int p = 0; p < planets; ++p) {
        params.frame_ranges[MENU_PLANET] = some_range();
        I(I_PLANET_NUMBER) = chance(70) ? pick(0, 12) : pick(40, 90);   // a map or a plain colour
        I(I_PLANET_X_CENTRE) = pick(20, 76);
        I(I_PLANET_Y_CENTRE) = pick(15, 57);
        R(R_PLANET_DIAMETER) = pick(20, 50);
        R(R_PLANET_OBLATE_RATIO) = 1.0;
        R(R_PLANET_PHASE) = pick(30, 200);
        R(R_PLANET_LATITUDE) = pick(-30, 30);
        R(R_PLANET_SHADING) = 1.0;
        R(R_PLANET_ROTATION_INC) = pick(0, 20);
        R(R_REF_DISTANCE) = pick(40, 200);
        R(R_TRAVEL_DISTANCE) = chance(50) ? pick(-60, 60) : 0;
        R(R_TRAVEL_ANGLE) = pick(0, 359);
        insert_object(MENU_PLANET);
        what += "planet ";
    }
    const int rings = pick(1, 3);
    for (int r = 0; r < rings; ++r) {
        params.frame_ranges[MENU_RING] = some_range();
        I(I_RING_NUMBER) = chance(70) ? pick(0, 5) : pick(20, 60);
        I(I_RING_WIDTH) = pick(60, 200);
        I(I_RING_HEIGHT) = pick(10, 60);
        I(I_RING_X_CENTRE) = pick(20, 76);
        I(I_RING_Y_CENTRE) = pick(15, 57);
        // Locked to one of the planets (their slots follow the sky's) or free.
        const int planet_slot = (what.rfind("sky", 0) == 0 ? 1 : 0) + pick(0, planets - 1);
        const bool locked = chance(60);
        I(I_RING_LOCK) = locked ? planet_slot + 1 : 0;
        R(R_RING_ROTATION_INIT) = pick(0, 90);
        R(R_RING_LIGHTING_LIMIT) = 1.0;
        T(T_PLANET_SHADOW) = chance(50);
        T(T_SUBPIXELLATION) = chance(30);
        R(R_REF_DISTANCE) = pick(30, 220);
        R(R_TRAVEL_DISTANCE) = chance(50) ? pick(-80, 80) : 0;
        R(R_TRAVEL_ANGLE) = pick(0, 359);
        insert_object(MENU_RING);
        what += locked ? "locked-ring " : "free-ring ";
    }
    // The RING menu as saved: what the first locked pass reads when no ring was loaded before.
    I(I_RING_WIDTH) = pick(60, 160);
    I(I_RING_NUMBER) = pick(0, 40);
    if (chance(50)) {
        params.frame_ranges[MENU_COMET] = some_range();
        I(I_COMET_X_CENTRE) = pick(10, 86);
        I(I_COMET_Y_CENTRE) = pick(10, 62);
        I(I_COMET_TYPE) = pick(0, 4);
        I(I_COMET_MID_COLOUR) = pick(0, 60);
        I(I_COMET_EDGE_COLOUR) = pick(0, 60);
        R(R_COMET_DIAMETER) = pick(5, 20);
        R(R_COMET_ASPECT_RATIO) = 1.0;
        R(R_COMET_ILLUMINATION) = 1.0;
        R(R_REF_DISTANCE) = pick(20, 250);
        R(R_TRAVEL_DISTANCE) = chance(50) ? pick(-50, 50) : 0;
        R(R_TRAVEL_ANGLE) = pick(0, 359);
        insert_object(MENU_COMET);
        what += "comet ";
    }
    if (chance(60)) {
        params.frame_ranges[MENU_BITMAP] = some_range();
        const bool sequence = chance(60);
        // The turning station of the data folder's TURN/, or its one picture.
        snprintf(S(S_BITMAP_FILE), STRING_BYTES, sequence ? "TURN/SHIP.TGA" : "SHIP.TGA");
        T(T_BITMAP_FILE_SEARCH) = sequence;
        T(T_PLOT_BLACK) = chance(50);
        I(I_BITMAP_X_CENTRE) = pick(20, 76);
        I(I_BITMAP_Y_CENTRE) = pick(15, 57);
        R(R_BITMAP_X_SCALE) = 0.3;
        R(R_BITMAP_Y_SCALE) = 0.3;
        R(R_BITMAP_DISTANCE) = pick(20, 250);
        R(R_TRAVEL_DISTANCE) = chance(50) ? pick(-50, 50) : 0;
        R(R_TRAVEL_ANGLE) = pick(0, 359);
        insert_object(MENU_BITMAP);
        what += sequence ? "bitmap-sequence " : "bitmap ";
    }
    message_box_hook = answer_yes;
    save_project();
    return what;
}

// A planet with a ring locked to it and a free ring that travels from behind the planet to in
// front of it and leaves its frame range at frame 2: from then on its draw distance stays where
// frame 2 left it, and that decides which ring's values the locked ring's passes take.
std::string build_ringed_planet(int first)
{
    clear_objects();
    snprintf(S(S_PROJECT_NAME), STRING_BYTES, "GEN");
    S(S_BACKDROP)[0] = '\0';
    I(I_START_FRAME) = first;
    I(I_END_FRAME) = first + FRAMES - 1;
    I(I_WIDTH) = 96, I(I_HEIGHT) = 72;
    T(T_SAVE_AS_BMP) = 0, T(T_SAVE_AS_TGA) = 1, T(T_X_PERSPECTIVE) = 0;
    R(R_ASPECT_RATIO) = 1.0, R(R_PIXELS_PER_DEGREE) = 2.0;

    params.frame_ranges[MENU_PLANET] = {first, first + FRAMES - 1};
    I(I_PLANET_NUMBER) = 5, I(I_PLANET_X_CENTRE) = 48, I(I_PLANET_Y_CENTRE) = 36;
    R(R_PLANET_DIAMETER) = 30, R(R_PLANET_OBLATE_RATIO) = 1.0, R(R_PLANET_PHASE) = 150;
    R(R_PLANET_LATITUDE) = 20, R(R_PLANET_SHADING) = 1.0, R(R_REF_DISTANCE) = 100;
    R(R_TRAVEL_DISTANCE) = 0;
    insert_object(MENU_PLANET);   // slot 0

    params.frame_ranges[MENU_RING] = {first, first + FRAMES - 1};
    I(I_RING_NUMBER) = 0, I(I_RING_WIDTH) = 220, I(I_RING_HEIGHT) = 30, I(I_RING_LOCK) = 1;
    R(R_RING_LIGHTING_LIMIT) = 1.0, R(R_REF_DISTANCE) = 50, R(R_TRAVEL_DISTANCE) = 0;
    insert_object(MENU_RING);     // A: locked, nearer than the planet

    params.frame_ranges[MENU_RING] = {first, first + 2};
    I(I_RING_NUMBER) = 2, I(I_RING_WIDTH) = 120, I(I_RING_HEIGHT) = 20, I(I_RING_LOCK) = 0;
    I(I_RING_X_CENTRE) = 20, I(I_RING_Y_CENTRE) = 20;
    R(R_REF_DISTANCE) = 150, R(R_TRAVEL_DISTANCE) = -70, R(R_TRAVEL_ANGLE) = 0;
    insert_object(MENU_RING);     // B: free, from 150 to 80 by frame 2, then out of range
    message_box_hook = answer_yes;
    save_project();
    return "planet locked-ring free-ring-leaving";
}

class BatchSplits : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = enter_temp_dir();
        ASSERT_FALSE(root.empty());
    }

    // Makes the project of one seed in its own folder with the data files (without the map file
    // when asked) and the ship pictures.
    Project make(unsigned seed, bool map_file)
    {
        Project p;
        p.folder = root / ("seed" + std::to_string(seed));
        p.first = static_cast<int>(seed % 3);
        p.last = p.first + FRAMES - 1;
        p.map_file = map_file;
        fs::create_directories(p.folder);
        for (const auto& e : fs::directory_iterator(NOVANIM_DATA_DIR)) {
            const std::string name = e.path().filename().string();
            if ((name == "novanim1.top" && !map_file) || name.size() < 4 ||
                name.substr(name.size() - 4) == ".CFG")
                continue;
            fs::copy(e.path(), p.folder / name, fs::copy_options::recursive);
        }
        const fs::path description = p.folder / "what.txt";
        int status = in_child(p.folder / "make.log", [&] {
            data_dirs_enabled = map_file;
            if (chdir(p.folder.c_str()) != 0 || batch_start_up() != 0)
                return 1;
            std::ofstream(description)
                << (seed == 0 ? build_ringed_planet(p.first) : build_project(seed, p.first));
            return fs::exists("GEN.CFG") ? 0 : 1;
        });
        EXPECT_EQ(status, 0) << "making the project of seed " << seed;
        std::ifstream in(description);
        std::getline(in, p.what);
        return p;
    }

    // novanim-render GEN.CFG with these arguments, in a fresh process, into folder `out`.
    int render(const Project& p, const std::string& out, std::vector<std::string> args)
    {
        std::vector<std::string> words = {"novanim-render", (p.folder / p.file).string(),
                                          "--quiet", "--output-dir", (p.folder / out).string()};
        words.insert(words.end(), args.begin(), args.end());
        return in_child(p.folder / (out + ".log"), [&] {
            data_dirs_enabled = p.map_file;
            std::vector<char*> argv;
            for (std::string& w : words)
                argv.push_back(w.data());
            argv.push_back(nullptr);
            return batch_main(static_cast<int>(words.size()), argv.data());
        });
    }

    // The frames of `out` from `from` on that differ from the one-process run's ("" = none).
    std::string differing(const Project& p, const std::string& out, int from)
    {
        std::string list;
        for (const auto& e : fs::directory_iterator(p.folder / "sequential")) {
            const std::string name = e.path().filename().string();
            const size_t dot = name.rfind('.');
            if (dot == std::string::npos || dot < 3 || atoi(name.c_str() + dot - 3) < from)
                continue;
            if (read_file(e.path()) != read_file(p.folder / out / name))
                list += " " + name;
        }
        return list;
    }

    // The frame number in a frame file's name (the three digits before the dot).
    static int frame_of(const fs::path& file)
    {
        const std::string name = file.filename().string();
        const size_t dot = name.rfind('.');
        return dot != std::string::npos && dot >= 3 ? atoi(name.c_str() + dot - 3) : -1;
    }

    fs::path root;
};

TEST_F(BatchSplits, EveryStartFrameAndJobCountGivesTheOneProcessBytes)
{
    int failures = 0;
    // Seed 0 is a hand-made scene (build_ringed_planet), the others generated; every fourth
    // generated one without the map file.
    for (unsigned seed = 0; seed <= 8; ++seed) {
        const Project p = make(seed, seed == 0 || seed % 4 != 0);
        SCOPED_TRACE("seed " + std::to_string(seed) + (p.map_file ? "" : ", no map file") + ": " +
                     p.what);
        ASSERT_EQ(render(p, "sequential", {"--jobs", "1"}), 0);
        char last_frame[32];
        snprintf(last_frame, sizeof last_frame, "GEN%03d.tga", p.last);
        ASSERT_TRUE(fs::exists(p.folder / "sequential" / last_frame));
        for (int f = p.first + 1; f <= p.last; ++f) {
            const std::string out = "from" + std::to_string(f);
            ASSERT_EQ(render(p, out, {"--jobs", "1", "--frames",
                                      std::to_string(f) + "-" + std::to_string(p.last)}), 0);
            const std::string d = differing(p, out, f);
            EXPECT_EQ(d, "") << "--frames " << f << "-" << p.last << " differs in";
            failures += !d.empty();
        }
        for (int jobs = 2; jobs <= 8; ++jobs) {
            const std::string out = "jobs" + std::to_string(jobs);
            ASSERT_EQ(render(p, out, {"--jobs", std::to_string(jobs)}), 0);
            const std::string d = differing(p, out, p.first);
            EXPECT_EQ(d, "") << "--jobs " << jobs << " differs in";
            failures += !d.empty();
        }
        // Run to run: the same job count again.
        ASSERT_EQ(render(p, "jobs8-again", {"--jobs", "8"}), 0);
        EXPECT_EQ(differing(p, "jobs8-again", p.first), "") << "a second --jobs 8 run differs in";
        if (failures > 20)
            break;   // enough to see the fault
    }
}

TEST_F(BatchSplits, GoldenProjectsWithWorkersAndFromTheMiddle)
{
    const fs::path projects = fs::path(NOVANIM_SOURCE_DIR) / "tests" / "golden" / "projects";
    int tried = 0;
    for (const auto& e : fs::directory_iterator(projects)) {
        const std::string name = e.path().stem().string();
        if (e.path().extension() != ".CFG" || name.rfind("DEMO", 0) == 0)
            continue;   // the demo's splits are batch_doall_e2e's and batch_cli_e2e's
        SCOPED_TRACE(name);
        Project p;
        p.folder = root / name;
        p.map_file = true;
        fs::create_directories(p.folder);
        p.file = e.path().filename().string();
        fs::copy_file(e.path(), p.folder / p.file);
        // The pictures, and the turning sequence under its plain names beside the project, as
        // the golden check lays them out.
        const fs::path data(NOVANIM_DATA_DIR);
        for (const fs::path& folder : {data, data / "TURN"})
            for (const auto& d : fs::directory_iterator(folder)) {
                const std::string n = d.path().filename().string();
                const std::string ext = n.size() > 4 ? n.substr(n.size() - 4) : "";
                if ((ext == ".TGA" || ext == ".BMP" || ext == ".PCX") && !fs::exists(p.folder / n))
                    fs::create_symlink(d.path(), p.folder / n);
            }
        ASSERT_EQ(render(p, "sequential", {"--jobs", "1"}), 0);
        p.first = 999, p.last = -1;
        for (const auto& f : fs::directory_iterator(p.folder / "sequential")) {
            const int frame = frame_of(f.path());
            p.first = std::min(p.first, frame);
            p.last = std::max(p.last, frame);
        }
        ASSERT_LE(p.first, p.last);
        ASSERT_EQ(render(p, "jobs4", {"--jobs", "4"}), 0);
        EXPECT_EQ(differing(p, "jobs4", p.first), "") << "--jobs 4 differs in";
        const int middle = (p.first + p.last + 1) / 2;
        const std::string range = std::to_string(middle) + "-" + std::to_string(p.last);
        ASSERT_EQ(render(p, "middle", {"--jobs", "1", "--frames", range}), 0);
        EXPECT_EQ(differing(p, "middle", middle), "") << "--frames " << range << " differs in";
        ++tried;
    }
    EXPECT_GE(tried, 8) << "the golden projects are there";
}

}  // namespace
