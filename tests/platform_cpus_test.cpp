// platform_cpus_test.cpp -- the processors a process may use: a control group's CPU quota read
// through a made-up cgroup tree of either version, the row threads of a process limited to one
// CPU by its affinity mask or to two by a real control group's quota, and a process that may start
// no thread at all (its address space full): its row loops and its files flushed behind are done
// by the calling thread.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sched.h>
#include <sys/resource.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/cpus.h"
#include "platform/row_threads.h"
#include "platform/whole_file.h"

namespace fs = std::filesystem;

namespace {

void write_text(const fs::path& name, const std::string& text)
{
    fs::create_directories(name.parent_path());
    std::ofstream(name) << text;
}

class CgroupQuota : public ::testing::Test {
protected:
    void SetUp() override
    {
        root_ = fs::temp_directory_path() / ("novanim-cpus-" + std::to_string(getpid()));
        fs::remove_all(root_);
    }
    void TearDown() override { fs::remove_all(root_); }
    // A mountinfo line mounting a hierarchy (from `mount_root` on) at root_/point.
    std::string mount(const std::string& mount_root, const std::string& point,
                      const std::string& type, const std::string& super_options) const
    {
        return "35 24 0:30 " + mount_root + " " + (root_ / point).string() +
               " rw,nosuid,nodev,noexec,relatime shared:9 - " + type + " cgroup " + super_options + "\n";
    }
    fs::path root_;
};

TEST_F(CgroupQuota, SmallestQuotaOfTheGroupAndTheGroupsAboveInWholeCpusRoundedUp)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;   // under root_
        std::string mountinfo_point, mount_root, type, options, self_cgroup;
        int cpus;
    };
    const std::vector<Case> cases = {
        {"v2 quota of 1.5 CPUs on the group",
         {{"v2/job/task/cpu.max", "150000 100000\n"}}, "v2", "/", "cgroup2", "rw", "0::/job/task\n", 2},
        {"v2 parent's quota is the smaller",
         {{"v2/job/cpu.max", "100000 100000\n"}, {"v2/job/task/cpu.max", "400000 100000\n"}},
         "v2", "/", "cgroup2", "rw", "0::/job/task\n", 1},
        {"v2 no quota anywhere",
         {{"v2/job/cpu.max", "max 100000\n"}, {"v2/job/task/cpu.max", "max 100000\n"}},
         "v2", "/", "cgroup2", "rw", "0::/job/task\n", 0},
        {"v2 a container sees its own group as the root",
         {{"v2/cpu.max", "300000 100000\n"}}, "v2", "/kube/pod7", "cgroup2", "rw", "0::/kube/pod7\n", 3},
        {"v1 cpu,cpuacct hierarchy with a quota of 2 CPUs",
         {{"cpu/slurm/job9/cpu.cfs_quota_us", "200000\n"}, {"cpu/slurm/job9/cpu.cfs_period_us", "100000\n"},
          {"cpu/cpu.cfs_quota_us", "-1\n"}, {"cpu/cpu.cfs_period_us", "100000\n"}},
         "cpu", "/", "cgroup", "rw,cpu,cpuacct", "5:cpu,cpuacct:/slurm/job9\n0::/\n", 2},
        {"v1 no quota (-1)",
         {{"cpu/job/cpu.cfs_quota_us", "-1\n"}, {"cpu/job/cpu.cfs_period_us", "100000\n"}},
         "cpu", "/", "cgroup", "rw,cpu", "1:cpu:/job\n", 0},
        {"v1 a hierarchy without the cpu controller is not read",
         {{"mem/job/cpu.cfs_quota_us", "100000\n"}, {"mem/job/cpu.cfs_period_us", "100000\n"}},
         "mem", "/", "cgroup", "rw,memory", "4:memory:/job\n1:cpu:/job\n", 0},
        {"unreadable quota text",
         {{"v2/job/cpu.max", "lots\n"}}, "v2", "/", "cgroup2", "rw", "0::/job\n", 0},
        {"a group path that climbs out of the mount",
         {{"v2/cpu.max", "100000 100000\n"}, {"secret/cpu.max", "50000 100000\n"}},
         "v2", "/", "cgroup2", "rw", "0::/../secret\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root_);
        fs::create_directories(root_ / c.mountinfo_point);
        for (const auto& [name, text] : c.files)
            write_text(root_ / name, text);
        const std::string mountinfo =
            "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n" +
            mount(c.mount_root, c.mountinfo_point, c.type, c.options);
        EXPECT_EQ(cgroup_cpu_quota(mountinfo, c.self_cgroup), c.cpus);
    }
    EXPECT_EQ(cgroup_cpu_quota("", ""), 0);
    EXPECT_EQ(cgroup_cpu_quota("garbage\n- -\n", "::::\n0:\n"), 0);
}

