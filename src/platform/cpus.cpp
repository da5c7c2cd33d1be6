// cpus.cpp -- the processors a process may use: its affinity mask and its control group's CPU
// quota.
#include "platform/cpus.h"

#include <algorithm>
#include <climits>
#include <fstream>
#include <sched.h>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace {

std::string file_text(const std::string& name)
{
    std::ifstream in(name);
    if (!in)
        return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator))
        parts.push_back(part);
    return parts;
}

// A mountinfo field with its octal escapes (a space is "\040") undone.
std::string unescape(const std::string& field)
{
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        const auto octal = [&](size_t at, char highest) {
            return at < field.size() && field[at] >= '0' && field[at] <= highest;
        };
        if (field[i] == '\\' && octal(i + 1, '3') && octal(i + 2, '7') && octal(i + 3, '7')) {
            out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                     (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

// Reads a whole number from the start of `text`; false when there is none or it is out of range.
bool read_number(const std::string& text, long long* value)
{
    std::istringstream in(text);
    long long n = 0;
    if (!(in >> n))
        return false;
    *value = n;
    return true;
}

// CPUs a quota of `quota` in every `period` allows, rounded up; 0 for no quota.
int quota_cpus(long long quota, long long period)
{
    if (quota <= 0 || period <= 0)
        return 0;
    const long long cpus = quota / period + (quota % period != 0 ? 1 : 0);
    return static_cast<int>(std::clamp<long long>(cpus, 1, INT_MAX));
}

// The quota set in one group folder, 0 for none.
int folder_quota(const std::string& folder, bool version2)
{
    if (version2) {
        const std::string text = file_text(folder + "/cpu.max");
        if (text.compare(0, 3, "max") == 0)
            return 0;
        long long quota = 0, period = 0;
        std::istringstream in(text);
        if (!(in >> quota >> period))
            return 0;
        return quota_cpus(quota, period);
    }
    long long quota = 0, period = 0;
    if (!read_number(file_text(folder + "/cpu.cfs_quota_us"), &quota) ||
        !read_number(file_text(folder + "/cpu.cfs_period_us"), &period))
        return 0;
    return quota_cpus(quota, period);
}

// The smallest quota from the group's folder up to the mount point, 0 for none.
int smallest_quota(const std::string& mount_point, const std::string& mount_root,
                   const std::string& group, bool version2)
{
    // The group's path is from the hierarchy's root; the mount shows the hierarchy from
    // mount_root on (a container sees its own group as the root).
    std::string below = group;
    if (mount_root != "/" && below.compare(0, mount_root.size(), mount_root) == 0 &&
        (below.size() == mount_root.size() || below[mount_root.size()] == '/'))
        below = below.substr(mount_root.size());
    else if (mount_root != "/")
        below.clear();   // a group outside what is mounted: only the mount's own root is there
    if (below.find("/..") != std::string::npos)
        below.clear();
    int smallest = 0;
    for (;;) {
        const int cpus = folder_quota(mount_point + below, version2);
        if (cpus > 0)
            smallest = smallest > 0 ? std::min(smallest, cpus) : cpus;
        if (below.empty() || below == "/")
            break;
        const size_t slash = below.rfind('/');
        below = slash == std::string::npos ? std::string() : below.substr(0, slash);
    }
    return smallest;
}

}  // namespace

int cgroup_cpu_quota(const std::string& mountinfo, const std::string& self_cgroup)
{
    // The process's group in the cpu hierarchy (version 1) and in the unified one (version 2).
    std::string group_v1, group_v2;
    bool has_v1 = false, has_v2 = false;
    for (const std::string& line : split(self_cgroup, '\n')) {
        const size_t first = line.find(':');
        const size_t second = first == std::string::npos ? first : line.find(':', first + 1);
        if (second == std::string::npos)
            continue;
        const std::string controllers = line.substr(first + 1, second - first - 1);
        const std::string path = line.substr(second + 1);
        if (line.compare(0, first, "0") == 0 && controllers.empty()) {
            group_v2 = path;
            has_v2 = true;
        }
        for (const std::string& c : split(controllers, ','))
            if (c == "cpu") {
                group_v1 = path;
                has_v1 = true;
            }
    }
    int smallest = 0;
    for (const std::string& line : split(mountinfo, '\n')) {
        // ID PARENT MAJOR:MINOR ROOT MOUNT-POINT OPTIONS [OPTIONAL...] - TYPE SOURCE SUPER-OPTIONS
        std::vector<std::string> fields;
        for (const std::string& f : split(line, ' '))
            if (!f.empty())
                fields.push_back(f);
        const auto dash = std::find(fields.begin(), fields.end(), "-");
        if (fields.size() < 5 || dash == fields.end() || fields.end() - dash < 2)
            continue;
        const std::string& type = *(dash + 1);
        const std::string root = unescape(fields[3]);
        const std::string point = unescape(fields[4]);
        int cpus = 0;
        if (type == "cgroup2" && has_v2) {
            cpus = smallest_quota(point, root, group_v2, true);
        } else if (type == "cgroup" && has_v1 && fields.end() - dash >= 4) {
            const std::vector<std::string> options = split(*(dash + 3), ',');
            if (std::find(options.begin(), options.end(), "cpu") != options.end())
                cpus = smallest_quota(point, root, group_v1, false);
        }
        if (cpus > 0)
            smallest = smallest > 0 ? std::min(smallest, cpus) : cpus;
    }
    return smallest;
}

int usable_cpus()
{
    cpu_set_t mask;
    CPU_ZERO(&mask);
    int cpus = sched_getaffinity(0, sizeof mask, &mask) == 0 ? CPU_COUNT(&mask) : 0;
    if (cpus < 1)
        cpus = static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN));
    const int quota = cgroup_cpu_quota(file_text("/proc/self/mountinfo"), file_text("/proc/self/cgroup"));
    if (quota > 0)
        cpus = std::min(cpus, quota);
    return std::max(cpus, 1);
}
