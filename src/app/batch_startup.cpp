// batch_startup.cpp -- the batch renderer's start-up and project load: the state the program has
// after its own start-up and a "Load project" answered yes, with no display.
//
// The library is started without a screen, the program's start-up runs against a throwaway
// memory bitmap, and the project is loaded from inside its own folder, where the program finds
// its pictures, frames and data files.  Each step says its own failure in one line.
#include "app/batch_run.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <strings.h>
#include <unistd.h>

#include "app/startup.h"
#include "engine/frame.h"
#include "engine/stars.h"
#include "model/data_files.h"
#include "model/defaults.h"
#include "model/mapfile.h"
#include "model/objects.h"
#include "model/params.h"
#include "model/project.h"
#include "platform/files.h"
#include "platform/frame_image.h"
#include "platform/report.h"
#include "ui/draw.h"

int batch_start_up()
{
    message_box_hook = batch_message_box;
    frame_progress_hook = batch_frame_progress;
    if (batch.started)
        return 0;
    if (!system_driver && install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
        fprintf(stderr, "novanim-render: cannot start the graphics library: %s\n", allegro_error);
        return BATCH_FAILED;
    }
    // The program's own start-up (default colour depth, cell size, palette, an empty object list,
    // LIST FONT 1), with a memory bitmap standing in for the screen while the start-up loader
    // draws its menu bar; the frames themselves never touch a draw target.
    set_color_depth(8);
    params_reset_initial();
    set_cell_size(BATCH_SCREEN_WIDTH);
    batch.startup_target = create_bitmap(BATCH_SCREEN_WIDTH, BATCH_SCREEN_WIDTH * 3 / 4);
    // The start-up's images are of a fixed size: one that cannot be made is memory run out,
    // told as the run's one out-of-memory line (render_main.cpp).
    if (!batch.startup_target)
        throw std::bad_alloc();
    clear_bitmap(batch.startup_target);
    set_draw_target(batch.startup_target);
    if (!default_font)
        default_font = font;
    init_palette();
    clear_objects();
    I(I_LIST_FONT) = 1;
    if (startup_load(BATCH_SCREEN_WIDTH) != 0 || !frame_image)
        throw std::bad_alloc();
    set_draw_target(nullptr);
    destroy_bitmap(batch.startup_target);
    batch.startup_target = nullptr;
    // A star catalogue the program goes on without: one warning that names it.
    if (FILE* stars = open_data_file(STAR_FILE_NAME))
        fclose(stars);
    else
        fprintf(stderr, "novanim-render: warning: %s not found: star fields are drawn without "
                        "stars\n", STAR_FILE_NAME);
    batch.started = 1;
    return 0;
}

int batch_enter_project_folder(const char* path, std::string* file)
{
    if (!path || !file_exists(path)) {
        fprintf(stderr, "novanim-render: cannot find project file %s\n", path ? path : "");
        return BATCH_FAILED;
    }
    std::filesystem::path resolved(resolve_path(path));
    std::string name = resolved.filename().string();
    std::string stem = name.size() > 4 ? name.substr(0, name.size() - 4) : "";
    if (name.size() <= 4 || strcasecmp(name.c_str() + name.size() - 4, ".CFG") != 0 ||
        stem.find('.') != std::string::npos || stem.size() >= static_cast<size_t>(STRING_BYTES)) {
        fprintf(stderr, "novanim-render: %s: a project file is named NAME.CFG "
                        "(NAME without dots, at most %d characters)\n", path, STRING_BYTES - 1);
        return BATCH_FAILED;
    }
    // The program finds a project, its pictures, its frames and its own copies of the data files
    // in its working folder.
    std::string folder = resolved.parent_path().string();
    if (!folder.empty() && chdir(folder.c_str()) != 0) {
        fprintf(stderr, "novanim-render: cannot enter folder %s: %s\n", folder.c_str(),
                strerror(errno));
        return BATCH_FAILED;
    }
    *file = name;
    return 0;
}

int batch_load_project(const char* path)
{
    message_box_hook = batch_message_box;
    std::string file;
    if (batch_enter_project_folder(path, &file) != 0)
        return BATCH_FAILED;
    std::string stem = file.substr(0, file.size() - 4);
    memset(S(S_PROJECT_NAME), 0, STRING_BYTES);
    memcpy(S(S_PROJECT_NAME), stem.c_str(), stem.size());
    // The state the program has after "Load project" answered yes.
    cut_project_name();
    char name[64];
    snprintf(name, sizeof name, "%s.CFG", S(S_PROJECT_NAME));
    const FileOutcome outcome = read_project(name);
    if (outcome.status == FileStatus::too_large) {
        // Refused before anything is made for it, in one line.
        fprintf(stderr, "novanim-render: project %s not loaded: its frame, %dx%d, is larger than "
                        "the largest frame, %dx%d\n", name, outcome.width, outcome.height,
                FRAME_SIDE_MAX, FRAME_SIDE_MAX);
        return BATCH_FAILED;
    }
    if (!outcome.ok()) {
        batch_say(file_problem_text(outcome));
        fprintf(stderr, "novanim-render: project %s not loaded\n", path);
        return BATCH_FAILED;
    }
    // The frame image is made for the project's frames now, so that a frame too large for the
    // memory is said before any frame is drawn.
    if (size_frame_image(std::clamp<int>(I(I_WIDTH), 1, FRAME_SIDE_MAX),
                         std::clamp<int>(I(I_HEIGHT), 1, FRAME_SIDE_MAX)) != 0) {
        fprintf(stderr, "novanim-render: not enough memory for a %dx%d frame\n", I(I_WIDTH),
                I(I_HEIGHT));
        return BATCH_FAILED;
    }
    // DOALL is started from a menu, and opening a menu rebuilds the colour table of the colour
    // indexes from the interface palette.
    reset_palette();
    return 0;
}
