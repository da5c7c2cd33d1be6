// frame.cpp -- the frame generation driver: clears the FrameImage, lays the backdrop, draws the
// objects far to near through their kinds (object_kinds) and writes the frame files; also what
// PREVIEW, F2 and PREVIEW DEBUG draw.
#include "frame.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/image_in.h"
#include "engine/image_out.h"
#include "engine/object_kinds.h"
#include "engine/png_out.h"
#include "engine/scaled_preview.h"
#include "engine/stars.h"
#include "engine/supersample.h"
#include "model/angles.h"
#include "model/objects.h"
#include "model/params.h"
#include "model/scene.h"
#include "platform/report.h"
#include "platform/stop_signals.h"
#include "platform/whole_file.h"
#include "render/pixel_cache.h"

char (&tga_name)[64] = scene.frame.tga_name;
char (&bmp_name)[64] = scene.frame.bmp_name;
char (&png_name)[64] = scene.frame.png_name;
bool& save_as_png = scene.run.save_as_png;
void (*&frame_progress_hook)(int frame) = scene.run.frame_progress;   // set by the batch renderer

constexpr int PROGRESS_X = 80;        // where the progress text goes on the screen
constexpr int PROGRESS_Y = 230;
constexpr int TEXT_COLOUR = 200;      // colour value of the engine's texts
constexpr int NOTE_X = 22;            // where F2 shows its note (why no stars are shown)
constexpr int NOTE_Y = 20;

// Frame files that could not be written during one DOFRAME or DOALL; reported once at its end.
static struct {
    int running;         // 1 while generate_all runs (it reports, not each frame)
    int failed;          // files that could not be written
    char first[128];     // full name of the first of them
} write_failures;

void frame_name_stem(char stem[6])
{
    std::memset(stem, 0, 6);
    std::memcpy(stem, S(S_PROJECT_NAME), 5);   // the first five characters of PROJECT NAME
}

int frame_stem_leaves_folder()
{
    char stem[6];
    frame_name_stem(stem);
    return std::strchr(stem, '/') || std::strchr(stem, '\\') || std::strstr(stem, "..");
}

int frame_stem_hidden()
{
    return S(S_PROJECT_NAME)[0] == '.';
}

int frame_stem_refused()
{
    return frame_stem_leaves_folder() || frame_stem_hidden();
}

void make_output_names()
{
    char prefix[6];
    frame_name_stem(prefix);
    std::snprintf(tga_name, sizeof tga_name, "%s%03d.tga", prefix,
                  static_cast<int>(I(I_THIS_FRAME)));
    std::snprintf(bmp_name, sizeof bmp_name, "%s%03d.bmp", prefix,
                  static_cast<int>(I(I_THIS_FRAME)));
    std::snprintf(png_name, sizeof png_name, "%s%03d.png", prefix,
                  static_cast<int>(I(I_THIS_FRAME)));
}

static void clear_screen_target()
{
    if (preview_sink)
        preview_sink->clear();
}

// The FrameImage made to the size of the frame about to be drawn, WIDTH x HEIGHT (a value the
// defaults file gives outside 1 to FRAME_SIDE_MAX is held inside it); 0, or -1 with a message
// when there is no memory for it.
static int fit_frame_image()
{
    const int w = std::clamp<int>(I(I_WIDTH), 1, FRAME_SIDE_MAX);
    const int h = std::clamp<int>(I(I_HEIGHT), 1, FRAME_SIDE_MAX);
    if (size_frame_image(w, h) == 0)
        return 0;
    char text[80];
    std::snprintf(text, sizeof text, "Not enough memory for a %dx%d frame!", w, h);
    error_box(text);
    return -1;
}

// A frame larger than the preview is drawn into the FrameImage alone and shown whole, scaled
// down, after each object; these are the flags its objects are drawn with.
static int flags_for_scaled_preview(int flags)
{
    return (flags | RENDER_TO_IMAGE) & ~RENDER_TO_DISPLAY;
}

