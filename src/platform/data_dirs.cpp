// data_dirs.cpp -- the only file that knows where installed and built data files live.
#include "platform/data_dirs.h"

#include <cstdlib>
#include <filesystem>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"

#ifndef NOVANIM_INSTALL_DATA_DIR
#define NOVANIM_INSTALL_DATA_DIR ""   // set by the install rules to <prefix>/share/novanim
#endif

static bool is_dir(const std::string& path)
{
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Folder of the running executable, from the kernel's link; "" when it cannot be read.
static std::string executable_dir()
{
    char buffer[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return "";
    buffer[n] = '\0';
    std::string path(buffer);
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash == 0 ? 1 : slash);
}

static void add_dir(std::vector<std::string>& dirs, std::string dir)
{
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    if (!is_dir(dir))
        return;
    for (const std::string& d : dirs)
        if (d == dir)
            return;
    dirs.push_back(dir);
}

std::vector<std::string> data_dirs()
{
    std::vector<std::string> dirs;
    if (!data_dirs_enabled)
        return dirs;
    if (const char* env = std::getenv(DATA_DIR_VARIABLE); env && *env)
        add_dir(dirs, env);
    std::string exe = executable_dir();
    if (!exe.empty()) {
        add_dir(dirs, exe + "/data");                  // the build tree: build/novanim, build/data
        add_dir(dirs, exe + "/../share/novanim");      // an install: bin/novanim, share/novanim
    }
    add_dir(dirs, NOVANIM_INSTALL_DATA_DIR);
    return dirs;
}

std::string find_data_file(const char* name)
{
    if (!name || !*name)
        return "";
    std::string found;
    if (regular_file_path(name, &found))
        return found;
    // Only plain names are searched for elsewhere; a path the user gave means that file.
    std::string plain(name);
    if (plain.find('/') != std::string::npos || plain.find('\\') != std::string::npos)
        return plain;
    for (const std::string& dir : data_dirs()) {
        std::string candidate = dir + "/" + plain;
        if (regular_file_path(candidate.c_str(), &found))
            return found;
    }
    return plain;
}

std::vector<std::string> installed_data_dirs()
{
    std::vector<std::string> dirs;
    std::string exe = executable_dir();
    if (!exe.empty())
        add_dir(dirs, exe + "/../share/novanim");
    add_dir(dirs, NOVANIM_INSTALL_DATA_DIR);
    return dirs;
}

bool folder_inside(const std::string& folder, const std::string& dir)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path f = fs::weakly_canonical(fs::absolute(folder.empty() ? "." : folder, ec), ec);
    if (ec)
        return false;
    fs::path d = fs::weakly_canonical(fs::absolute(dir, ec), ec);
    if (ec || dir.empty())
        return false;
    // component by component, so that /usr/share/novanim2 is not inside /usr/share/novanim
    auto fi = f.begin();
    for (auto di = d.begin(); di != d.end(); ++di, ++fi) {
        if (di->empty() && std::next(di) == d.end())
            break;   // the empty last part a trailing slash leaves
        if (fi == f.end() || *fi != *di)
            return false;
    }
    return true;
}

bool in_installed_data_dir(const std::string& folder)
{
    for (const std::string& dir : installed_data_dirs())
        if (folder_inside(folder, dir))
            return true;
    return false;
}
