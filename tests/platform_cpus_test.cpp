// platform_cpus_test.cpp -- the processors a process may use: a control group's CPU quota read
// through a made-up cgroup tree of either version, and the row threads of a process limited to
// one CPU by its affinity mask or to two by a real control group's quota.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sched.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/cpus.h"
#include "platform/row_threads.h"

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

}  // namespace