// The preview hidden from what would show the top-left of a frame that does not fit it.
struct PreviewHidden {
    explicit PreviewHidden(bool hide) : shown(preview_sink)
    {
        if (hide)
            preview_sink = nullptr;
    }
    ~PreviewHidden() { preview_sink = shown; }
    PreviewHidden(const PreviewHidden&) = delete;
    PreviewHidden& operator=(const PreviewHidden&) = delete;
    const PreviewSink* shown;
};

// The progress text of the frame being drawn; a run that only writes the image (headless) leaves
// the screen alone.
static void progress_text(int flags)
{
    if (frame_progress_hook || !preview_sink || !(flags & RENDER_TO_DISPLAY))
        return;
    char text[80];
    if (T(T_SAVE_AS_TGA))
        std::snprintf(text, sizeof text, "%s", tga_name);
    else if (T(T_SAVE_AS_BMP))
        std::snprintf(text, sizeof text, "%s", bmp_name);
    else
        std::snprintf(text, sizeof text, "Frame %d", static_cast<int>(I(I_THIS_FRAME)));
    preview_sink->text(PROGRESS_X, PROGRESS_Y, TEXT_COLOUR, text);
}

// The per-frame pipeline shared by DOFRAME, DOALL and PREVIEW: backdrop, draw order, and every
// object in range through its renderer.  0, or PICTURE_REFUSED when a picture was refused.
static int draw_scene(int flags, bool preview)
{
    if (!frame_walking)
        clear_frame_image();   // a walked frame draws no pixel to clear away
    const bool scaled = (flags & RENDER_TO_DISPLAY) && frame_exceeds_preview();
    if (scaled)
        flags = flags_for_scaled_preview(flags);
    if (S(S_BACKDROP)[0]) {
        PreviewHidden hidden(scaled);
        if (load_backdrop(S(S_BACKDROP)) != 0)
            return PICTURE_REFUSED;
    }
    if (scaled)
        show_frame_scaled();
    order_for_frame(I(I_THIS_FRAME));
    if (!preview && frame_progress_hook)
        frame_progress_hook(I(I_THIS_FRAME));
    // With ANTIALIAS the objects are drawn into finer samples, averaged down at the end; PREVIEW
    // shows them plain.
    FrameSamples samples(flags, frame_walking || preview);
    if (samples.status() != 0)
        return -1;
    const bool debug = preview && T(T_PREVIEW_DEBUG);
    const int count = objects.object_count;
    for (int i = 0; i < count; ++i) {
        stop_here_if_asked();   // a stop signal ends the program between two objects
        const int slot = slot_at_draw_position(i);
        const int kind = kind_of_slot(slot);
        load_object(slot);
        if (kind >= KIND_STAR_FIELD && kind <= KIND_BITMAP) {
            object_start_frame = params.frame_ranges[kind].start;
            object_end_frame = params.frame_ranges[kind].end;
        }
        if (!preview)
            progress_text(scaled ? RENDER_TO_DISPLAY : flags);
        if (I(I_THIS_FRAME) < object_start_frame || I(I_THIS_FRAME) > object_end_frame)
            continue;
        // Each kind sets itself up, shows its debug screen when asked, and draws.
        const ObjectKindInfo* k = kind_info(kind);
        if (!k)
            continue;
        KindStep step{preview ? DRAW_PREVIEW : DRAW_FRAME, samples.before(kind, flags), slot, 0,
                      nullptr};
        const StepResult set_up = k->prepare ? k->prepare(step) : STEP_DRAW;
        if (set_up == STEP_ABORT)
            return PICTURE_REFUSED;
        if (set_up == STEP_SKIP) {
            samples.after(kind);
            continue;
        }
        samples.cover(kind, step);
        if (debug && k->debug_line)
            show_debug_info(step, kind, i);
        k->render(step);
        samples.after(kind);
        if (scaled)
            show_frame_scaled();
    }
    samples.finish();
    return 0;
}

