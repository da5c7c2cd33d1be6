// startup.cpp -- the start-up loader: the two images everything is drawn into, the data files
// with their messages in the program's order, the panel's file lists and the menu bar.
#include "app/startup.h"

#include <cstdio>

#include "engine/image_out.h"
#include "engine/library_palette.h"
#include "model/defaults.h"
#include "model/mapfile.h"
#include "model/params.h"
#include "model/surface_map.h"
#include "platform/frame_image.h"
#include "platform/report.h"
#include "ui/list_panel.h"
#include "ui/menu.h"
#include "ui/windows.h"

int startup_load(int screen_width)
{
    // 1. The screen's page, the screen width by three quarters of it, is the frame the engine
    //    works with until the defaults say otherwise; frames of any size up to FRAME_SIDE_MAX
    //    are drawn into an image made to their size when they are drawn.
    const int w = screen_width;
    const int h = w * 3 / 4;
    I(I_WIDTH) = w;
    I(I_HEIGHT) = h;

    // 2, 3. The two images everything is drawn into.
    if (size_frame_image(w, h) != 0)
        return -1;
    if (create_map_store() != 0)
        return -1;

    // 4. The planet and ring map file.
    std::snprintf(map_file_name, sizeof map_file_name, "novanim%d.top", 1);

    // 5 to 8. Defaults and map directory, with their messages in this order.
    //    The two limits are the start-up's report, shown in error boxes as the program always
    //    has; a defaults file or a map file it goes on without is a file problem.
    char text[96];
    const char* line = text;
    std::snprintf(text, sizeof text, "Maximum Frame size: %d x %d\n", FRAME_SIDE_MAX, FRAME_SIDE_MAX);
    topic_box(BoxTopic::start_up_report, BOX_ERROR, 1, &line);
    const FileOutcome defaults = load_defaults();
    if (!defaults.ok())
        file_problem_box(defaults);
    std::snprintf(text, sizeof text, "Maximum input BMP image:  %d x %d\n", MAP_STORE_WIDTH,
                  MAP_STORE_HEIGHT);
    topic_box(BoxTopic::start_up_report, BOX_ERROR, 1, &line);
    if (read_map_directory()) {
        std::snprintf(text, sizeof text, "Planet TOPology file %s loaded", map_file_name);
        notice_box(text);
    } else {
        file_problem_box(FileOutcome{FileStatus::missing, FileRole::map_file, map_file_name});
    }

    // 9. The frame cannot be larger than the largest frame, in every screen mode; positions
    //    reach across it.
    params.int_max[I_WIDTH] = FRAME_SIDE_MAX;
    params.int_max[I_HEIGHT] = FRAME_SIDE_MAX;
    widen_position_limits(FRAME_SIDE_MAX);

    // 10 to 13. File lists, the palette frames are written with, white at 255, the menu bar.
    scan_project_files();
    rescan_image_files();
    PALETTE screen_palette;
    get_palette(screen_palette);
    from_library_palette(screen_palette, startup_palette);
    ui_palette_rgb[255][0] = 255;
    ui_palette_rgb[255][1] = 255;
    ui_palette_rgb[255][2] = 255;
    draw_menu_bar(-1);
    return 0;
}
