// whole_writes_test.cpp -- the files the program writes besides frames are whole or absent too:
// the project save is flushed to the disk before it replaces the project (the flush and the rename
// are watched here through this binary's own fsync and rename), the F9 notes and the F10 screen
// copy meet a full disk and keep what was there with their box, and every frame writer says the
// real reason of a failed write.  A full disk is a file size limit in a child process: a write
// past it fails with EFBIG, as one fails with ENOSPC on a full disk.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "engine/frame.h"
#include "engine/image_out.h"
#include "engine/png_out.h"
#include "model/objects.h"
#include "model/params.h"
#include "model/project.h"
#include "platform/frame_image.h"
#include "support/file_bytes.h"
#include "support/headless.h"
#include "ui/draw.h"
#include "ui/list_panel.h"
#include "ui/msgbox.h"

namespace fs = std::filesystem;

// ---------------------------------------------------------------- fsync and rename watched

namespace {
bool watching = false;                 // whether calls are written down
std::vector<std::string> disk_calls;   // "fsync NAME" and "rename FROM TO", in order, names bare

std::string bare(const std::string& path)
{
    return fs::path(path).filename().string();
}
}  // namespace

extern "C" int fsync(int fd)
{
    static auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    if (watching) {
        char link[64], name[4096];
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        const ssize_t n = readlink(link, name, sizeof name - 1);
        disk_calls.push_back("fsync " + (n > 0 ? bare(std::string(name, static_cast<size_t>(n))) : "?"));
    }
    return real(fd);
}

extern "C" int rename(const char* from, const char* to) noexcept
{
    static auto real = reinterpret_cast<int (*)(const char*, const char*)>(dlsym(RTLD_NEXT, "rename"));
    if (watching)
        disk_calls.push_back("rename " + bare(from) + " " + bare(to));
    return real(from, to);
}

namespace {

std::vector<std::string> boxes;   // first line of every message box, in order

int record_box(int, int n, const char* const* lines)
{
    boxes.push_back(n > 0 && lines[0] ? lines[0] : "");
    return ANSWER_YES;
}

class WholeWrites : public ::testing::Test {
protected:
    void SetUp() override
    {
        headless_start(640);
        enter_temp_dir();
        boxes.clear();
        message_box_hook = record_box;
    }
    void TearDown() override
    {
        message_box_hook = draw_message_box;
        watching = false;
    }
};

bool temporaries_left()
{
    for (const auto& e : fs::directory_iterator("."))
        if (e.path().filename().string().rfind(".~novanim", 0) == 0)
            return true;
    return false;
}

// Runs `body` in a child process whose files cannot grow past `limit` bytes, and returns what it
// wrote into its report: the boxes shown, then its own lines.
std::string on_a_full_disk(rlim_t limit, const std::function<std::string()>& body)
{
    int pipe_fd[2];
    if (pipe(pipe_fd) != 0)
        return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(pipe_fd[0]);
        std::signal(SIGXFSZ, SIG_IGN);   // a write past the limit fails instead of killing
        struct rlimit rl = {limit, limit};
        setrlimit(RLIMIT_FSIZE, &rl);
        boxes.clear();
        std::string report = body();
        for (const std::string& b : boxes)
            report += "box: " + b + "\n";
        const ssize_t written = write(pipe_fd[1], report.data(), report.size());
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
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        report += "the child ended with status " + std::to_string(status);
    return report;
}

// Fills the screen with pixels no run-length packing can shorten much.
void noisy_screen()
{
    BITMAP* s = headless_screen();
    unsigned state = 12345;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            state = state * 1103515245u + 12345u;
            putpixel(s, x, y, static_cast<int>(state >> 24));
        }
}

}  // namespace

// The new project is flushed to the disk under its temporary name before that name replaces the
// project, so a power cut after the save leaves the old project or the new one, never an empty
// file.  The same holds through a symbolic link (the linked file is the one replaced).
TEST_F(WholeWrites, TheProjectSaveIsFlushedBeforeItReplacesTheProject)
{
    std::strcpy(S(S_PROJECT_NAME), "FLUSH");
    I(I_WIDTH) = 64, I(I_HEIGHT) = 48;
    insert_object(KIND_PLANET);
    fs::create_directory("real");
    for (const bool through_link : {false, true}) {
        SCOPED_TRACE(through_link ? "through a link" : "a plain file");
        if (through_link) {
            fs::remove("FLUSH.CFG");
            fs::create_symlink("real/FLUSH.CFG", "FLUSH.CFG");
        }
        disk_calls.clear();
        watching = true;
        ASSERT_EQ(save_project(), 0);
        watching = false;
        // The rename of a temporary file onto the project, and the flush of that very file first.
        int renamed = -1;
        std::string temporary;
        for (size_t i = 0; i < disk_calls.size(); ++i)
            if (disk_calls[i].rfind("rename ", 0) == 0 &&
                disk_calls[i].size() > 10 && disk_calls[i].compare(disk_calls[i].size() - 10, 10, " FLUSH.CFG") == 0) {
                renamed = static_cast<int>(i);
                temporary = disk_calls[i].substr(7, disk_calls[i].size() - 17);
            }
        ASSERT_GE(renamed, 0) << "no rename onto FLUSH.CFG: " << testing::PrintToString(disk_calls);
        bool flushed_first = false;
        for (int i = 0; i < renamed; ++i)
            flushed_first = flushed_first || disk_calls[static_cast<size_t>(i)] == "fsync " + temporary;
        EXPECT_TRUE(flushed_first) << temporary << " is renamed unflushed: "
                                   << testing::PrintToString(disk_calls);
        EXPECT_EQ(file_bytes(through_link ? "real/FLUSH.CFG" : "FLUSH.CFG").size(), 928u + 324u);
        EXPECT_EQ(fs::is_symlink("FLUSH.CFG"), through_link);
        EXPECT_FALSE(temporaries_left());
    }
}

