// batch.cpp -- the only file of the batch renderer novanim-render: headless start-up, the project
// load, the frame loop of DOALL in one or several processes, progress and message lines.
#include "app/batch.h"
#include "app/video.h"

#include <algorithm>
#include <allegro.h>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <getopt.h>
#include <poll.h>
#include <sched.h>
#include <string>
#include <strings.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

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
#include "platform/whole_file.h"
#include "render/pixel_cache.h"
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
    int next_state;              // the frame this process's state is ready for (all before it walked)
    int speaks_from;             // worker: first frame whose messages it says (its piece's own), -1 = all
    int frame_behind;            // frame whose files are still being flushed into place, -1 = none
    BITMAP* startup_target;      // throwaway draw target of the start-up only, then released
};

static BatchState batch = {0, 0, -1, 0, 0, 0, 0, -1, -1, nullptr};

// --format's words, indexed by FrameFormat.
static const char* const FORMAT_NAMES[] = {"bmp", "tga", "png"};
static_assert(sizeof FORMAT_NAMES / sizeof FORMAT_NAMES[0] == FRAME_FORMAT_COUNT);

// What the workers of one run share (an anonymous shared mapping made before the fork).
struct SharedRun {
    std::atomic<int> failed;                 // 1 once a worker has failed and said why; the others stop
    std::atomic<int> data_said;              // 1 once a worker has named the damaged data file that stops the run
    std::atomic<int> next_piece;             // index in frames of the first frame no worker has taken yet
    std::atomic<int> quiet_failure;          // lowest frame a worker could not go through for a later piece, -1 = none
    int jobs;                                // workers sharing the frames (sets the size of a piece)
    int count;                               // frames in the run
    int frames[BATCH_LAST_FRAME + 1];        // the frames to render, in order
};
static SharedRun* worker_run = nullptr;   // a worker's run (the parent's too while it walks to its start)
static_assert(std::atomic<int>::is_always_lock_free, "frame counter must work across processes");

// Who handles a stop signal in this process.
enum SignalRole : int {
    ROLE_SINGLE,   // the one process renders: remove the file being written, say so, end
    ROLE_PARENT,   // the parent of workers: note the signal; the frame loop stops the workers
    ROLE_WORKER,   // a worker: remove the file being written, end (the parent speaks)
};

// What the signal handler reads and writes: only these.
static volatile sig_atomic_t signal_role = ROLE_SINGLE;   // this process's SignalRole
static volatile sig_atomic_t stop_signal = 0;             // the stop signal once one has come
static volatile sig_atomic_t frames_written_count = 0;    // frames of this run written so far
static volatile sig_atomic_t frames_in_run = 0;           // frames this run renders
static volatile sig_atomic_t stop_clears_bar = 0;         // 1 while a bar is on the terminal


// ---------------------------------------------------------------------------------------------
// Command line

static const char usage_text[] =
    "Usage: novanim-render [OPTION]... PROJECT.CFG\n"
    "Renders the frames of a NOVANIM project with no display, writing the same TGA and BMP\n"
    "files as DOALL in the program.\n"
    "\n"
    "  -f, --frames A-B       render frames A to B (0 to 999; a single number renders one\n"
    "                         frame); default: the project's START FRAME to END FRAME\n"
    "  -j, --jobs N           render in N worker processes on this machine (1 to 256;\n"
    "                         default: one per processor it may use); the files are the same\n"
    "                         whatever N\n"
    "  -o, --output-dir DIR   write the frame files into DIR (made when missing) instead of\n"
    "                         the project's folder or its OUTPUT PATH\n"
    "      --format F         write the frames as F: tga (24-bit), bmp (8-bit, 3-3-2 palette)\n"
    "                         or png (24-bit, lossless); given more than once, in each;\n"
    "                         default: the project's SAVE AS TGA and SAVE AS BMP\n"
    "      --video FILE       also join the frames, in order, into an H.264 video FILE\n"
    "                         (yuv420p, an odd width or height padded to even) with ffmpeg\n"
    "      --fps N            frames a second of the video (1 to 240, default 25)\n"
    "      --skip-existing    render only the frames whose files are not there yet, so that a\n"
    "                         stopped run is finished by running it again\n"
    "  -q, --quiet            no progress lines, only warnings and errors\n"
    "      --verbose          also show the start-up's informational messages\n"
    "  -h, --help             show this text\n"
    "  -V, --version          show the version\n"
    "\n"
    "Progress and messages go to standard error.  A frame file is written under a temporary\n"
    "name and renamed when complete, so a file with a frame's name is always whole.\n"
    "Pictures and data files are looked up as the program does, from the project's folder.\n"
    "Exit status: 0 all frames written, 1 a project, picture or output file failed,\n"
    "2 a wrong command line, 130 or 143 stopped by SIGINT or SIGTERM.\n";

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