std::string frame_file_path(const char* name, const char* folder)
{
    if (folder)
        return std::string(folder) + "/" + name;
    return std::string(T(T_PATH_ENABLE) ? S(S_OUTPUT_PATH) : "") + name;
}

int render_frame(int flags)
{
    if (fit_frame_image() != 0)
        return -1;
    make_output_names();
    if (flags & RENDER_TO_DISPLAY)
        clear_screen_target();
    return draw_scene(flags, false);
}

int write_frame_files(const char* folder, FrameFileFailed failed)
{
    struct FrameFile {
        bool wanted;                     // SAVE AS BMP, SAVE AS TGA, save_as_png
        int (*writer)(const char*);      // its writer
        const char* name;                // its name for THIS FRAME
    };
    // BMP first, then TGA, as DOALL always wrote them; then PNG.
    const FrameFile files[] = {{T(T_SAVE_AS_BMP) != 0, write_frame_bmp, bmp_name},
                               {T(T_SAVE_AS_TGA) != 0, write_frame_tga, tga_name},
                               {save_as_png, write_frame_png, png_name}};
    // The menus and the batch renderer refuse such a name before a run; a frame file never lands
    // outside its folder or hidden.
    if ((T(T_SAVE_AS_BMP) || T(T_SAVE_AS_TGA) || save_as_png) && frame_stem_refused())
        return -1;
    int result = 0;
    for (const FrameFile& file : files) {
        if (!file.wanted)
            continue;
        const std::string path = frame_file_path(file.name, folder);
        result = file.writer(path.c_str());
        if (result != 0 && !failed(path.c_str(), result))
            break;
    }
    return result;
}

// The program's way with a frame file that could not be written: remembered for the one report
// at the end of the run, and the run goes on.
static bool remember_write_failure(const char* path, int)
{
    if (write_failures.failed++ == 0)
        std::snprintf(write_failures.first, sizeof write_failures.first, "%s", path);
    return true;
}

// The files of the frames before that could not be put in place behind the drawing (DOALL
// flushes behind), remembered as the frames' own failures, in their order.
static void remember_failures_behind()
{
    std::string first;
    const int failed = finish_flush_behind(&first);
    if (failed == 0)
        return;
    if (write_failures.failed == 0)
        std::snprintf(write_failures.first, sizeof write_failures.first, "%s", first.c_str());
    write_failures.failed += failed;
}

// Tells the user, once, that frame files were not written: the first of them and how many.
static void report_write_failures()
{
    if (write_failures.failed == 0)
        return;
    char name[160];
    if (write_failures.failed == 1)
        std::snprintf(name, sizeof name, "%s", write_failures.first);
    else
        std::snprintf(name, sizeof name, "%s (first of %d)", write_failures.first,
                      write_failures.failed);
    write_failures.failed = 0;
    file_problem_box(FileOutcome{FileStatus::unwritable, FileRole::frame_file, name});
}

int generate_frame(int flags)
{
    if (fit_frame_image() != 0)
        return -1;
    if (!write_failures.running)
        write_failures.failed = 0;
    if (render_frame(flags) == PICTURE_REFUSED)
        return PICTURE_REFUSED;
    remember_failures_behind();
    const int result = write_frame_files(nullptr, remember_write_failure);
    if (!write_failures.running)
        report_write_failures();
    return result;
}

int walk_frame()
{
    if (fit_frame_image() != 0)
        return -1;
    frame_walking = 1;
    const int result = draw_scene(RENDER_TO_IMAGE, false);
    frame_walking = 0;
    if (result == PICTURE_REFUSED)
        return PICTURE_REFUSED;
    // What writing the frame's files leaves behind besides the files.
    if (T(T_SAVE_AS_BMP))
        frame_bmp_side_effects();
    return 0;
}