// F10 on a full disk keeps the earlier copy whole (it was replaced by an empty file), says -1 and
// leaves no temporary file; a copy that can be written is the library's PCX byte for byte.
TEST_F(WholeWrites, TheScreenCopyIsWholeOrTheEarlierOneStays)
{
    noisy_screen();
    ASSERT_EQ(save_screen_copy(), 0);
    PALETTE pal;
    get_palette(pal);
    ASSERT_EQ(save_bitmap("LIBRARY.PCX", headless_screen(), pal), 0);
    const std::vector<uint8_t> earlier = file_bytes("NVNMVIEW.PCX");
    EXPECT_TRUE(earlier == file_bytes("LIBRARY.PCX")) << "the copy is not the library's PCX";
    ASSERT_GT(earlier.size(), 100000u);

    clear_to_color(headless_screen(), 3);   // what the failed copy would have held
    for (const rlim_t limit : {rlim_t{0}, rlim_t{4096}, static_cast<rlim_t>(earlier.size() - 1)}) {
        SCOPED_TRACE(limit);
        noisy_screen();
        const std::string report = on_a_full_disk(limit, [] {
            return "returned " + std::to_string(save_screen_copy()) + "\n";
        });
        EXPECT_EQ(report, "returned -1\n");
        EXPECT_TRUE(file_bytes("NVNMVIEW.PCX") == earlier) << "the earlier copy is gone";
        EXPECT_FALSE(temporaries_left());
    }
}

// F9 on a full disk keeps the notes written before as they were, with the box, and no part of the
// page is added; with room the page is added after them.
TEST_F(WholeWrites, TheNotesAreAppendedWholeOrLeftAsTheyWere)
{
    const std::vector<uint8_t> before(5000, 'n');
    write_bytes("notes.txt", before);
    for (const rlim_t limit : {rlim_t{0}, rlim_t{4000}, rlim_t{5010}}) {
        SCOPED_TRACE(limit);
        const std::string report = on_a_full_disk(limit, [] {
            list_panel(LIST_PROJECTS, 323);   // F9
            return std::string();
        });
        EXPECT_EQ(report, "box: Unable to save notes.txt\n");
        EXPECT_TRUE(file_bytes("notes.txt") == before) << "the notes changed";
        EXPECT_FALSE(temporaries_left());
    }
    list_panel(LIST_PROJECTS, 323);
    const std::vector<uint8_t> after = file_bytes("notes.txt");
    ASSERT_GT(after.size(), before.size() + 20);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
    EXPECT_EQ(std::string(after.end() - 4, after.end()), "\r\n\r\n");
    EXPECT_TRUE(boxes.empty());
}

// Each frame writer's failure says the real reason (errno), the BMP writer's as the others'.
TEST_F(WholeWrites, EveryFrameWriterTellsTheRealReasonOfAFailedWrite)
{
    I(I_WIDTH) = 200, I(I_HEIGHT) = 150;
    clear_frame_image();
    unsigned state = 99;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x) {
            state = state * 1103515245u + 12345u;
            plot_frame_pixel(x, y, static_cast<int>(state >> 24), static_cast<int>((state >> 16) & 255),
                             static_cast<int>((state >> 8) & 255));
        }
    struct Writer {
        const char* name;
        int (*write)(const char*);
    };
    for (const Writer& w : {Writer{"frame.tga", write_frame_tga}, Writer{"frame.bmp", write_frame_bmp},
                            Writer{"frame.png", write_frame_png}}) {
        for (const rlim_t limit : {rlim_t{0}, rlim_t{2000}}) {
            SCOPED_TRACE(std::string(w.name) + " limit " + std::to_string(limit));
            const std::string report = on_a_full_disk(limit, [&w] {
                errno = 0;
                const int r = w.write(w.name);
                const int reason = errno;
                return std::to_string(r) + " " + std::strerror(reason) + "\n";
            });
            EXPECT_EQ(report, "-1 " + std::string(std::strerror(EFBIG)) + "\n");
            EXPECT_FALSE(fs::exists(w.name));
            EXPECT_FALSE(temporaries_left());
        }
    }
}
