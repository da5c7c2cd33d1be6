// batch.cpp -- the only file of the batch renderer novanim-render: headless start-up, the project
// load, the frame loop of DOALL in one or several processes, progress and message lines.
#include "app/batch.h"
#include "app/video.h"

#include <allegro.h>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <strings.h>
#include <sys/mman.h>
#include <sys/wait.h>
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
#include "platform/report.h"
#include "platform/row_threads.h"
#include "ui/draw.h"

#ifndef NOVANIM_VERSION
#define NOVANIM_VERSION "1.0.0"
#endif

// The batch renderer has no screen, so its largest frame is the program's largest screen mode:
// a project of any size the program can render is rendered at its own WIDTH x HEIGHT.
constexpr int BATCH_SCREEN_WIDTH = 1024;

// The state of one run; one instance, in this process (each worker has its own copy after fork).
struct BatchState {
    int verbose;                 // 1 = show the informational start-up messages; from --verbose
    int bar_active;              // 1 while a progress bar is being drawn on the terminal
    int current_frame;           // frame being rendered, -1 outside the frame loop; set by render_one
    int error_boxes;             // error and yes/no boxes shown since the counter was last cleared
    int data_reports;            // of those, damaged data files a frame needs (each said in one line)
    int started;                 // 1 once batch_start_up has run
    int run_origin;              // the frame a DOALL of this run starts from (state as loaded)
    int last_done;               // last frame this process rendered, -1 = none
    ParameterSet loaded_params;  // the parameter set as the project load left it; set by batch_render
    BITMAP* startup_target;      // throwaway draw target of the start-up only, then released
};

static BatchState batch = {0, 0, -1, 0, 0, 0, 0, -1, {}, nullptr};

// --format's words, indexed by FrameFormat.
static const char* const FORMAT_NAMES[] = {"bmp", "tga", "png"};
static_assert(sizeof FORMAT_NAMES / sizeof FORMAT_NAMES[0] == FRAME_FORMAT_COUNT);

// What the workers of one run share (an anonymous shared mapping made before the fork).
struct SharedRun {
    std::atomic<int> next_frame;  // next frame no worker has taken yet
    std::atomic<int> failed;      // 1 once a worker has failed; the others stop taking frames
    std::atomic<int> data_said;   // 1 once a worker has named the damaged data file that stops the run
};
static SharedRun* worker_run = nullptr;   // the run a worker process belongs to; null in the parent
static_assert(std::atomic<int>::is_always_lock_free, "frame counter must work across processes");

// ---------------------------------------------------------------------------------------------
// Command line

static const char usage_text[] =
    "Usage: novanim-render PROJECT.CFG [--frames A-B] [--jobs N] [--output-dir DIR]\n"
    "                      [--format tga|bmp|png]... [--video FILE.mp4 [--fps N]]\n"
    "Renders the frames of a NOVANIM project with no display, writing the same TGA and BMP\n"
    "files as DOALL in the program.\n"
    "\n"
    "  --frames A-B      render frames A to B (0 to 999; a single number renders one frame);\n"
    "                    default: the project's START FRAME to END FRAME\n"
    "  --jobs N          render in N worker processes on this machine (default 1); the files\n"
    "                    are the same whatever N\n"
    "  --output-dir DIR  write the frame files into DIR (made when missing) instead of the\n"
    "                    project's folder or its OUTPUT PATH\n"
    "  --format F        write the frames as F: tga (24-bit), bmp (8-bit, 3-3-2 palette) or\n"
    "                    png (24-bit, lossless); given more than once, in each; default: the\n"
    "                    project's SAVE AS TGA and SAVE AS BMP\n"
    "  --video FILE      also join the frames, in order, into an H.264 video FILE (yuv420p, an\n"
    "                    odd width or height padded to even) with the ffmpeg program\n"
    "  --fps N           frames a second of the video (1 to 240, default 25)\n"
    "  --verbose         also show the start-up's informational messages\n"
    "  --help            show this text\n"
    "  --version         show the version\n"
    "\n"
    "Pictures and data files are looked up as the program does, from the project's folder.\n"
    "Exit status: 0 all frames written, 1 a project, picture or output file failed,\n"
    "2 a wrong command line.\n";

