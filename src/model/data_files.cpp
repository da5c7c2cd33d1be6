// data_files.cpp -- lookup of the read-only data files: working directory, then data folder.
#include "data_files.h"

#include <cstdlib>
#include <unistd.h>

#include "platform/files.h"

// Folder holding the program binary, from /proc/self/exe; "" when unknown.
static std::string program_folder()
{
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return "";
    buf[n] = 0;
    std::string path(buf);
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

std::string locate_data_file(const char* name)
{
    if (!name || !*name)
        return "";
    if (file_exists(name))
        return resolve_path(name);
    const char* env = std::getenv("NOVANIM_DATA");
    if (env && *env) {
        std::string candidate = std::string(env) + "/" + name;
        if (file_exists(candidate.c_str()))
            return resolve_path(candidate.c_str());
    }
    std::string folder = program_folder();
    if (!folder.empty()) {
        std::string candidate = folder + "/data/" + name;
        if (file_exists(candidate.c_str()))
            return resolve_path(candidate.c_str());
    }
    return resolve_path(name);
}

FILE* open_data_file(const char* name)
{
    std::string path = locate_data_file(name);
    if (path.empty())
        return nullptr;
    return std::fopen(path.c_str(), "rb");
}
