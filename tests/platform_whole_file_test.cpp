// platform_whole_file_test.cpp -- files written whole or not at all: a failed or stopped write
// leaves neither a part under the final name nor a temporary file, a symbolic link at the final
// name is replaced rather than written through, and temporaries of gone processes are removed
// while those of running ones stay.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/whole_file.h"
#include "support/headless.h"

namespace fs = std::filesystem;

namespace {

std::string read_text(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The names in the folder, hidden ones included, sorted.
std::vector<std::string> names_in(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

int write_text(const char* path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return out.good() ? 0 : -1;
}

class WholeFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = enter_temp_dir();
        ASSERT_FALSE(dir.empty());
    }
    fs::path dir;
};

TEST_F(WholeFiles, WritesUnderATemporaryNameAndRenamesWhenComplete)
{
    std::string seen_temp;
    int r = write_whole_file((dir / "F000.tga").string(), [&](const char* temp) {
        seen_temp = temp;
        EXPECT_FALSE(fs::exists(dir / "F000.tga")) << "nothing under the final name while writing";
        return write_text(temp, "frame one");
    });
    ASSERT_EQ(r, 0);
    EXPECT_EQ(fs::path(seen_temp).parent_path(), dir) << "the temporary file is in the same folder";
    EXPECT_EQ(read_text(dir / "F000.tga"), "frame one");
    EXPECT_EQ(names_in(dir), std::vector<std::string>{"F000.tga"});

    // Over an existing file: the old one until the new one is complete.
    r = write_whole_file((dir / "F000.tga").string(), [&](const char* temp) {
        EXPECT_EQ(read_text(dir / "F000.tga"), "frame one");
        return write_text(temp, "frame two");
    });
    ASSERT_EQ(r, 0);
    EXPECT_EQ(read_text(dir / "F000.tga"), "frame two");
}

TEST_F(WholeFiles, AFailedWriteLeavesTheOldFileAndNoTemporary)
{
    ASSERT_EQ(write_text((dir / "F001.tga").c_str(), "old"), 0);
    // The writer got half way (a full disk, an unreadable picture) and says so.
    int r = write_whole_file((dir / "F001.tga").string(), [](const char* temp) {
        write_text(temp, "half a fr");
        return 7;
    });
    EXPECT_EQ(r, 7) << "the writer's own result is passed on";
    EXPECT_EQ(read_text(dir / "F001.tga"), "old");
    r = write_whole_file((dir / "F002.tga").string(), [](const char* temp) {
        write_text(temp, "half");
        return -1;
    });
    EXPECT_EQ(r, -1);
    EXPECT_FALSE(fs::exists(dir / "F002.tga"));
    EXPECT_EQ(names_in(dir), std::vector<std::string>{"F001.tga"});

    // A folder that does not exist: nothing to make a temporary file in.
    errno = 0;
    EXPECT_EQ(write_whole_file((dir / "none" / "F003.tga").string(),
                               [](const char* temp) { return write_text(temp, "x"); }), -1);
    EXPECT_EQ(errno, ENOENT);
}

TEST_F(WholeFiles, ASymbolicLinkAtTheFinalNameIsReplacedNotFollowed)
{
    ASSERT_EQ(write_text((dir / "precious.txt").c_str(), "keep me"), 0);
    fs::create_symlink(dir / "precious.txt", dir / "F004.tga");
    ASSERT_EQ(write_whole_file((dir / "F004.tga").string(),
                               [](const char* temp) { return write_text(temp, "frame"); }), 0);
    EXPECT_EQ(read_text(dir / "precious.txt"), "keep me");
    EXPECT_FALSE(fs::is_symlink(dir / "F004.tga"));
    EXPECT_EQ(read_text(dir / "F004.tga"), "frame");

    // A link planted at the temporary name about to be used is not written through either.
    const std::string planted = temporary_name_for((dir / "F005.tga").string());
    fs::create_symlink(dir / "precious.txt", planted);
    EXPECT_NE(write_whole_file((dir / "F005.tga").string(),
                               [](const char* temp) { return write_text(temp, "frame"); }), 0);
    EXPECT_EQ(read_text(dir / "precious.txt"), "keep me");
    EXPECT_FALSE(fs::exists(dir / "F005.tga"));
}

TEST_F(WholeFiles, TemporaryNamesAreUniquePerProcessAndTellTheirWriter)
{
    const std::string first = temporary_name_for("out/F006.tga");
    ASSERT_EQ(write_whole_file((dir / "F006.tga").string(),
                               [](const char* temp) { return write_text(temp, "x"); }), 0);
    const std::string second = temporary_name_for("out/F006.tga");
    EXPECT_NE(first, second) << "each file begun takes a new name";
    EXPECT_EQ(fs::path(first).parent_path(), "out");

    std::string host;
    long pid = 0;
    ASSERT_TRUE(parse_temporary_name(fs::path(first).filename().string(), &host, &pid)) << first;
    EXPECT_EQ(pid, static_cast<long>(getpid()));
    EXPECT_FALSE(host.empty());
    EXPECT_EQ(host.find('.'), std::string::npos);

    // Another process's names differ from this one's.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    if (child == 0) {
        std::string n = temporary_name_for("out/F006.tga");
        ssize_t w = write(fds[1], n.c_str(), n.size());
        _exit(w > 0 ? 0 : 1);
    }
    close(fds[1]);
    char buffer[512] = {};
    ssize_t got = read(fds[0], buffer, sizeof buffer - 1);
    close(fds[0]);
    waitpid(child, nullptr, 0);
    ASSERT_GT(got, 0);
    EXPECT_NE(std::string(buffer), second);