static void set_error(char* error, int size, const char* text, const char* arg)
{
    if (error && size > 0)
        snprintf(error, size, "%s%s%s", text, arg ? ": " : "", arg ? arg : "");
}

// Reads a whole decimal number of at most 9 digits; -1 when the text is anything else.
static int read_count(const char* text)
{
    if (!text || !*text || strlen(text) > 9)
        return -1;
    for (const char* p = text; *p; ++p)
        if (!isdigit((unsigned char)*p))
            return -1;
    return atoi(text);
}

int parse_frame_range(const char* text, int* first, int* last)
{
    if (!text)
        return -1;
    const char* dash = strchr(text, '-');
    std::string a = dash ? std::string(text, dash - text) : std::string(text);
    std::string b = dash ? std::string(dash + 1) : a;
    int fa = read_count(a.c_str());
    int fb = read_count(b.c_str());
    if (fa < 0 || fb < 0 || fa > BATCH_LAST_FRAME || fb > BATCH_LAST_FRAME || fa > fb)
        return -1;
    *first = fa;
    *last = fb;
    return 0;
}

// The value of option `name` at argv[*i]: "--name=value" or "--name value" (consuming it).
// Returns null when argv[*i] is not this option; sets *missing when the value is absent.
static const char* option_value(int argc, char** argv, int* i, const char* name, int* missing)
{
    size_t n = strlen(name);
    const char* arg = argv[*i];
    if (strncmp(arg, name, n) != 0)
        return nullptr;
    if (arg[n] == '=')
        return arg + n + 1;
    if (arg[n] != '\0')
        return nullptr;
    if (*i + 1 >= argc) {
        *missing = 1;
        return "";
    }
    *i += 1;
    return argv[*i];
}

