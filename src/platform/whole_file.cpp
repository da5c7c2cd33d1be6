// whole_file.cpp -- writing files whole or not at all: temporary name, flush, rename; and the
// removal of temporary files whose writer is gone.
#include "platform/whole_file.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <set>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

static const char TEMPORARY_PREFIX[] = ".~novanim.";   // every temporary name starts so

// The temporary file being written, for remove_file_in_progress (a signal handler reads it only
// while in_progress_set is 1).
static char in_progress[PATH_MAX];
// Atomic rather than volatile: the stop handler may run on any thread that takes the signal.
static std::atomic<int> in_progress_set{0};
static_assert(std::atomic<int>::is_always_lock_free, "read in a signal handler");
static unsigned long files_begun = 0;   // N of the temporary names of this process
static std::set<std::string> folders_cleaned;   // folders this process has removed stale files from

std::string short_host_name()
{
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) != 0 || !host[0])
        return "host";
    std::string h(host);
    size_t dot = h.find('.');
    if (dot != std::string::npos)
        h.resize(dot);
    return h.empty() ? "host" : h;
}

static std::string folder_of(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

static std::string name_of(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string temporary_name_for(const std::string& final_name)
{
    size_t slash = final_name.rfind('/');
    std::string folder = slash == std::string::npos ? "" : final_name.substr(0, slash + 1);
    char middle[64];
    snprintf(middle, sizeof middle, ".%ld.%lu.", static_cast<long>(getpid()), files_begun);
    return folder + TEMPORARY_PREFIX + short_host_name() + middle + name_of(final_name);
}

bool parse_temporary_name(const std::string& name, std::string* host, long* pid)
{
    const size_t prefix = sizeof TEMPORARY_PREFIX - 1;
    if (name.compare(0, prefix, TEMPORARY_PREFIX) != 0)
        return false;
    size_t host_end = name.find('.', prefix);
    if (host_end == std::string::npos || host_end == prefix)
        return false;
    const char* digits = name.c_str() + host_end + 1;
    char* end = nullptr;
    errno = 0;
    long p = strtol(digits, &end, 10);
    if (end == digits || *end != '.' || errno || p <= 0)
        return false;
    const char* count = end + 1;
    strtoul(count, &end, 10);
    if (end == count || *end != '.' || !end[1])
        return false;
    *host = name.substr(prefix, host_end - prefix);
    *pid = p;
    return true;
}

int remove_stale_temporaries(const std::string& folder)
{
    DIR* d = opendir(folder.empty() ? "." : folder.c_str());
    if (!d)
        return 0;
    const std::string host = short_host_name();
    int removed = 0;
    while (dirent* e = readdir(d)) {
        std::string writer_host;
        long pid = 0;
        if (!parse_temporary_name(e->d_name, &writer_host, &pid) || writer_host != host ||
            pid == static_cast<long>(getpid()))
            continue;
        // A process that still runs (or that we may not signal, so runs as someone else) keeps
        // its file.
        if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)
            continue;
        std::string path = (folder.empty() ? std::string(".") : folder) + "/" + e->d_name;
        if (unlink(path.c_str()) == 0)
            ++removed;
    }
    closedir(d);
    return removed;
}

// ---- flushing behind
//
// While it is on, write_whole_file hands each file, written whole under its temporary name, to
// one thread that flushes it, renames it into place and flushes its folder, in the order the
// files were written; the caller goes on meanwhile.  Every temporary name stays known to the
// signal handler from before its file exists until its rename: first in `in_progress`, then in a
// slot of its own here.  A file that fails is removed and counted; for a run that stops at its
// first failure the files behind it are removed as well instead of put in place.

constexpr int BEHIND_MAX = 8;   // files handed over and not yet in place; a writer waits for room

struct BehindFile {
    std::string temp;         // the file as written
    std::string final_name;   // where it goes
    std::string shown_name;   // what its writer calls it, for a failure
    std::string folder;       // the folder to flush after the rename
    int slot;                 // its name's slot in behind_names
};

static struct {
    std::mutex lock;                   // guards everything below but the thread itself
    std::condition_variable changed;   // a file handed over, taken, finished, or the end asked
    std::deque<BehindFile> queue;      // handed over, not taken yet; oldest first
    int busy = 0;                      // 1 while the thread works on a file
    bool stopping = false;             // set by end_flush_behind
    bool stop_at_failure = true;       // set by begin_flush_behind: drop the files after a failure
    bool dropping = false;             // a file failed, and the ones after it are dropped
    int failures = 0;                  // files that failed since the last finish_flush_behind
    int failed_errno = 0;              // why the first of them failed
    std::string failed_name;           // its final name
    std::thread thread;                // the flushing thread; joinable while on
} behind;

// The temporary names handed over, for remove_file_in_progress.
static char behind_names[BEHIND_MAX][PATH_MAX];
static std::atomic<int> behind_set[BEHIND_MAX];   // 1 while behind_names[i] is handed over

static int put_in_place(const std::string& temp, const std::string& final_name,
                        const std::string& folder);

static void flush_behind_thread()
{
    std::unique_lock<std::mutex> held(behind.lock);
    for (;;) {
        behind.changed.wait(held, [] { return behind.stopping || !behind.queue.empty(); });
        if (behind.queue.empty())
            return;
        BehindFile file = std::move(behind.queue.front());
        behind.queue.pop_front();
        behind.busy = 1;
        const bool skip = behind.dropping;
        held.unlock();
        const int result = skip ? -1 : put_in_place(file.temp, file.final_name, file.folder);
        const int reason = errno;
        if (skip)
            unlink(file.temp.c_str());
        behind_set[file.slot] = 0;
        held.lock();
        behind.busy = 0;
        if (!skip && result != 0) {
            behind.dropping = behind.stop_at_failure;
            if (behind.failures++ == 0) {
                behind.failed_errno = reason;
                behind.failed_name = file.shown_name;
            }
        }
        behind.changed.notify_all();
    }
}

bool flushing_behind()
{
    return behind.thread.joinable();
}

void begin_flush_behind(bool stop_at_failure)
{
    if (flushing_behind())
        return;
    behind.stopping = false;
    behind.stop_at_failure = stop_at_failure;
    behind.dropping = false;
    behind.failures = 0;
    behind.failed_errno = 0;
    behind.failed_name.clear();
    // The thread takes no signal: a stop signal is handled where the frames are drawn.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &old);
    // A thread the system cannot start (a memory or process limit) leaves every file to be put in
    // place by its writer, as without flushing behind.
    try {
        behind.thread = std::thread(flush_behind_thread);
    } catch (const std::system_error&) {
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

int finish_flush_behind(std::string* failed_name)
{
    if (!flushing_behind())
        return 0;
    std::unique_lock<std::mutex> held(behind.lock);
    behind.changed.wait(held, [] { return behind.queue.empty() && !behind.busy; });
    const int failures = behind.failures;
    if (failures == 0)
        return 0;
    if (failed_name)
        *failed_name = behind.failed_name;
    errno = behind.failed_errno;
    behind.failures = 0;
    return failures;
}

void end_flush_behind()
{
    if (!flushing_behind())
        return;
    {
        std::lock_guard<std::mutex> held(behind.lock);
        behind.stopping = true;
        behind.changed.notify_all();
    }
    behind.thread.join();   // the thread empties the queue first
    behind.thread = std::thread();
}

// Hands a written temporary file to the thread; the name moves from in_progress to a slot of
// its own before in_progress lets it go.
static void hand_over(const std::string& temp, const std::string& final_name,
                      const std::string& folder, const char* shown_name)
{
    std::unique_lock<std::mutex> held(behind.lock);
    behind.changed.wait(
            held, [] { return static_cast<int>(behind.queue.size()) + behind.busy < BEHIND_MAX; });
    int slot = 0;
    while (behind_set[slot])
        ++slot;   // a free one exists: fewer than BEHIND_MAX files are out
    memcpy(behind_names[slot], temp.c_str(), temp.size() + 1);
    behind_set[slot] = 1;
    in_progress_set = 0;
    behind.queue.push_back({temp, final_name, shown_name ? shown_name : final_name, folder, slot});
    behind.changed.notify_all();
}

void remove_file_in_progress()
{
    if (in_progress_set)
        unlink(in_progress);
    for (int i = 0; i < BEHIND_MAX; ++i)
        if (behind_set[i])
            unlink(behind_names[i]);
}

// Flushes a file (or a folder's entries) to the disk.  A folder on a file system that cannot
// flush folders is not an error.
static int flush_to_disk(const char* path, bool folder)
{
    int fd = open(path, O_RDONLY | O_CLOEXEC | (folder ? O_DIRECTORY : 0));
    if (fd < 0)
        return folder ? 0 : -1;
    int r = fsync(fd);
    int saved = errno;
    close(fd);
    errno = saved;
    return (r != 0 && !folder) ? -1 : 0;
}

// A whole temporary file flushed, renamed over its final name and its folder flushed; on failure
// the temporary file is removed.  0, or -1 with errno telling why.
static int put_in_place(const std::string& temp, const std::string& final_name,
                        const std::string& folder)
{
    if (flush_to_disk(temp.c_str(), false) != 0 || rename(temp.c_str(), final_name.c_str()) != 0) {
        const int saved = errno;
        unlink(temp.c_str());
        errno = saved;
        return -1;
    }
    flush_to_disk(folder.c_str(), true);
    return 0;
}

int write_whole_file(const std::string& final_name, const std::function<int(const char*)>& writer,
                     const char* shown_name)
{
    const std::string folder = folder_of(final_name);
    if (folders_cleaned.insert(folder).second)
        remove_stale_temporaries(folder);

    const std::string temp = temporary_name_for(final_name);
    ++files_begun;
    if (temp.size() >= sizeof in_progress) {
        errno = ENAMETOOLONG;
        return -1;
    }
    // The name is known to the signal handler before the file exists, so that no moment leaves a
    // file it does not know of.
    in_progress_set = 0;
    memcpy(in_progress, temp.c_str(), temp.size() + 1);
    in_progress_set = 1;
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        int saved = errno;
        in_progress_set = 0;
        errno = saved;
        return -1;
    }
    close(fd);

    int result = writer(temp.c_str());
    if (result == 0 && flushing_behind()) {
        hand_over(temp, final_name, folder, shown_name);
        return 0;
    }
    if (result == 0) {
        result = put_in_place(temp, final_name, folder);
    } else {
        const int saved = errno;
        unlink(temp.c_str());
        errno = saved;
    }
    in_progress_set = 0;
    return result;
}
