// data_files.cpp -- opens the read-only data files the project model reads.
#include "data_files.h"

#include "platform/data_dirs.h"
#include "platform/files.h"

std::string locate_data_file(const char* name)
{
    if (!name || !*name)
        return "";
    return find_data_file(name);
}

FILE* open_data_file(const char* name)
{
    std::string path = locate_data_file(name);
    if (path.empty())
        return nullptr;
    return open_regular_file(path.c_str(), "rb");
}