int parse_batch_args(int argc, char** argv, BatchOptions* options, char* error, int error_size)
{
    *options = BatchOptions{nullptr, -1, -1, 1, nullptr, 0, 0, 0, 0, nullptr, VIDEO_DEFAULT_FPS};
    int fps_given = 0;
    set_error(error, error_size, "", nullptr);
    for (int i = 0; i < argc; ++i) {
        const char* arg = argv[i];
        int missing = 0;
        const char* value;
        if (strcmp(arg, "--help") == 0 || strcmp(arg, "-h") == 0) {
            options->show_help = 1;
        } else if (strcmp(arg, "--version") == 0) {
            options->show_version = 1;
        } else if (strcmp(arg, "--verbose") == 0) {
            options->verbose = 1;
        } else if ((value = option_value(argc, argv, &i, "--frames", &missing))) {
            if (missing || parse_frame_range(value, &options->first_frame, &options->last_frame)) {
                set_error(error, error_size,
                          "--frames wants A-B with 0 <= A <= B <= 999", missing ? nullptr : value);
                return BATCH_USAGE;
            }
        } else if ((value = option_value(argc, argv, &i, "--jobs", &missing))) {
            int jobs = missing ? -1 : read_count(value);
            if (jobs < 1 || jobs > BATCH_MAX_JOBS) {
                set_error(error, error_size, "--jobs wants a number from 1 to 256",
                          missing ? nullptr : value);
                return BATCH_USAGE;
            }
            options->jobs = jobs;
        } else if ((value = option_value(argc, argv, &i, "--output-dir", &missing))) {
            if (missing || !*value) {
                set_error(error, error_size, "--output-dir wants a folder", nullptr);
                return BATCH_USAGE;
            }
            options->output_dir = value;
        } else if ((value = option_value(argc, argv, &i, "--format", &missing))) {
            int f = 0;
            while (f < FRAME_FORMAT_COUNT && (missing || strcasecmp(value, FORMAT_NAMES[f]) != 0))
                ++f;
            if (f == FRAME_FORMAT_COUNT) {
                set_error(error, error_size, "--format wants tga, bmp or png",
                          missing ? nullptr : value);
                return BATCH_USAGE;
            }
            options->formats |= FORMAT_BIT((FrameFormat)f);
        } else if ((value = option_value(argc, argv, &i, "--video", &missing))) {
            if (missing || !*value) {
                set_error(error, error_size, "--video wants a file name", nullptr);
                return BATCH_USAGE;
            }
            options->video = value;
        } else if ((value = option_value(argc, argv, &i, "--fps", &missing))) {
            int fps = missing ? -1 : read_count(value);
            if (fps < 1 || fps > VIDEO_MAX_FPS) {
                set_error(error, error_size, "--fps wants a number from 1 to 240",
                          missing ? nullptr : value);
                return BATCH_USAGE;
            }
            options->fps = fps;
            fps_given = 1;
        } else if (arg[0] == '-' && arg[1] != '\0') {
            set_error(error, error_size, "unknown option", arg);
            return BATCH_USAGE;
        } else if (options->project) {
            set_error(error, error_size, "only one project file, not another", arg);
            return BATCH_USAGE;
        } else {
            options->project = arg;
        }
    }
    if (fps_given && !options->video) {
        set_error(error, error_size, "--fps sets the rate of a --video; no --video given", nullptr);
        return BATCH_USAGE;
    }
    const int video_formats = FORMAT_BIT(FORMAT_TGA) | FORMAT_BIT(FORMAT_PNG);
    if (options->video && options->formats && !(options->formats & video_formats)) {
        set_error(error, error_size, "--video is made from TGA or PNG frames: add --format tga or png",
                  nullptr);
        return BATCH_USAGE;
    }
    if (!options->project && !options->show_help && !options->show_version) {
        set_error(error, error_size, "no project file given", nullptr);
        return BATCH_USAGE;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Progress

void format_progress(char* out, int size, int done, int total, double elapsed, int bar)
{
    if (size <= 0)
        return;
    double fps = elapsed > 0.0 ? done / elapsed : 0.0;
    int left = fps > 0.0 ? (int)((total - done) / fps + 0.5) : 0;
    char left_text[32];
    if (fps > 0.0)
        snprintf(left_text, sizeof left_text, "%d:%02d left", left / 60, left % 60);
    else
        snprintf(left_text, sizeof left_text, "-:-- left");
    if (!bar) {
        snprintf(out, size, "%d/%d frames, %.1f fps, %s", done, total, fps, left_text);
        return;
    }
    constexpr int BAR_CELLS = 30;   // characters of the bar between its brackets
    char cells[BAR_CELLS + 1];
    int full = total > 0 ? (int)((long long)done * BAR_CELLS / total) : BAR_CELLS;
    for (int i = 0; i < BAR_CELLS; ++i)
        cells[i] = i < full ? '#' : '.';
    cells[BAR_CELLS] = '\0';
    snprintf(out, size, "[%s] %d/%d frames  %.1f fps  %s", cells, done, total, fps, left_text);
}

// Progress of the whole run, drawn by the process that waits for the frames.
struct Progress {
    int total;                                        // frames in the run
    int done;                                         // frames finished so far
    int bar;                                          // 1 = redraw a bar on the terminal
    std::chrono::steady_clock::time_point start;      // when rendering began
};

static void progress_start(Progress* p, int total)
{
    p->total = total;
    p->done = 0;
    p->bar = isatty(STDOUT_FILENO);
    p->start = std::chrono::steady_clock::now();
    batch.bar_active = p->bar;
}

static void progress_frame(Progress* p, int frame)
{
    p->done += 1;
    double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - p->start).count();
    char line[160];
    format_progress(line, sizeof line, p->done, p->total, elapsed, p->bar);
    if (p->bar)
        printf("\r\033[K%s", line);
    else
        printf("frame %03d written: %s\n", frame, line);
    fflush(stdout);
}

static void progress_end(Progress* p)
{
    if (p->bar) {
        printf("\n");
        fflush(stdout);
    }
    batch.bar_active = 0;
}

// ---------------------------------------------------------------------------------------------
// Message boxes and the on-screen progress text

static int starts_with(const char* text, const char* prefix)
{
    return text && strncmp(text, prefix, strlen(prefix)) == 0;
}

int batch_box_answer(int kind, const char* first_line)
{
    switch (kind) {
    case BOX_YES_NO:
        return starts_with(first_line, "Load project") ? ANSWER_YES : 'N';
    case BOX_ERROR:
        return 27;   // Escape: never go on without a picture or past a failed file
    case BOX_NOTICE:
        return ANSWER_YES;
    default:
        return 13;   // Enter closes an OKay box
    }
}

// The start-up's own reports of what it set up, shown only with --verbose.
static int is_information(int kind, const char* first_line)
{
    if (kind == BOX_NOTICE)
        return 1;
    return kind == BOX_ERROR &&
           (starts_with(first_line, "Maximum Frame size") ||
            starts_with(first_line, "Maximum input BMP image"));
}

// The data file a frame needs and cannot read, from the box that reports it: the map file's
// "Error loading" and the star catalogue's "Error reading"; null for every other box.
static const char* damaged_data_file(int kind, const char* first_line)
{
    if (kind != BOX_ERROR || batch.current_frame < 0)
        return nullptr;
    if (starts_with(first_line, "Error loading "))
        return map_file_name;
    if (starts_with(first_line, "Error reading ") && strstr(first_line, STAR_FILE_NAME))
        return STAR_FILE_NAME;
    return nullptr;
}

static int batch_message_box(int kind, int n, const char* const* lines)
{
    const char* first = n > 0 && lines[0] ? lines[0] : "";
    int answer = batch_box_answer(kind, first);
    const char* clear_line = batch.bar_active && isatty(STDERR_FILENO) ? "\r\033[K" : "";

    // A map file the program goes on without: one warning that names it.
    if (kind == BOX_ERROR && starts_with(first, "Planet TOPOLOGY file not found.")) {
        fprintf(stderr, "%snovanim-render: warning: %s not found: planets and rings are drawn "
                        "without their maps\n", clear_line, map_file_name);
        return answer;
    }
    // A damaged data file this frame needs: the one line that stops the run.
    if (const char* file = damaged_data_file(kind, first)) {
        batch.error_boxes += 1;
        if (batch.data_reports++ > 0 || (worker_run && worker_run->data_said.exchange(1)))
            return answer;   // the run stops at the first; more of the same say nothing new
        fprintf(stderr, "%snovanim-render: frame %03d: %s is damaged: %s this frame needs cannot "
                        "be read from it; stopped\n", clear_line, batch.current_frame, file,
                file == map_file_name ? "a planet or ring map" : "the star field");
        return answer;
    }
    int information = is_information(kind, first) || starts_with(first, "Load project");
    if (!information)
        batch.error_boxes += (kind == BOX_ERROR || kind == BOX_YES_NO) ? 1 : 0;
    if (information && !batch.verbose)
        return answer;

    // One line: the texts joined, without the trailing newlines some messages carry.
    std::string text;
    for (int i = 0; i < n; ++i) {
        std::string part = lines[i] ? lines[i] : "";
        while (!part.empty() && (part.back() == '\n' || part.back() == ' '))
            part.pop_back();
        if (part.empty())
            continue;
        if (!text.empty())
            text += " ";
        text += part;
    }
    char where[32] = "";
    if (batch.current_frame >= 0)
        snprintf(where, sizeof where, "frame %03d: ", batch.current_frame);
    fprintf(stderr, "%snovanim-render: %s%s\n", batch.bar_active && isatty(STDERR_FILENO)
                                                     ? "\r\033[K" : "", where, text.c_str());
    fflush(stderr);
    return answer;
}

static void batch_frame_progress(int)
{
    // The interface draws "Frame %d" per object; the batch renderer reports whole frames itself.
}

// ---------------------------------------------------------------------------------------------
// Start-up and project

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
    if (!batch.startup_target) {
        fprintf(stderr, "novanim-render: out of memory\n");
        return BATCH_FAILED;
    }
    clear_bitmap(batch.startup_target);
    set_draw_target(batch.startup_target);
    if (!default_font)
        default_font = font;
    init_palette();
    clear_objects();
    I(I_LIST_FONT) = 1;
    if (startup_load(BATCH_SCREEN_WIDTH) != 0 || !frame_image) {
        fprintf(stderr, "novanim-render: cannot create the frame image\n");
        return BATCH_FAILED;
    }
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
        stem.find('.') != std::string::npos || stem.size() >= (size_t)STRING_BYTES) {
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
    batch.error_boxes = 0;
    load_project();
    if (batch.error_boxes) {
        fprintf(stderr, "novanim-render: project %s not loaded\n", path);
        return BATCH_FAILED;
    }
    // DOALL is started from a menu, and opening a menu rebuilds the colour table of the colour
    // indexes from the interface palette.
    reset_palette();
    return 0;
}