// Option codes of the long options that have no short form.
enum LongOnlyOption : int {
    OPTION_VERBOSE = 256,
    OPTION_SKIP_EXISTING,
    OPTION_FORMAT,
    OPTION_VIDEO,
    OPTION_FPS,
};

static const struct option long_options[] = {
    {"frames", required_argument, nullptr, 'f'},
    {"jobs", required_argument, nullptr, 'j'},
    {"output-dir", required_argument, nullptr, 'o'},
    {"format", required_argument, nullptr, OPTION_FORMAT},
    {"video", required_argument, nullptr, OPTION_VIDEO},
    {"fps", required_argument, nullptr, OPTION_FPS},
    {"skip-existing", no_argument, nullptr, OPTION_SKIP_EXISTING},
    {"quiet", no_argument, nullptr, 'q'},
    {"verbose", no_argument, nullptr, OPTION_VERBOSE},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};
static const char short_options[] = ":f:j:o:qhV";   // ':' first: a missing value returns ':'

// The long option that the text "--name[=value]" names; null when none or more than one begin
// so (*ambiguous is then set).
static const struct option* long_option_named(const char* text, int* ambiguous)
{
    std::string name(text + 2);
    name = name.substr(0, name.find('='));
    const struct option* found = nullptr;
    int matches = 0;
    for (const struct option* o = long_options; o->name; ++o) {
        if (name == o->name)
            return o;
        if (!name.empty() && strncmp(o->name, name.c_str(), name.size()) == 0) {
            found = o;
            ++matches;
        }
    }
    *ambiguous = matches > 1;
    return matches == 1 ? found : nullptr;
}

// The message of a command-line error found by getopt_long, worded as the system's tools word it.
static void option_error(int code, int bad_option, const char* arg, char* error, int error_size)
{
    char text[160];
    // The word getopt_long stopped at is a long option's only when the failing option is that
    // one (a short option inside a cluster leaves the word before it there).
    int ambiguous = 0;
    const struct option* o =
        arg && strncmp(arg, "--", 2) == 0 ? long_option_named(arg, &ambiguous) : nullptr;
    bool is_long = arg && strncmp(arg, "--", 2) == 0 &&
                   (bad_option == 0 || (o && o->val == bad_option));
    std::string name = is_long ? std::string(arg).substr(0, std::string(arg).find('=')) : "";
    if (code == ':' && is_long)
        snprintf(text, sizeof text, "option '--%s' requires an argument", o ? o->name : name.c_str() + 2);
    else if (code == ':')
        snprintf(text, sizeof text, "option requires an argument -- '%c'", bad_option);
    else if (is_long && ambiguous)
        snprintf(text, sizeof text, "option '%s' is ambiguous", name.c_str());
    else if (is_long && o)
        snprintf(text, sizeof text, "option '--%s' doesn't allow an argument", o->name);
    else if (is_long)
        snprintf(text, sizeof text, "unrecognized option '%s'", arg);
    else
        snprintf(text, sizeof text, "invalid option -- '%c'", bad_option);
    set_error(error, error_size, text, nullptr);
}

