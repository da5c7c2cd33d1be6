// project_load.cpp -- LOAD PROJECT: asks, loads through the model's project reader (which asks
// nothing and shows nothing) and shows the boxes its outcome calls for.
#include "ui/project_load.h"

#include <cstdio>

#include "model/params.h"
#include "model/project.h"
#include "platform/files.h"
#include "platform/report.h"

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
        if (!outcome.ok())
            file_problem_box(outcome);
    }

    // Frame size check, whatever the answer.
    int width = 0, height = 0;
    if (fit_frame_to_image(&width, &height)) {
        char line[64];
        std::snprintf(line, sizeof line, "%dx%d exceeds Page size!", width, height);
        const char* lines[2] = {line, "SIZE ADJUSTED!"};
        ok_box(2, lines);
    }
    return rc;
}

void offer_project_load()
{
    load_project();
}