int generate_all(int flags)
{
    // The range is taken once: drawing loads object records into the parameter set.
    const int first = I(I_START_FRAME);
    const int last = I(I_END_FRAME);
    write_failures.running = 1;
    write_failures.failed = 0;
    // Still objects are kept from the first frame on: the run draws them again and again.
    const bool kept_before = keep_cells_at_first_sight;
    keep_cells_at_first_sight = first != last;
    // Each frame's files go into place while the next frame is drawn; a file that cannot be put
    // in place is one more failure of the run, which goes on.
    if (first != last)
        begin_flush_behind(false);
    int result = 0;
    for (int frame = first; frame <= last; ++frame) {
        stop_here_if_asked();   // between two frames: the frames before are whole
        I(I_THIS_FRAME) = frame;
        if (generate_frame(flags) == PICTURE_REFUSED) {
            result = PICTURE_REFUSED;
            break;
        }
        if (frame == last)
            break;   // so that an END FRAME at the top of the int range cannot overflow
    }
    remember_failures_behind();
    end_flush_behind();
    keep_cells_at_first_sight = kept_before;
    write_failures.running = 0;
    report_write_failures();
    return result;
}

int preview_scene(int flags)
{
    if (fit_frame_image() != 0)
        return -1;
    clear_screen_target();
    return draw_scene(flags, true);
}

bool can_preview_object(int kind)
{
    return kind >= KIND_STAR_FIELD && kind <= KIND_BITMAP;
}

void preview_object(int kind)
{
    if (!can_preview_object(kind) || fit_frame_image() != 0)
        return;
    // The object is shown as it is drawn; one in a frame larger than the preview is drawn into
    // the FrameImage and shown from there.
    const bool scaled = frame_exceeds_preview();
    const int flags = scaled ? flags_for_scaled_preview(RENDER_TO_DISPLAY) : RENDER_TO_DISPLAY;
    clear_screen_target();
    clear_frame_image();
    object_start_frame = params.frame_ranges[kind].start;
    object_end_frame = params.frame_ranges[kind].end;

    // The other kinds are shown against the stars, without the background colours; the sky
    // drifts by the star field's own frame range, as it does in the frames.
    const ObjectKindInfo& k = object_kinds[kind];
    if (k.shown_against_stars && I(I_STARS_ENABLE) != 0) {
        object_start_frame = params.frame_ranges[KIND_STAR_FIELD].start;
        object_end_frame = params.frame_ranges[KIND_STAR_FIELD].end;
        draw_stars(flags);
        object_start_frame = params.frame_ranges[kind].start;
        object_end_frame = params.frame_ranges[kind].end;
    }
    KindStep step{DRAW_EDITED_OBJECT, flags, -1, 0, nullptr};
    if (!k.prepare || k.prepare(step) == STEP_DRAW)
        k.render(step);
    if (scaled)
        show_frame_scaled();
    if (step.note && preview_sink)
        preview_sink->text(NOTE_X, NOTE_Y, TEXT_COLOUR, step.note);
}

void show_debug_info(const KindStep& step, int kind, int position)
{
    char line1[128], line2[128], line3[128];
    const char* name = name_at_draw_position(position);
    if (!name)
        name = "";
    int plot_w = 0, plot_h = 0;
    const ObjectKindInfo* info = kind_info(kind);
    if (info && info->debug_line)
        info->debug_line(step, name, line1, sizeof line1, &plot_w, &plot_h);
    else
        std::snprintf(line1, sizeof line1, "%s", name);
    const int k = std::clamp(kind, 0, MENU_COUNT - 1);
    std::snprintf(line2, sizeof line2, "FR %d-%d dist %6.2f, travel %6.2f",
                  static_cast<int>(params.frame_ranges[k].start),
                  static_cast<int>(params.frame_ranges[k].end), distance_at_draw_position(position),
                  R(R_TRAVEL_DISTANCE));
    std::snprintf(line3, sizeof line3, "plot %d x %d at %5.1f, %5.1f", plot_w, plot_h,
                  last_placement.pos_x, last_placement.pos_y);
    const char* lines[3] = {line1, line2, line3};
    ok_box(3, lines);
}
