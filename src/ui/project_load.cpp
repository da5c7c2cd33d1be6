// project_load.cpp -- LOAD PROJECT: asks, loads through the model's project reader (which asks
// nothing and shows nothing) and shows the boxes its outcome calls for.
#include "ui/project_load.h"

#include <cstdio>
#include <string>

#include "model/params.h"
#include "model/project.h"
#include "platform/files.h"
#include "platform/frame_image.h"
#include "platform/report.h"

// A project refused for its frame size: "%dx%d exceeds Page size!", the largest frame,
// "PROJECT NOT LOADED!".
static void frame_too_large_box(const FileOutcome& outcome)
{
    const std::string line = file_problem_text(outcome);
    char largest[64];
    std::snprintf(largest, sizeof largest, "Largest frame: %d x %d", FRAME_SIDE_MAX, FRAME_SIDE_MAX);
    const char* lines[3] = {line.c_str(), largest, "PROJECT NOT LOADED!"};
    ok_box(3, lines);
}

int load_project()
{
    cut_project_name();
    char name[64];
    std::snprintf(name, sizeof name, "%s.CFG", S(S_PROJECT_NAME));

    // A file that cannot be opened is told before anything is asked.
    FILE* f = open_file(name, "rb");
    if (!f) {
        file_problem_box(FileOutcome{FileStatus::missing, FileRole::project, name});
        return -1;
    }
    std::fclose(f);
    int rc = 1;
    char question[96];
    std::snprintf(question, sizeof question, "Load project %s?", name);
    if (yes_no_box(question) == ANSWER_YES) {
        const FileOutcome outcome = read_project(name);
        rc = outcome.ok() ? 0 : -1;
        if (outcome.status == FileStatus::too_large)
            frame_too_large_box(outcome);
        else if (!outcome.ok())
            file_problem_box(outcome);
    }
    return rc;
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
