// project.cpp -- the only reader and writer of project files "%s.CFG" and owner of the small
// file-error report.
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
#include "platform/frame_image.h"
#include "platform/report.h"

// Everything of a project file before the object part.
struct ProjectHead {
    double reals[REAL_PARAM_COUNT];                 // R0..R39
    int32_t ints[INT_PARAM_COUNT];                  // I0..I39
    int32_t toggles[TOGGLE_COUNT];                  // T0..T19
    int32_t currents[CHOICE_LIST_COUNT];            // current of choice lists 0..9
    char strings[STRING_PARAM_COUNT][STRING_BYTES]; // S0..S7, 40 bytes each
};

static const char* const file_error_texts[3] = {
    "Error reading %s file.",
    "Cannot find %s file!",
    "Error writing %s file!",
};
static_assert(sizeof file_error_texts / sizeof file_error_texts[0] == 3);

int report_file_error(int kind, const char* file_name)
{
    int k = ((kind % 3) + 3) % 3;
    char text[160];
    std::snprintf(text, sizeof text, file_error_texts[k], file_name ? file_name : "");
    int answer = error_box(text);
    return (answer == 'Y' || answer == 'y') ? 0 : 27;
}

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

// Creates `temp` for writing, new (a stale file or link of that name is removed first, never
// written through), with the mode of `target` when that exists, so that a save keeps who may
// read and write the project.
static FILE* create_beside(const std::string& temp, const std::string& target)
{
    ::unlink(temp.c_str());
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return nullptr;
    struct stat st;
    if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        ::fchmod(fd, st.st_mode & 07777);
    FILE* f = ::fdopen(fd, "wb");
    if (!f) {
        ::close(fd);
        ::unlink(temp.c_str());
    }
    return f;
}

int save_project()
{
    char name[64];
    project_file_name(name, sizeof name);
    char question[96];
    std::snprintf(question, sizeof question, "Overwrite project %s?", name);
    if (yes_no_box(question) != ANSWER_YES)
        return 1;

    // The new project goes into a file beside the old one and replaces it only once it has been
    // written whole, so a full disk or a write error never costs the previous project.
    const std::string target = save_target(resolve_path(name));
    const std::string temp = target + ".new";
    FILE* f = target.empty() ? nullptr : create_beside(temp, target);
    if (!f) {
        report_file_error(2, name);
        return -1;
    }
    int rc = write_project_body(f);
    if (std::fflush(f) != 0 || std::ferror(f))
        rc = -1;
    if (std::fclose(f) != 0)
        rc = -1;
    if (rc == 0 && std::rename(temp.c_str(), target.c_str()) != 0)
        rc = -1;
    if (rc != 0) {
        std::remove(temp.c_str());
        report_file_error(2, name);
        return -1;
    }
    return 0;
}

// Reads the head and the objects into staging; 0 when the whole file is there and sound.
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

int load_project()
{
    cut_name(S(S_PROJECT_NAME));
    char name[64];
    std::snprintf(name, sizeof name, "%s.CFG", S(S_PROJECT_NAME));

    FILE* f = open_file(name, "rb");
    if (!f) {
        report_file_error(1, name);
        return -1;
    }
    int rc = 0;
    char question[96];
    std::snprintf(question, sizeof question, "Load project %s?", name);
    if (yes_no_box(question) == ANSWER_YES) {
        // Read and check the whole file before anything changes: a short or malformed file
        // leaves the parameter set and the objects as they were.
        static ProjectHead head;
        static ObjectRecord records[OBJECT_SLOTS];
        int32_t count = 0, current = 0;
        BinaryReader r;
        reader_open_file(r, f, name);
        const int parsed = parse_project(r, head, records, &count, &current);
        if (parsed == 0) {
            apply_project(head, records, count, current);
        } else if (parsed == PROJECT_TOO_LARGE) {
            report_frame_too_large(head.ints[I_WIDTH], head.ints[I_HEIGHT]);
            rc = -1;
        } else {
            report_file_error(0, name);
            rc = -1;
        }
    } else {
        rc = 1;
    }
    std::fclose(f);
    return rc;
}

void report_frame_too_large(int width, int height)
{
    char line[64];
    std::snprintf(line, sizeof line, "%dx%d exceeds Page size!", width, height);
    char largest[64];
    std::snprintf(largest, sizeof largest, "Largest frame: %d x %d", FRAME_SIDE_MAX, FRAME_SIDE_MAX);
    const char* lines[3] = {line, largest, "PROJECT NOT LOADED!"};
    ok_box(3, lines);
}

void offer_project_load()
{
    // A folder without the project (a first start, a new folder) gets no question about a file
    // that is not there, nor a box saying so: the program simply starts with a new project.
    char name[STRING_BYTES + 8];
    project_file_name(name, sizeof name);
    if (file_exists(name))
        load_project();
}
