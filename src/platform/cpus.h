// cpus.h -- how many processors this process may keep busy: the CPUs its affinity mask allows,
// fewer when its control group has a CPU quota (a container, a Slurm or systemd limit), so that
// a task given one CPU of a large machine starts one worker, not one per core of the machine.
#pragma once

#include <string>

// The processors this process may use: its affinity mask's CPUs (the online processors when the
// mask cannot be read), lowered to a control group's CPU quota when there is one.  At least 1.
int usable_cpus();

// The CPUs the CPU quota of the control group of `self_cgroup` (the text of /proc/self/cgroup)
// allows, worked out through the cgroup mounts of `mountinfo` (the text of
// /proc/self/mountinfo): the smallest quota over the group and the groups above it, in whole
// CPUs rounded up (a quota of 1.5 CPUs lets two threads share it).  0 when there is no quota.
// Both cgroup versions: cpu.max, or cpu.cfs_quota_us over cpu.cfs_period_us.
int cgroup_cpu_quota(const std::string& mountinfo, const std::string& self_cgroup);