// ---------------------------------------------------------------------------------------------
// The frame loop

int frame_to_replay(int frame, int last_done, int run_origin)
{
    if (last_done >= 0 && frame == last_done + 1)
        return -1;
    if (last_done < 0 && frame <= run_origin)
        return -1;
    return frame - 1;
}

// Brings the parameter set to what it holds after frame `frame` of a sequential run: the values
// as loaded, then every object loaded in that frame's draw order, as the frame loop loads them.
static void replay_loads(int frame)
{
    params = batch.loaded_params;
    I(I_THIS_FRAME) = frame;
    order_for_frame(frame);
    for (int i = 0; i < objects.object_count; ++i) {
        int slot = slot_at_draw_position(i);
        if (slot < 0)
            break;
        load_object(slot);
    }
}

void batch_set_formats(int formats)
{
    if (formats != 0) {
        T(T_SAVE_AS_BMP) = (formats & FORMAT_BIT(FORMAT_BMP)) != 0;
        T(T_SAVE_AS_TGA) = (formats & FORMAT_BIT(FORMAT_TGA)) != 0;
    }
    save_as_png = (formats & FORMAT_BIT(FORMAT_PNG)) != 0;
}

int batch_formats()
{
    return (T(T_SAVE_AS_BMP) ? FORMAT_BIT(FORMAT_BMP) : 0) |
           (T(T_SAVE_AS_TGA) ? FORMAT_BIT(FORMAT_TGA) : 0) | (save_as_png ? FORMAT_BIT(FORMAT_PNG) : 0);
}