TEST_F(CgroupQuota, BothVersionsMountedTakeTheSmaller)
{
    write_text(root_ / "v2/a/cpu.max", "800000 100000\n");
    write_text(root_ / "cpu/a/cpu.cfs_quota_us", "300000\n");
    write_text(root_ / "cpu/a/cpu.cfs_period_us", "100000\n");
    const std::string mountinfo = mount("/", "v2", "cgroup2", "rw") + mount("/", "cpu", "cgroup", "rw,cpu");
    EXPECT_EQ(cgroup_cpu_quota(mountinfo, "3:cpu:/a\n0::/a\n"), 3);
}

// Runs `child` in a forked process (so that its limits stay there) and returns its exit status.
template <typename F>
int in_child(F child)
{
    const pid_t pid = fork();
    if (pid == 0)
        _exit(child());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

TEST(UsableCpus, RowThreadsOfAProcessBoundToOneCpuAreOne)
{
    if (sysconf(_SC_NPROCESSORS_ONLN) < 2)
        GTEST_SKIP() << "one processor: nothing to limit";
    unsetenv("NOVANIM_THREADS");
    set_row_threads(0);
    ASSERT_GE(row_threads(), 2) << "the test process itself is limited already";
    const int status = in_child([] {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(0, &one);
        if (sched_setaffinity(0, sizeof one, &one) != 0)
            return 90;
        return usable_cpus() == 1 && row_threads() == 1 ? 0 : 10 + row_threads();
    });
    EXPECT_EQ(status, 0) << "10 + the row threads of the bound child, or 90: no affinity set";
}

// A real control group with a quota of two CPUs: the child moves itself into it.
TEST(UsableCpus, RowThreadsOfAProcessInAControlGroupWithAQuotaFollowTheQuota)
{
    if (sysconf(_SC_NPROCESSORS_ONLN) < 3)
        GTEST_SKIP() << "fewer than three processors: a quota of two limits nothing";
    const fs::path v2 = "/sys/fs/cgroup";
    const fs::path v1 = "/sys/fs/cgroup/cpu";
    const std::string name = "novanim-cpus-test-" + std::to_string(getpid());
    fs::path group;
    std::error_code error;
    if (fs::exists(v1 / "cpu.cfs_quota_us") && fs::create_directory(v1 / name, error)) {
        group = v1 / name;
        std::ofstream(group / "cpu.cfs_period_us") << "100000";
        std::ofstream(group / "cpu.cfs_quota_us") << "200000";
    } else if (fs::exists(v2 / "cgroup.controllers") && fs::create_directory(v2 / name, error)) {
        group = v2 / name;
        std::ofstream(group / "cpu.max") << "200000 100000";
    }
    if (group.empty())
        GTEST_SKIP() << "no control group can be made here (not root, or no cpu controller)";
    unsetenv("NOVANIM_THREADS");
    set_row_threads(0);
    const int status = in_child([&] {
        std::ofstream(group / "cgroup.procs") << getpid() << std::flush;
        return usable_cpus() == 2 && row_threads() == 2 ? 0 : 10 + row_threads();
    });
    rmdir(group.c_str());
    EXPECT_EQ(status, 0) << "10 + the row threads of the child in the group";
}

// No thread can start once the address space is nearly full (a thread's stack is megabytes): the
// row loops still do every row once, on the calling thread, and the files flushed behind are put
// in place whole by their writer.  In a child that has started no thread before.
TEST(UsableCpus, AProcessThatCannotStartAThreadStillDoesItsLoopsAndFiles)
{
    const std::string folder = fs::temp_directory_path() / ("novanim-nothreads-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const int status = in_child([&] {
        long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        // What the process holds now and a megabyte more: no room for a thread's stack.
        const rlim_t room = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (1u << 20);
        struct rlimit limit = {room, room};
        if (setrlimit(RLIMIT_AS, &limit) != 0)
            return 90;
        set_row_threads(8);
        std::vector<int> done(1000, 0);
        for_row_blocks(0, 1000, [&](long long a, long long b) {
            for (long long row = a; row < b; ++row)
                ++done[static_cast<size_t>(row)];
        });
        for (int n : done)
            if (n != 1)
                return 10;
        begin_flush_behind(true);
        for (int i = 0; i < 3; ++i) {
            const std::string name = folder + "/file" + std::to_string(i);
            if (write_whole_file(name, [](const char* temp) {
                    std::FILE* f = std::fopen(temp, "wb");
                    return f && std::fputs("whole", f) >= 0 && std::fclose(f) == 0 ? 0 : -1;
                }) != 0)
                return 20 + i;
        }
        if (finish_flush_behind(nullptr) != 0)
            return 30;
        end_flush_behind();
        for (int i = 0; i < 3; ++i) {
            std::ifstream in(folder + "/file" + std::to_string(i));
            std::string text;
            in >> text;
            if (text != "whole")
                return 40 + i;
        }
        return 0;
    });
    fs::remove_all(folder);
    EXPECT_EQ(status, 0) << "10: a row done other than once, 2x: a file not written, 30: a flush "
                            "failed, 4x: a file not whole, 90: no limit, 100: the child crashed";
}

}  // namespace
