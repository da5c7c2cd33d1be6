// project.cpp -- the only reader and writer of project files "%s.CFG".
//
// A project file is the parameter values (no limits), the ten choice indices, the eight strings
// and the object list, as raw little-endian fields.
#include "project.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "model/binary_reader.h"
#include "model/objects.h"
#include "model/params.h"
#include "platform/files.h"
#include "platform/frame_size.h"
#include "platform/report.h"
#include "platform/whole_file.h"

// Everything of a project file before the object part.
struct ProjectHead {
    double reals[REAL_PARAM_COUNT];                 // R0..R39
    int32_t ints[INT_PARAM_COUNT];                  // I0..I39
    int32_t toggles[TOGGLE_COUNT];                  // T0..T19
    int32_t currents[CHOICE_LIST_COUNT];            // current of choice lists 0..9
    char strings[STRING_PARAM_COUNT][STRING_BYTES]; // S0..S7, 40 bytes each
};

// Cuts `name` at its first "." or "/".
static void cut_name(char* name)
{
    for (char* p = name; *p; ++p) {
        if (*p == '.' || *p == '/') {
            *p = 0;
            return;
        }
    }
}

void project_file_name(char* out, int size)
{
    if (size <= 0)
        return;
    char base[STRING_BYTES + 1] = {};
    std::memcpy(base, S(S_PROJECT_NAME), STRING_BYTES);
    cut_name(base);
    std::snprintf(out, static_cast<size_t>(size), "%s.CFG", base);
}

static int write_project_body(FILE* f)
{
    int rc = 0;
    rc |= write_f64_array(f, params.real_params, REAL_PARAM_COUNT);
    rc |= write_i32_array(f, params.int_params, INT_PARAM_COUNT);
    rc |= write_i32_array(f, params.toggles, TOGGLE_COUNT);
    for (int l = 0; l < CHOICE_LIST_COUNT; ++l)
        rc |= write_i32(f, params.choice_lists[l].current);
    rc |= write_block(f, params.string_params, sizeof params.string_params);
    rc |= write_objects(f);
    return rc;
}

// The file a save replaces: the project file itself, or, when its name is a symbolic link, the
// file the link leads to (through every link of a chain), so that the link stays a link and the
// project it points at is the one brought up to date.  "" for a chain that never ends.
static std::string save_target(const std::string& path)
{
    constexpr int LINK_HOPS_MAX = 40;   // the system's own limit on links followed in one name
    std::string p = path;
    for (int hops = 0; hops <= LINK_HOPS_MAX; ++hops) {
        struct stat st;
        if (lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return p;   // a file, or a name where none is yet: the save creates it there
        std::vector<char> link(PATH_MAX + 1);
        ssize_t n = readlink(p.c_str(), link.data(), PATH_MAX);
        if (n <= 0)
            return "";
        std::string next(link.data(), static_cast<size_t>(n));
        // A relative link is read from the folder the link itself stands in.
        const size_t slash = p.rfind('/');
        if (next[0] != '/' && slash != std::string::npos)
            next = p.substr(0, slash + 1) + next;
        p = next;
    }
    return "";
}

int save_project()
{
    char name[64];
    project_file_name(name, sizeof name);
    char question[96];
    std::snprintf(question, sizeof question, "Overwrite project %s?", name);
    if (yes_no_box(question) != ANSWER_YES)
        return 1;

    // The new project goes into a file beside the old one, flushed to the disk, and replaces it
    // only then (write_whole_file), so a full disk, a write error or a power cut never costs the
    // previous project.
    const std::string target = save_target(resolve_path(name));
    const int rc = target.empty() ? -1 : write_whole_file(target, [&target](const char* temp) {
        FILE* f = std::fopen(temp, "wb");
        if (!f)
            return -1;
        // The save keeps who may read and write the project.
        struct stat st;
        if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            ::fchmod(fileno(f), st.st_mode & 07777);
        int written = write_project_body(f);
        if (std::fflush(f) != 0 || std::ferror(f))
            written = -1;
        if (std::fclose(f) != 0)
            written = -1;
        return written;
    });
    if (rc != 0) {
        file_problem_box(FileOutcome{FileStatus::unwritable, FileRole::project, name});
        return -1;
    }
    return 0;
}

// Reads the head and the objects into staging; 0 when the whole file is there and sound.
constexpr int PROJECT_TOO_LARGE = -2;   // parse_project's code for a frame above the largest

static int parse_project(BinaryReader& r, ProjectHead& head, ObjectRecord* records,
                         int32_t* count, int32_t* current)
{
    read_f64_array(r, head.reals, REAL_PARAM_COUNT);
    read_i32_array(r, head.ints, INT_PARAM_COUNT);
    read_i32_array(r, head.toggles, TOGGLE_COUNT);
    read_i32_array(r, head.currents, CHOICE_LIST_COUNT);
    read_block(r, head.strings, sizeof head.strings);
    if (r.failed)
        return -1;
    // A frame of no pixels is no frame: every DOALL of it would write empty pictures and report
    // success.
    if (head.ints[I_WIDTH] <= 0 || head.ints[I_HEIGHT] <= 0)
        return -1;
    // A frame larger than any frame is refused here, before the rest of the file is read and
    // before any image is made for it.
    if (head.ints[I_WIDTH] > FRAME_SIDE_MAX || head.ints[I_HEIGHT] > FRAME_SIDE_MAX)
        return PROJECT_TOO_LARGE;
    return parse_objects(r, records, count, current);
}

// Puts a checked project into the parameter set and the object table.
static void apply_project(const ProjectHead& head, const ObjectRecord* records, int count,
                          int current)
{
    std::memcpy(params.real_params, head.reals, sizeof head.reals);
    std::memcpy(params.int_params, head.ints, sizeof head.ints);
    std::memcpy(params.toggles, head.toggles, sizeof head.toggles);
    for (int l = 0; l < CHOICE_LIST_COUNT; ++l) {
        ChoiceList& c = params.choice_lists[l];
        int32_t v = head.currents[l];
        c.current = (v >= 0 && v < c.count) ? v : 0;  // an index outside the list shows its first name
    }
    std::memcpy(params.string_params, head.strings, sizeof head.strings);
    for (int n = 0; n < STRING_PARAM_COUNT; ++n)
        params.string_params[n][STRING_BYTES - 1] = 0;  // a string without a NUL ends at its 40th byte
    install_objects(records, count, current);
}

void cut_project_name()
{
    cut_name(S(S_PROJECT_NAME));
}

FileOutcome read_project(const char* name)
{
    FILE* f = open_file(name, "rb");
    if (!f)
        return FileOutcome{FileStatus::missing, FileRole::project, name};
    // Read and check the whole file before anything changes: a short or malformed file leaves
    // the parameter set and the objects as they were.
    static ProjectHead head;
    static ObjectRecord records[OBJECT_SLOTS];
    int32_t count = 0, current = 0;
    BinaryReader r;
    reader_open_file(r, f, name);
    const int parsed = parse_project(r, head, records, &count, &current);
    std::fclose(f);
    if (parsed == PROJECT_TOO_LARGE) {
        FileOutcome refused{FileStatus::too_large, FileRole::project, name};
        refused.width = head.ints[I_WIDTH];
        refused.height = head.ints[I_HEIGHT];
        return refused;
    }
    if (parsed != 0)
        return FileOutcome{FileStatus::damaged, FileRole::project, name};
    apply_project(head, records, count, current);
    return FileOutcome{FileStatus::ok, FileRole::project, name};
}