// A frame file that could not be written: one line, and the run stops there.
static bool write_failed(const char* file, int result)
{
    fprintf(stderr, "%snovanim-render: frame %03d: cannot write %s (result %d)\n",
            batch.bar_active && isatty(STDERR_FILENO) ? "\r\033[K" : "", batch.current_frame,
            file, result);
    return false;
}

// Renders one frame exactly as DOALL does and writes its files.  0 or BATCH_FAILED.
static int render_one(int frame, const char* output_dir)
{
    batch.current_frame = frame;
    int replay = frame_to_replay(frame, batch.last_done, batch.run_origin);
    if (replay >= 0)
        replay_loads(replay);
    I(I_THIS_FRAME) = frame;

    // The two steps of DOALL's frame, with the messages of the drawing looked at in between: the
    // files go to the output folder, and the first that cannot be written stops the run.
    batch.error_boxes = 0;
    batch.data_reports = 0;
    int result = render_frame(RENDER_TO_IMAGE);
    batch.last_done = frame;
    if (result == ABORT_CODE) {
        fprintf(stderr, "novanim-render: frame %03d: stopped, a picture it needs is missing or "
                        "unreadable\n", frame);
        return BATCH_FAILED;
    }
    // The program would have stopped on the message and waited for the user: a frame drawn past
    // an error (a map entry that could not be read, say) is not the frame the project asks for.
    if (batch.error_boxes) {
        if (batch.error_boxes > batch.data_reports)
            fprintf(stderr, "novanim-render: frame %03d: stopped after the message above\n", frame);
        return BATCH_FAILED;
    }
    if (write_frame_files(output_dir, write_failed) != 0)
        return BATCH_FAILED;
    batch.current_frame = -1;
    return 0;
}

// The folder the frames go to must take new files; tried with a real file, so that read-only
// mounts and full quotas are found before the first frame is drawn.
static int check_output_folder(const char* output_dir)
{
    std::string folder;
    if (output_dir) {
        std::error_code ec;
        std::filesystem::create_directories(output_dir, ec);
        folder = output_dir;
    } else {
        std::string probe = resolve_path(frame_file_path("X", nullptr).c_str());
        size_t slash = probe.rfind('/');
        folder = slash == std::string::npos ? "." : probe.substr(0, slash == 0 ? 1 : slash);
    }
    std::string probe = folder + "/.novanim-render-XXXXXX";
    int fd = mkstemp(probe.data());
    if (fd < 0) {
        fprintf(stderr, "novanim-render: cannot write into output folder %s: %s\n",
                folder.c_str(), strerror(errno));
        return BATCH_FAILED;
    }
    close(fd);
    unlink(probe.c_str());
    return 0;
}

int frames_to_take(int remaining, int jobs)
{
    if (remaining <= 0)
        return 0;
    const int share = remaining / (2 * (jobs > 1 ? jobs : 1));
    return share > 1 ? share : 1;
}

