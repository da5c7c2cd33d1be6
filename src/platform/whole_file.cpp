// whole_file.cpp -- writing files whole or not at all: temporary name, flush, rename; and the
// removal of temporary files whose writer is gone.
#include "platform/whole_file.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

static const char TEMPORARY_PREFIX[] = ".~novanim.";   // every temporary name starts so

// The temporary file being written, for remove_file_in_progress (a signal handler reads it only
// while in_progress_set is 1).
static char in_progress[PATH_MAX];
static volatile sig_atomic_t in_progress_set = 0;
static unsigned long files_begun = 0;   // N of the temporary names of this process
static std::set<std::string> folders_cleaned;   // folders this process has removed stale files from

// The short host name (up to the first dot), so that the name has no dot of its own.
static std::string short_host_name()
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
    snprintf(middle, sizeof middle, ".%ld.%lu.", (long)getpid(), files_begun);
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
            pid == (long)getpid())
            continue;
        // A process that still runs (or that we may not signal, so runs as someone else) keeps
        // its file.
        if (kill((pid_t)pid, 0) == 0 || errno != ESRCH)
            continue;
        std::string path = (folder.empty() ? std::string(".") : folder) + "/" + e->d_name;
        if (unlink(path.c_str()) == 0)
            ++removed;
    }
    closedir(d);
    return removed;
}

void remove_file_in_progress()
{
    if (in_progress_set)
        unlink(in_progress);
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

int write_whole_file(const std::string& final_name, const std::function<int(const char*)>& writer)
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
    if (result == 0 && flush_to_disk(temp.c_str(), false) != 0)
        result = -1;
    if (result == 0 && rename(temp.c_str(), final_name.c_str()) != 0)
        result = -1;
    int saved = errno;
    if (result != 0)
        unlink(temp.c_str());
    in_progress_set = 0;
    if (result == 0)
        flush_to_disk(folder.c_str(), true);
    errno = saved;
    return result;
}
