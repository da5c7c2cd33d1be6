// files.cpp -- the file-name layer: DOS-style names and directory search on this system.
#include "platform/files.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

static bool is_regular_file(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

static bool exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// The entry of folder `dir` whose name equals `component` case-blind, or "" when there is none.
static std::string match_entry(const std::string& dir, const std::string& component)
{
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d)
        return "";
    std::string found;
    while (dirent* e = readdir(d)) {
        if (strcasecmp(e->d_name, component.c_str()) == 0) {
            found = e->d_name;
            break;
        }
    }
    closedir(d);
    return found;
}

static std::string slashes(const char* name)
{
    std::string s = name ? name : "";
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

// resolve_path, also telling what the name leads to: `st` is filled when it names an existing
// file (found is then true).  A name that exists as written, the common case, costs one stat for
// both answers.
static std::string resolve(const char* name, struct stat* st, bool* found)
{
    *found = false;
    std::string path = slashes(name);
    if (path.empty())
        return path;
    if (stat(path.c_str(), st) == 0) {
        *found = true;
        return path;
    }

    // Walk the components, matching each case-blind; stop at the first that matches nothing.
    std::string built;
    size_t pos = 0;
    if (path[0] == '/') {
        built = "/";
        pos = 1;
    }
    while (pos <= path.size()) {
        size_t next = path.find('/', pos);
        std::string component = path.substr(pos, next == std::string::npos ? std::string::npos : next - pos);
        std::string dir = built;
        if (!component.empty()) {
            std::string candidate = dir + component;
            if (!exists(candidate)) {
                std::string entry = match_entry(dir, component);
                if (entry.empty())
                    return path;
                candidate = dir + entry;
            }
            built = candidate;
        }
        if (next == std::string::npos)
            break;
        built += "/";
        pos = next + 1;
    }
    *found = stat(built.c_str(), st) == 0;
    return built;
}

std::string resolve_path(const char* name)
{
    struct stat st;
    bool found;
    return resolve(name, &st, &found);
}

bool regular_file_path(const char* name, std::string* path)
{
    struct stat st;
    bool found;
    std::string resolved = resolve(name, &st, &found);
    if (!found || !S_ISREG(st.st_mode))
        return false;
    if (path)
        *path = std::move(resolved);
    return true;
}

FILE* open_regular_file(const char* path, const char* mode)
{
    if (!path || !*path || !mode)
        return nullptr;
    if (mode[0] != 'r')
        return fopen(path, mode);
    // A named pipe blocks open() until a writer comes, and then every read: the open must not
    // wait, and the kind is read from the open descriptor, so nothing can be swapped in between
    // the check and the reads.  Only then does the descriptor block again, as stdio expects.
    const int access = std::strchr(mode, '+') ? O_RDWR : O_RDONLY;
    int fd = ::open(path, access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat st;
    const int flags = fcntl(fd, F_GETFL);
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 ||
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return nullptr;
    }
    FILE* f = fdopen(fd, mode);
    if (!f)
        ::close(fd);
    return f;
}

FILE* open_file(const char* name, const char* mode)
{
    std::string path = resolve_path(name);
    if (path.empty())
        return nullptr;
    return open_regular_file(path.c_str(), mode);
}

bool file_exists(const char* name)
{
    return regular_file_path(name, nullptr);
}

bool wildcard_match(const char* pattern, const char* name)
{
    // fnmatch answers as DOS does for '*' and '?' once its own two specials are made plain: '['
    // would open a set of characters and '\' would quote the next one, and DOS has neither.
    // Without FNM_PATHNAME and FNM_PERIOD a '*' takes a '/' or a leading '.' like any character,
    // as DOS's does; the program keeps the C locale, so FNM_CASEFOLD folds A-Z only.
    std::string glob;
    for (const char* c = pattern; *c; ++c) {
        if (*c == '[' || *c == '\\')
            glob += '\\';
        glob += *c;
    }
    return fnmatch(glob.c_str(), name, FNM_CASEFOLD) == 0;
}

std::vector<std::string> find_files(const char* pattern, size_t limit)
{
    std::vector<std::string> names;
    std::string path = slashes(pattern);
    size_t cut = path.rfind('/');
    std::string dir = cut == std::string::npos ? "" : path.substr(0, cut + 1);
    std::string mask = cut == std::string::npos ? path : path.substr(cut + 1);
    std::string real_dir = dir.empty() ? "." : resolve_path(dir.c_str());
    DIR* d = opendir(real_dir.c_str());
    if (!d)
        return names;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.' && (e->d_name[1] == '\0' || (e->d_name[1] == '.' && e->d_name[2] == '\0')))
            continue;
        if (!wildcard_match(mask.c_str(), e->d_name))
            continue;
        if (!is_regular_file(real_dir + "/" + e->d_name))
            continue;
        names.emplace_back(e->d_name);
    }
    closedir(d);
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });
    if (names.size() > limit)
        names.resize(limit);
    return names;
}