// The next frames no worker has taken, as one contiguous run of frames_to_take of what is left:
// sets *first and returns how many (0 when none is left).
static int take_frames(SharedRun* shared, int last, int jobs, int* first)
{
    int next = shared->next_frame.load();
    int count;
    do {
        if (next > last)
            return 0;
        count = frames_to_take(last - next + 1, jobs);
    } while (!shared->next_frame.compare_exchange_weak(next, next + count));
    *first = next;
    return count;
}

// One worker process: takes frames from the shared counter, a contiguous run at a time so that it
// replays the loads of a frame before only at the start of each run, until none is left or one
// failed, telling the parent of each finished frame through the pipe.  Its messages share the
// terminal with the parent's progress bar, so they clear the bar's line first (bar_active is
// inherited).  Its frames are drawn in this one thread: the workers already fill the cores.
[[noreturn]] static void run_worker(SharedRun* shared, int last, int jobs, const char* output_dir,
                                    int pipe_fd)
{
    worker_run = shared;
    set_row_threads(1);
    int status = 0;
    int first = 0;
    for (int count; status == 0 && !shared->failed.load() &&
                    (count = take_frames(shared, last, jobs, &first)) > 0;) {
        for (int frame = first; frame < first + count && !shared->failed.load(); ++frame) {
            if (render_one(frame, output_dir) != 0) {
                shared->failed.store(1);
                status = BATCH_FAILED;
                break;
            }
            ssize_t w = write(pipe_fd, &frame, sizeof frame);
            (void)w;
        }
    }
    close(pipe_fd);
    fflush(stdout);
    fflush(stderr);
    _exit(status);
}