    for (const char* not_ours : {"F006.tga", ".~novanim.", ".~novanim.h.12", ".~novanim.h.x.1.F",
                                 ".~novanim..12.1.F", ".~novanim.h.12.1.", ".~novanim.h.-3.1.F"})
        EXPECT_FALSE(parse_temporary_name(not_ours, &host, &pid)) << not_ours;
}

TEST_F(WholeFiles, TemporariesOfGoneProcessesAreRemovedOthersStay)
{
    // A process that is gone: a child that made a temporary name and ended.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    if (child == 0) {
        std::string n = temporary_name_for((dir / "F007.tga").string());
        ssize_t w = write(fds[1], n.c_str(), n.size());
        _exit(w > 0 ? 0 : 1);
    }
    close(fds[1]);
    char buffer[512] = {};
    ASSERT_GT(read(fds[0], buffer, sizeof buffer - 1), 0);
    close(fds[0]);
    waitpid(child, nullptr, 0);
    const fs::path gone = buffer;
    ASSERT_EQ(write_text(gone.c_str(), "part of a frame"), 0);

    // This process's own, and one of a process that still runs (the test's parent).
    const fs::path mine = temporary_name_for((dir / "F008.tga").string());
    ASSERT_EQ(write_text(mine.c_str(), "being written"), 0);
    std::string own = mine.filename().string();
    std::string host;
    long pid;
    ASSERT_TRUE(parse_temporary_name(own, &host, &pid));
    const fs::path running = dir / (".~novanim." + host + "." + std::to_string(getppid()) + ".0.F009.tga");
    ASSERT_EQ(write_text(running.c_str(), "being written elsewhere"), 0);
    // One from another machine sharing the folder: its process cannot be asked about.
    const fs::path remote = dir / ".~novanim.othermachine.999999.0.F010.tga";
    ASSERT_EQ(write_text(remote.c_str(), "remote"), 0);

    EXPECT_EQ(remove_stale_temporaries(dir.string()), 1);
    EXPECT_FALSE(fs::exists(gone));
    EXPECT_TRUE(fs::exists(mine));
    EXPECT_TRUE(fs::exists(running));
    EXPECT_TRUE(fs::exists(remote));
}

TEST_F(WholeFiles, TheFileInProgressIsWhatAStopRemoves)
{
    // remove_file_in_progress is what the stop-signal handler calls: during the writer's work it
    // removes the temporary file; outside one it removes nothing.
    ASSERT_EQ(write_text((dir / "other").c_str(), "x"), 0);
    remove_file_in_progress();
    int r = write_whole_file((dir / "F011.tga").string(), [&](const char* temp) {
        write_text(temp, "half");
        remove_file_in_progress();
        EXPECT_FALSE(fs::exists(temp));
        return 0;
    });
    EXPECT_NE(r, 0) << "the rename of a removed file fails";
    EXPECT_EQ(names_in(dir), std::vector<std::string>{"other"});
}

// Flushing behind: write_whole_file returns once the file is written, and the files are put in
// place in the order written.  The first that cannot be renamed (its final name is a folder with
// something in it) is the failure finish tells of, with its reason; the files written after it
// are removed, and no temporary file is left.  After the end, writes are whole on return again.
TEST_F(WholeFiles, FilesFlushedBehindArriveInOrderAndAFailureStopsTheRest)
{
    begin_flush_behind(true);
    ASSERT_TRUE(flushing_behind());
    for (int i = 0; i < 20; ++i) {
        const std::string name = (dir / ("A" + std::to_string(100 + i))).string();
        ASSERT_EQ(write_whole_file(name, [i](const char* temp) {
                      return write_text(temp, "frame " + std::to_string(i));
                  }), 0);
    }
    std::string failed = "none";
    EXPECT_EQ(finish_flush_behind(&failed), 0);
    EXPECT_EQ(failed, "none");
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(read_text(dir / ("A" + std::to_string(100 + i))), "frame " + std::to_string(i));

    fs::create_directories(dir / "B2" / "inside");
    for (int i = 0; i < 5; ++i) {
        const std::string name = (dir / ("B" + std::to_string(i))).string();
        EXPECT_EQ(write_whole_file(name, [](const char* temp) { return write_text(temp, "b"); }), 0)
            << "a failure behind is told by finish, not by a later write";
    }
    errno = 0;
    EXPECT_EQ(finish_flush_behind(&failed), 1);
    EXPECT_EQ(failed, (dir / "B2").string());
    EXPECT_NE(errno, 0);
    end_flush_behind();
    EXPECT_FALSE(flushing_behind());
    std::vector<std::string> b_names;
    for (const std::string& n : names_in(dir))
        if (n[0] != 'A')
            b_names.push_back(n);
    EXPECT_EQ(b_names, (std::vector<std::string>{"B0", "B1", "B2"}));
    EXPECT_TRUE(fs::is_directory(dir / "B2"));

    // Whole again: the file is in place when the call returns.
    ASSERT_EQ(write_whole_file((dir / "C0").string(), [](const char* temp) { return write_text(temp, "c"); }), 0);
    EXPECT_EQ(read_text(dir / "C0"), "c");
}

}  // namespace