int parse_batch_args(int argc, char** argv, BatchOptions* options, char* error, int error_size)
{
    *options = BatchOptions{nullptr, -1, -1, 0, nullptr, 0, 0, 0, 0, 0, 0, nullptr, VIDEO_DEFAULT_FPS};
    int fps_given = 0;
    set_error(error, error_size, "", nullptr);
    // getopt_long wants the program's name first and may reorder the words: it works on a copy.
    std::vector<char*> words;
    words.push_back(const_cast<char*>("novanim-render"));
    for (int i = 0; i < argc; ++i)
        words.push_back(argv[i]);
    words.push_back(nullptr);
    const int count = (int)words.size() - 1;
    opterr = 0;
    optind = 0;   // 0: start afresh, forgetting any earlier parse
    int code;
    while ((code = getopt_long(count, words.data(), short_options, long_options, nullptr)) != -1) {
        const char* value = optarg;
        switch (code) {
        case 'h':
            options->show_help = 1;
            break;
        case 'V':
            options->show_version = 1;
            break;
        case 'q':
            options->quiet = 1;
            break;
        case OPTION_VERBOSE:
            options->verbose = 1;
            break;
        case OPTION_SKIP_EXISTING:
            options->skip_existing = 1;
            break;
        case 'f':
            if (parse_frame_range(value, &options->first_frame, &options->last_frame)) {
                set_error(error, error_size, "--frames wants A-B with 0 <= A <= B <= 999", value);
                return BATCH_USAGE;
            }
            break;
        case 'j': {
            int jobs = read_count(value);
            if (jobs < 1 || jobs > BATCH_MAX_JOBS) {
                set_error(error, error_size, "--jobs wants a number from 1 to 256", value);
                return BATCH_USAGE;
            }
            options->jobs = jobs;
            break;
        }
        case 'o':
            if (!value || !*value) {
                set_error(error, error_size, "--output-dir wants a folder", nullptr);
                return BATCH_USAGE;
            }
            options->output_dir = value;
            break;
        case OPTION_FORMAT: {
            int f = 0;
            while (f < FRAME_FORMAT_COUNT && strcasecmp(value, FORMAT_NAMES[f]) != 0)
                ++f;
            if (f == FRAME_FORMAT_COUNT) {
                set_error(error, error_size, "--format wants tga, bmp or png", value);
                return BATCH_USAGE;
            }
            options->formats |= FORMAT_BIT((FrameFormat)f);
            break;
        }
        case OPTION_VIDEO:
            if (!value || !*value) {
                set_error(error, error_size, "--video wants a file name", nullptr);
                return BATCH_USAGE;
            }
            options->video = value;
            break;
        case OPTION_FPS: {
            int fps = read_count(value);
            if (fps < 1 || fps > VIDEO_MAX_FPS) {
                set_error(error, error_size, "--fps wants a number from 1 to 240", value);
                return BATCH_USAGE;
            }
            options->fps = fps;
            fps_given = 1;
            break;
        }
        default:   // '?' or ':'
            option_error(code, optopt, words[optind - 1], error, error_size);
            return BATCH_USAGE;
        }
    }
    for (int i = optind; i < count; ++i) {
        if (options->project) {
            set_error(error, error_size, "only one project file, not another", words[i]);
            return BATCH_USAGE;
        }
        options->project = words[i];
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

int default_job_count()
{
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    int n = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 0;
    if (n < 1)
        n = (int)sysconf(_SC_NPROCESSORS_ONLN);
    return std::clamp(n, 1, BATCH_MAX_JOBS);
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

// Progress of the whole run, drawn by the process that waits for the frames, on standard error
// (standard output is left to the frames' users: nothing else goes there).
struct Progress {
    int total;                                        // frames in the run
    int done;                                         // frames finished so far
    int bar;                                          // 1 = redraw a bar on the terminal
    int quiet;                                        // 1 = no progress lines at all
    std::chrono::steady_clock::time_point start;      // when rendering began
};

static void progress_start(Progress* p, int total, int quiet)
{
    p->total = total;
    p->done = 0;
    p->quiet = quiet;
    p->bar = !quiet && isatty(STDERR_FILENO);
    p->start = std::chrono::steady_clock::now();
    batch.bar_active = p->bar;
}

static void progress_frame(Progress* p, int frame)
{
    p->done += 1;
    frames_written_count = p->done;
    if (p->quiet)
        return;
    double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - p->start).count();
    char line[160];
    format_progress(line, sizeof line, p->done, p->total, elapsed, p->bar);
    if (p->bar)
        fprintf(stderr, "\r\033[K%s", line);
    else
        fprintf(stderr, "frame %03d written: %s\n", frame, line);
    fflush(stderr);
}

static void progress_end(Progress* p)
{
    if (p->bar) {
        fprintf(stderr, "\n");
        fflush(stderr);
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

// A worker walks the frames of the pieces other workers took before its own, to reach its piece's
// start: their problems are told by the worker whose piece owns them, so this one keeps quiet.
static bool owned_by_another_piece()
{
    return batch.current_frame >= 0 && batch.current_frame < batch.speaks_from;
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
        if (owned_by_another_piece() || batch.data_reports++ > 0 ||
            (worker_run && worker_run->data_said.exchange(1)))
            return answer;   // the run stops at the first; more of the same say nothing new
        fprintf(stderr, "%snovanim-render: frame %03d: %s is damaged: %s this frame needs cannot "
                        "be read from it; stopped\n", clear_line, batch.current_frame, file,
                file == map_file_name ? "a planet or ring map" : "the star field");
        return answer;
    }
    int information = is_information(kind, first) || starts_with(first, "Load project");
    if (!information)
        batch.error_boxes += (kind == BOX_ERROR || kind == BOX_YES_NO) ? 1 : 0;
    if ((information && !batch.verbose) || owned_by_another_piece())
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
    fprintf(stderr, "%snovanim-render: %s%s\n", batch.bar_active ? "\r\033[K" : "", where,
            text.c_str());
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

// Brings this process's state to where a run from its first frame has it before `frame`: every
// frame not drawn yet is walked (walk_frame), so that the frame comes out as in one DOALL whatever
// frames this process drew or skipped before.  0, or BATCH_FAILED with a message (a frame on the
// way cannot be gone through, as the DOALL would have stopped there).
static int bring_state_to(int frame)
{
    while (batch.next_state < frame) {
        if (stop_signal)
            return BATCH_FAILED;   // the caller stops the run for the signal
        const int f = batch.next_state;
        batch.current_frame = f;
        I(I_THIS_FRAME) = f;
        batch.error_boxes = 0;
        batch.data_reports = 0;
        const int result = walk_frame();
        if (result == ABORT_CODE || batch.error_boxes) {
            // A damaged data file has said its own line that stops the run.
            if (!owned_by_another_piece()) {
                if (result == ABORT_CODE)
                    fprintf(stderr, "novanim-render: frame %03d (gone through for frame %03d): "
                                    "stopped, a picture it needs is missing or unreadable\n", f,
                            frame);
                else if (batch.error_boxes > batch.data_reports)
                    fprintf(stderr, "novanim-render: frame %03d (gone through for frame %03d): "
                                    "stopped after the message above\n", f, frame);
            }
            return BATCH_FAILED;
        }
        batch.next_state = f + 1;
    }
    return 0;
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
static void say_write_failed(int frame, const char* file, int result)
{
    fprintf(stderr, "%snovanim-render: frame %03d: cannot write %s (%s)\n",
            batch.bar_active ? "\r\033[K" : "", frame, file,
            result == -1 && errno ? strerror(errno) : "incomplete file");
}

static bool write_failed(const char* file, int result)
{
    say_write_failed(batch.current_frame, file, result);
    return false;
}

// Who hears of a frame whose files are all in place: the progress of the process that renders
// the run alone (or of the parent, for the frame it draws itself), or the pipe of a worker.
static Progress* written_progress = nullptr;
static int written_pipe = -1;

// Tells that `frame` is whole on the disk; false when a worker's parent cannot be told.
static bool tell_frame_written(int frame)
{
    if (written_pipe >= 0)
        return write(written_pipe, &frame, sizeof frame) == (ssize_t)sizeof frame;
    if (written_progress)
        progress_frame(written_progress, frame);
    return true;
}

// While the frames' files are flushed behind (whole_file.h), the frame drawn last is put in place
// while the next is drawn; it is waited for before the next frame's files are written and when
// the process's frames end, and told of then.  0, or BATCH_FAILED once its line is said.
static int complete_frame_behind()
{
    if (batch.frame_behind < 0)
        return 0;
    const int frame = batch.frame_behind;
    batch.frame_behind = -1;
    std::string failed;
    if (finish_flush_behind(&failed) != 0) {
        say_write_failed(frame, failed.c_str(), -1);
        return BATCH_FAILED;
    }
    return tell_frame_written(frame) ? 0 : BATCH_FAILED;
}

// Renders one frame exactly as DOALL does and writes its files.  0 or BATCH_FAILED.
static int render_one(int frame, const char* output_dir)
{
    if (bring_state_to(frame) != 0)
        return BATCH_FAILED;
    batch.current_frame = frame;
    I(I_THIS_FRAME) = frame;

    // The two steps of DOALL's frame, with the messages of the drawing looked at in between: the
    // files go to the output folder, and the first that cannot be written stops the run.
    batch.error_boxes = 0;
    batch.data_reports = 0;
    int result = render_frame(RENDER_TO_IMAGE);
    batch.next_state = frame + 1;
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
    if (complete_frame_behind() != 0)
        return BATCH_FAILED;
    errno = 0;   // a failed write's reason, when the system gave one
    if (write_frame_files(output_dir, write_failed) != 0)
        return BATCH_FAILED;
    batch.current_frame = -1;
    if (flushing_behind()) {
        batch.frame_behind = frame;
        return 0;
    }
    return tell_frame_written(frame) ? 0 : BATCH_FAILED;
}

// The folder the frames go to: made when --output-dir names a missing one, and shown as a full
// name in messages.  It must take new files; tried with a real file, so that read-only mounts and
// full quotas are found before the first frame is drawn.  0, or BATCH_FAILED with a message.
static int check_output_folder(const char* output_dir, std::string* folder)
{
    if (output_dir) {
        std::error_code ec;
        std::filesystem::create_directories(output_dir, ec);
        *folder = output_dir;
    } else {
        std::string probe = resolve_path(frame_file_path("X", nullptr).c_str());
        size_t slash = probe.rfind('/');
        *folder = slash == std::string::npos ? "." : probe.substr(0, slash == 0 ? 1 : slash);
    }
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(*folder, ec);
    if (!ec)
        *folder = full.lexically_normal().string();
    while (folder->size() > 1 && folder->back() == '/')
        folder->pop_back();
    std::string probe = temporary_name_for(*folder + "/probe");
    int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        fprintf(stderr, "novanim-render: cannot write into output folder %s: %s\n",
                folder->c_str(), strerror(errno));
        return BATCH_FAILED;
    }
    close(fd);
    unlink(probe.c_str());
    return 0;
}

// A frame is there when every file the project writes for it is a plain file under its final
// name; a file under a final name is whole, since frames are renamed into place once complete.
static bool frame_files_exist(int frame, const char* output_dir)
{
    char stem[6];
    frame_name_stem(stem);
    const struct { int format; const char* extension; } outputs[] = {
        {FORMAT_BMP, "bmp"}, {FORMAT_TGA, "tga"}, {FORMAT_PNG, "png"},
    };
    bool any = false;
    for (const auto& out : outputs) {
        if (!(batch_formats() & FORMAT_BIT((FrameFormat)out.format)))
            continue;
        char name[64];
        snprintf(name, sizeof name, "%s%03d.%s", stem, frame, out.extension);
        struct stat st;
        std::string file = resolve_path(frame_file_path(name, output_dir).c_str());
        if (lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            return false;
        any = true;
    }
    return any;
}

// ---------------------------------------------------------------------------------------------
// Stopping: SIGINT and SIGTERM

// Appends the decimal digits of n (>= 0) to out at *at; the signal handler's number formatting.
static void append_number(char* out, int size, int* at, long n)
{
    char digits[24];
    int count = 0;
    do {
        digits[count++] = (char)('0' + n % 10);
        n /= 10;
    } while (n > 0 && count < (int)sizeof digits);
    while (count > 0 && *at < size - 1)
        out[(*at)++] = digits[--count];
}

static void append_text(char* out, int size, int* at, const char* text)
{
    while (*text && *at < size - 1)
        out[(*at)++] = *text++;
}

// "novanim-render: stopped by SIGINT: 12 of 30 frames written", with only write(2).
static void write_stop_line(int sig)
{
    char line[160];
    int at = 0;
    if (stop_clears_bar)
        append_text(line, sizeof line, &at, "\r\033[K");
    append_text(line, sizeof line, &at, "novanim-render: stopped by ");
    append_text(line, sizeof line, &at, sig == SIGINT ? "SIGINT" : "SIGTERM");
    append_text(line, sizeof line, &at, ": ");
    append_number(line, sizeof line, &at, frames_written_count);
    append_text(line, sizeof line, &at, " of ");
    append_number(line, sizeof line, &at, frames_in_run);
    append_text(line, sizeof line, &at, " frames written\n");
    ssize_t w = write(STDERR_FILENO, line, at);
    (void)w;
}

static void on_stop_signal(int sig)
{
    stop_signal = sig;
    if (signal_role == ROLE_PARENT)
        return;
    remove_file_in_progress();
    if (signal_role == ROLE_SINGLE)
        write_stop_line(sig);
    _exit(128 + sig);
}

// The handlers of the two stop signals for the time of a run; restored by the destructor.
struct StopHandlers {
    struct sigaction old_int, old_term;   // the handlers before the run
    StopHandlers(SignalRole role)
    {
        stop_signal = 0;
        signal_role = role;
        struct sigaction sa = {};
        sa.sa_handler = on_stop_signal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = 0;   // no SA_RESTART: a wait for workers is interrupted
        sigaction(SIGINT, &sa, &old_int);
        sigaction(SIGTERM, &sa, &old_term);
    }
    ~StopHandlers()
    {
        sigaction(SIGINT, &old_int, nullptr);
        sigaction(SIGTERM, &old_term, nullptr);
        signal_role = ROLE_SINGLE;
    }
};

// ---------------------------------------------------------------------------------------------
// Workers


int frames_to_take(int remaining, int jobs)
{
    if (remaining <= 0)
        return 0;
    const int share = remaining / (2 * (jobs > 1 ? jobs : 1));
    return share > 1 ? share : 1;
}

// Takes the next piece of the run for this worker: frames[*begin..*end), frames_to_take of what
// no worker has taken yet.  Pieces are taken in the order of the run, so a worker's next piece
// always lies after its last one and its state only ever walks forward.  false when none is left.
static bool take_piece(SharedRun* shared, int* begin, int* end)
{
    int next = shared->next_piece.load();
    int take;
    do {
        take = frames_to_take(shared->count - next, shared->jobs);
        if (take == 0)
            return false;
    } while (!shared->next_piece.compare_exchange_weak(next, next + take));
    *begin = next;
    *end = next + take;
    return true;
}

// The first frame whose messages the piece starting at frames[begin] says: the frames after the
// piece before it, so that frames --skip-existing leaves out between the two belong to this one.
static int first_owned_frame(const SharedRun* shared, int begin)
{
    return begin == 0 ? shared->frames[0] : shared->frames[begin - 1] + 1;
}

// One worker process, forked with the state the run has after its first frame (the parent
// rendered it).  It takes pieces one after the other until none is left, walking from where its
// last piece ended over the frames other workers render (render_one's bring_state_to) and
// rendering its own, telling the parent of each finished frame through the pipe.  The problems of
// a frame are said by the worker whose piece owns it; a walk that fails on a frame another piece
// owns ends this worker quietly, and that piece's worker meets the same problem there, says it
// and stops the run.  It stops as well when a worker failed, a stop signal came or it cannot tell
// the parent (the parent is gone).  Its messages share the terminal with the parent's progress
// bar, so they clear the bar's line first (bar_active is inherited).  Its frames are drawn in
// this one thread: the workers already fill the cores.
[[noreturn]] static void run_worker(SharedRun* shared, const char* output_dir, int pipe_fd)
{
    worker_run = shared;
    set_row_threads(1);
    written_pipe = pipe_fd;
    begin_flush_behind(true);
    int status = 0;
    int begin = 0, end = 0;
    while (status == 0 && !shared->failed.load() && !stop_signal && take_piece(shared, &begin, &end)) {
        batch.speaks_from = first_owned_frame(shared, begin);
        for (int index = begin; index < end && !shared->failed.load() && !stop_signal; ++index) {
            int frame = shared->frames[index];
            if (render_one(frame, output_dir) != 0) {
                status = BATCH_FAILED;
                if (!owned_by_another_piece()) {
                    shared->failed.store(1);
                    break;
                }
                int lowest = shared->quiet_failure.load();
                while ((lowest < 0 || batch.current_frame < lowest) &&
                       !shared->quiet_failure.compare_exchange_weak(lowest, batch.current_frame)) {
                }
                break;
            }
        }
    }
    // The last frame drawn goes into place and is told of, whatever ended the loop.
    if (complete_frame_behind() != 0 && status == 0) {
        status = BATCH_FAILED;
        shared->failed.store(1);
    }
    end_flush_behind();
    close(pipe_fd);
    fflush(stdout);
    fflush(stderr);
    _exit(status);
}

// Starts a worker of the run.  It ends with its parent (the kernel sends it SIGTERM when the
// parent dies), and takes the stop signals as a worker.  Its pid, or -1.
static pid_t start_worker(SharedRun* shared, const char* output_dir, int fds[2])
{
    pid_t parent = getpid();
    fflush(stdout);
    fflush(stderr);
    pid_t pid = fork();
    if (pid != 0)
        return pid;
    signal_role = ROLE_WORKER;
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent)   // the parent died before the line above
        _exit(BATCH_FAILED);
    signal(SIGPIPE, SIG_IGN);   // a write to a parent that is gone fails instead
    close(fds[0]);
    run_worker(shared, output_dir, fds[1]);
}

// The workers of one run, as the parent keeps them.
struct WorkerTable {
    pid_t pids[BATCH_MAX_JOBS];   // running workers; a slot of an ended one is reused
    int running;                  // how many of pids[0..running) run
    int failed;                   // 1 once one ended other than with status 0
};

// Reaps the workers that have ended (all of them, waiting, when `wait_all`).
static void reap_workers(WorkerTable* t, bool wait_all)
{
    for (int i = 0; i < t->running;) {
        int status = 0;
        pid_t r;
        while ((r = waitpid(t->pids[i], &status, wait_all ? 0 : WNOHANG)) < 0 && errno == EINTR) {
        }
        if (r == 0) {
            ++i;
            continue;
        }
        if (r > 0 && !stop_signal) {
            if (WIFSIGNALED(status)) {
                fprintf(stderr, "novanim-render: a worker ended with signal %d\n", WTERMSIG(status));
                t->failed = 1;
            } else if (WEXITSTATUS(status) != 0) {
                t->failed = 1;
            }
        }
        t->pids[i] = t->pids[--t->running];
    }
}

// Shows the frames the workers have reported, waiting up to `wait_ms` for the first one.
static void take_reports(int fd, Progress* p, int wait_ms)
{
    struct pollfd wait_for = {fd, POLLIN, 0};
    if (poll(&wait_for, 1, wait_ms) <= 0)
        return;
    int frame;
    while (read(fd, &frame, sizeof frame) == (ssize_t)sizeof frame)
        progress_frame(p, frame);
}

// Renders the frames of the shared list in up to `jobs` workers.  This process renders the run's
// first frame itself, as a single run does, and forks the workers after it, all at once, so that
// every worker starts with the very state a single run has there; the workers take the rest of
// the run between them piece by piece (take_piece) while this process shows the progress they
// report.  A piece is frames_to_take of what is left: the pieces shrink as the run goes, so that
// the workers finish together.  0, BATCH_FAILED, or 128 + the stop signal.
static int render_in_workers(SharedRun* shared, int jobs, const char* output_dir, Progress* p)
{
    int fds[2];
    if (pipe(fds) != 0) {
        fprintf(stderr, "novanim-render: cannot set up workers: %s\n", strerror(errno));
        return BATCH_FAILED;
    }
    fcntl(fds[0], F_SETFL, O_NONBLOCK);   // reports are taken as they come, between forks
    worker_run = shared;                  // the first frame shares the one damaged-data line
    WorkerTable workers = {{}, 0, 0};

    // The first frame is drawn here on every core, with a stop signal taken as one process takes
    // it, before any worker exists: what the frame reads and keeps (its pictures, the star
    // catalogue, map entries, the cells of still objects) is then shared by all the workers, copy
    // on write, instead of being made again in each of them.
    signal_role = ROLE_SINGLE;
    written_progress = p;   // written whole before the forks: no thread flushes behind here
    int result = render_one(shared->frames[0], output_dir);
    signal_role = ROLE_PARENT;
    if (result == 0)
        shared->next_piece.store(1);
    jobs = std::min(jobs, shared->count - 1);
    shared->jobs = jobs;
    while (result == 0 && workers.running < jobs && !stop_signal && !shared->failed.load()) {
        pid_t pid = start_worker(shared, output_dir, fds);
        if (pid < 0) {
            fprintf(stderr, "novanim-render: cannot start a worker: %s\n", strerror(errno));
            shared->failed.store(1);   // the workers already started stop after their frame
            result = BATCH_FAILED;
            break;
        }
        workers.pids[workers.running++] = pid;
        take_reports(fds[0], p, 0);
    }
    close(fds[1]);
    while (workers.running > 0 && !stop_signal) {
        take_reports(fds[0], p, 50);
        reap_workers(&workers, false);
    }
    if (stop_signal)
        for (int i = 0; i < workers.running; ++i)
            kill(workers.pids[i], SIGTERM);
    reap_workers(&workers, true);
    // Frames finished before the last worker ended.
    int frame;
    while (read(fds[0], &frame, sizeof frame) == (ssize_t)sizeof frame)
        progress_frame(p, frame);
    close(fds[0]);
    worker_run = nullptr;
    if (stop_signal)
        return 128 + stop_signal;
    if (workers.failed || shared->failed.load())
        result = BATCH_FAILED;
    // A frame a worker walked for a later piece failed there, and yet the worker of its own piece
    // did not stop at it (its picture came back meanwhile, say): said here, as nobody else did.
    if (result != 0 && !shared->failed.load() && shared->quiet_failure.load() >= 0)
        fprintf(stderr, "novanim-render: frame %03d: stopped, it could not be gone through\n",
                shared->quiet_failure.load());
    if (result == 0 && p->done != shared->count) {
        fprintf(stderr, "novanim-render: only %d of %d frames were rendered\n", p->done,
                shared->count);
        result = BATCH_FAILED;
    }
    return result;
}

// ---------------------------------------------------------------------------------------------
// The run

int batch_render(int first, int last, int jobs, const char* output_dir, const BatchRunOptions* run)
{
    const BatchRunOptions plain = {0, 0};
    if (!run)
        run = &plain;
    if (first < 0 || last > BATCH_LAST_FRAME || first > last) {
        fprintf(stderr, "novanim-render: Frame Number Error! (frames %d to %d)\n", first, last);
        return BATCH_FAILED;
    }
    if (frame_stem_leaves_folder()) {
        fprintf(stderr, "novanim-render: PROJECT NAME \"%.5s\" would put the frame files in another "
                        "folder (no /, \\ or .. in it); choose the folder with OUTPUT PATH or "
                        "--output-dir\n", S(S_PROJECT_NAME));
        return BATCH_FAILED;
    }
    std::string folder;
    if (check_output_folder(output_dir, &folder) != 0)
        return BATCH_FAILED;
    remove_stale_temporaries(folder);
    if (batch_formats() == 0)
        fprintf(stderr, "novanim-render: SAVE AS TGA and SAVE AS BMP are both off: the frames "
                        "are rendered but no file is written\n");

    // A DOALL of the project starts from its START FRAME; a range that begins later gets the
    // frames that run would give, a range that begins earlier is a DOALL moved to its start.
    batch.next_state = first < I(I_START_FRAME) ? first : I(I_START_FRAME);

    void* mapping = mmap(nullptr, sizeof(SharedRun), PROT_READ | PROT_WRITE,
                         MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) {
        fprintf(stderr, "novanim-render: cannot set up the run: %s\n", strerror(errno));
        return BATCH_FAILED;
    }
    SharedRun* shared = new (mapping) SharedRun;
    shared->failed.store(0);
    shared->data_said.store(0);
    shared->next_piece.store(0);
    shared->quiet_failure.store(-1);
    shared->jobs = 1;
    shared->count = 0;
    int skipped = 0;
    for (int f = first; f <= last; ++f) {
        if (run->skip_existing && frame_files_exist(f, output_dir))
            ++skipped;
        else
            shared->frames[shared->count++] = f;
    }
    if (skipped && !run->quiet)
        fprintf(stderr, "novanim-render: %d of %d frames are there already; rendering the other "
                        "%d\n", skipped, last - first + 1, shared->count);

    if (jobs > shared->count)
        jobs = shared->count;
    Progress progress;
    progress_start(&progress, shared->count, run->quiet);
    frames_written_count = 0;
    frames_in_run = shared->count;
    stop_clears_bar = progress.bar;
    // Still objects are kept from the first frame a process draws: a run of several frames draws
    // them again and again (each worker its share).
    const bool kept_before = keep_cells_at_first_sight;
    keep_cells_at_first_sight = shared->count > 1;
    int result = 0;
    written_progress = &progress;
    written_pipe = -1;
    if (jobs <= 1) {
        StopHandlers handlers(ROLE_SINGLE);
        // Each frame's files go into place while the next frame is drawn.
        if (shared->count > 1)
            begin_flush_behind(true);
        for (int i = 0; i < shared->count && result == 0; ++i)
            result = render_one(shared->frames[i], output_dir);
        if (complete_frame_behind() != 0 && result == 0)
            result = BATCH_FAILED;
        end_flush_behind();
    } else {
        StopHandlers handlers(ROLE_PARENT);
        result = render_in_workers(shared, jobs, output_dir, &progress);
        if (result > 128) {
            // Whatever a worker could not remove itself (it was killed outright, say).
            remove_stale_temporaries(folder);
            write_stop_line(result - 128);
        }
    }
    progress_end(&progress);
    written_progress = nullptr;
    keep_cells_at_first_sight = kept_before;
    stop_clears_bar = 0;
    batch.current_frame = -1;
    shared->~SharedRun();
    munmap(mapping, sizeof(SharedRun));
    return result;
}

int batch_main(int argc, char** argv)
{
    BatchOptions options;
    char error[256];
    if (parse_batch_args(argc - 1, argv + 1, &options, error, sizeof error) != 0) {
        fprintf(stderr, "novanim-render: %s\nTry 'novanim-render --help' for more information.\n",
                error);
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
    if (options.first_frame >= 0 && I(I_START_FRAME) <= I(I_END_FRAME) &&
        (first < I(I_START_FRAME) || last > I(I_END_FRAME)))
        fprintf(stderr, "novanim-render: warning: frames %d-%d reach outside the project's frames "
                        "%d-%d (START FRAME to END FRAME); rendering them as asked\n", first, last,
                (int)I(I_START_FRAME), (int)I(I_END_FRAME));
    int jobs = options.jobs > 0 ? options.jobs : default_job_count();
    BatchRunOptions run = {options.skip_existing, options.quiet};
    int result = batch_render(first, last, jobs, options.output_dir ? output_dir.c_str() : nullptr,
                              &run);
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