static int render_in_workers(int first, int last, int jobs, const char* output_dir, Progress* p)
{
    void* mapping = mmap(nullptr, sizeof(SharedRun), PROT_READ | PROT_WRITE,
                         MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    int fds[2];
    if (mapping == MAP_FAILED || pipe(fds) != 0) {
        fprintf(stderr, "novanim-render: cannot set up workers: %s\n", strerror(errno));
        return BATCH_FAILED;
    }
    SharedRun* shared = new (mapping) SharedRun;
    shared->next_frame.store(first);
    shared->failed.store(0);
    shared->data_said.store(0);

    pid_t workers[BATCH_MAX_JOBS];
    int started = 0;
    fflush(stdout);
    fflush(stderr);
    for (; started < jobs; ++started) {
        pid_t pid = fork();
        if (pid < 0) {
            fprintf(stderr, "novanim-render: cannot start worker %d: %s\n", started + 1,
                    strerror(errno));
            shared->failed.store(1);
            break;
        }
        if (pid == 0) {
            close(fds[0]);
            run_worker(shared, last, jobs, output_dir, fds[1]);
        }
        workers[started] = pid;
    }
    close(fds[1]);

    int frame;
    while (read(fds[0], &frame, sizeof frame) == (ssize_t)sizeof frame)
        progress_frame(p, frame);
    close(fds[0]);

    int result = shared->failed.load() ? BATCH_FAILED : 0;
    for (int i = 0; i < started; ++i) {
        int status = 0;
        while (waitpid(workers[i], &status, 0) < 0 && errno == EINTR) {
        }
        if (WIFSIGNALED(status)) {
            fprintf(stderr, "novanim-render: a worker ended with signal %d\n", WTERMSIG(status));
            result = BATCH_FAILED;
        } else if (WEXITSTATUS(status) != 0) {
            result = BATCH_FAILED;
        }
    }
    if (result == 0 && p->done != last - first + 1) {
        fprintf(stderr, "novanim-render: only %d of %d frames were rendered\n", p->done,
                last - first + 1);
        result = BATCH_FAILED;
    }
    shared->~SharedRun();
    munmap(mapping, sizeof(SharedRun));
    return result;
}

int batch_render(int first, int last, int jobs, const char* output_dir)
{
    if (first < 0 || last > BATCH_LAST_FRAME || first > last) {
        fprintf(stderr, "novanim-render: Frame Number Error! (frames %d to %d)\n", first, last);
        return BATCH_FAILED;
    }
    if (check_output_folder(output_dir) != 0)
        return BATCH_FAILED;
    if (batch_formats() == 0)
        fprintf(stderr, "novanim-render: SAVE AS TGA and SAVE AS BMP are both off: the frames "
                        "are rendered but no file is written\n");

    // A DOALL of the project starts from its START FRAME; a range that begins later gets the
    // frames that run would give, a range that begins earlier is a DOALL moved to its start.
    batch.loaded_params = params;
    batch.run_origin = first < I(I_START_FRAME) ? first : I(I_START_FRAME);
    batch.last_done = -1;

    int frames = last - first + 1;
    if (jobs > frames)
        jobs = frames;
    Progress progress;
    progress_start(&progress, frames);
    int result = 0;
    if (jobs <= 1) {
        for (int f = first; f <= last && result == 0; ++f) {
            result = render_one(f, output_dir);
            if (result == 0)
                progress_frame(&progress, f);
        }
    } else {
        result = render_in_workers(first, last, jobs, output_dir, &progress);
    }
    progress_end(&progress);
    batch.current_frame = -1;
    return result;
}

int batch_main(int argc, char** argv)
{
    BatchOptions options;
    char error[256];
    if (parse_batch_args(argc - 1, argv + 1, &options, error, sizeof error) != 0) {
        fprintf(stderr, "novanim-render: %s\n(novanim-render --help shows the options)\n", error);
        return BATCH_USAGE;
    }
    if (options.show_help) {
        fputs(usage_text, stdout);
        return BATCH_OK;
    }
    if (options.show_version) {
        printf("novanim-render %s\n", NOVANIM_VERSION);
        return BATCH_OK;
    }
    batch.verbose = options.verbose;

    // Relative names typed by the user are taken from the folder the command was given in, before
    // the renderer moves into the project's folder.
    std::string video_file;
    if (options.video)
        video_file = std::filesystem::absolute(options.video).lexically_normal().string();
    std::string output_dir;
    if (options.output_dir)
        output_dir = std::filesystem::absolute(options.output_dir).lexically_normal().string();
    while (output_dir.size() > 1 && output_dir.back() == '/')
        output_dir.pop_back();

    // Into the project's folder first, so that the start-up reads the same data files (the
    // working folder's own copies first) as the frames do later.
    std::string project_file;
    if (batch_enter_project_folder(options.project, &project_file) != 0)
        return BATCH_FAILED;
    if (batch_start_up() != 0)
        return BATCH_FAILED;
    if (batch_load_project(project_file.c_str()) != 0)
        return BATCH_FAILED;
    int first = options.first_frame >= 0 ? options.first_frame : I(I_START_FRAME);
    int last = options.last_frame >= 0 ? options.last_frame : I(I_END_FRAME);
    batch_set_formats(options.formats);

    // The video is made from the PNG frames when there are some (they are read fastest), else
    // from the TGA frames; ffmpeg is looked for before the first frame is drawn.
    std::string ffmpeg;
    if (options.video) {
        if (!(batch_formats() & (FORMAT_BIT(FORMAT_TGA) | FORMAT_BIT(FORMAT_PNG)))) {
            fprintf(stderr, "novanim-render: --video is made from TGA or PNG frames, and the project "
                            "writes neither: add --format tga or --format png\n");
            return BATCH_USAGE;
        }
        ffmpeg = find_ffmpeg();
        if (ffmpeg.empty()) {
            fprintf(stderr, "novanim-render: --video needs the ffmpeg program, and there is none on "
                            "PATH (Debian: apt-get install ffmpeg)\n");
            return BATCH_FAILED;
        }
        if (prepare_video_folder(video_file) != 0)
            return BATCH_FAILED;
    }
    int result = batch_render(first, last, options.jobs,
                              options.output_dir ? output_dir.c_str() : nullptr);
    if (result != 0 || !options.video)
        return result;
    I(I_THIS_FRAME) = first;
    make_output_names();
    const char* extension = save_as_png ? ".png" : ".tga";
    const char* first_name = save_as_png ? png_name : tga_name;
    const std::string first_file = resolve_path(
        frame_file_path(first_name, options.output_dir ? output_dir.c_str() : nullptr).c_str());
    std::string stem = first_file.substr(0, first_file.size() - 7);   // less "NNN.ext"
    VideoJob job{video_file, frame_pattern(stem, extension), first, last - first + 1, options.fps};
    return make_video(ffmpeg, job) == 0 ? BATCH_OK : BATCH_FAILED;
}
