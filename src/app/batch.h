// batch.h -- the batch renderer novanim-render: renders a project's frames with no display, in one
// process or spread over worker processes, writing the same files as DOALL in the program.
//
// The renderer starts the library without a display, rebuilds the state the program has after its
// start-up and a "Load project" answered yes, and then runs the frame loop of DOALL frame by frame
// through its two steps, render_frame with RENDER_TO_IMAGE only and write_frame_files.  Every message box becomes a line on standard
// error and an answer (message_box_hook), and the on-screen progress text is replaced by a
// progress bar on a terminal or plain lines otherwise.
//
// A frame depends on what the frames before it left behind (the parameter set, the draw
// distances, the map store, the colour conversion mode, the last picture and planet), so a
// process never starts a frame from the project as loaded: it walks every frame before it from
// the run's first (walk_frame, which draws no pixel and writes no file) and so reaches the very
// state one DOALL has there.  With workers, the parent renders the run's first frame and forks
// all the workers after it once, each inheriting that state whole; a worker then takes piece
// after piece of the rest of the run, in the run's order, walking forward over the frames the
// others render to the start of its next piece: every frame comes out the same whatever the
// number of workers, the range asked for or the frames skipped.
#pragma once

#include <cstdio>
#include <string>

constexpr int BATCH_OK = 0;
constexpr int BATCH_FAILED = 1;        // exit status: the project, a picture or an output file failed
constexpr int BATCH_USAGE = 2;         // exit status: the command line is wrong
constexpr int BATCH_MAX_JOBS = 256;    // most worker processes one run starts
constexpr int BATCH_LAST_FRAME = 999;  // frame numbers run 000 to 999 (three digits in file names)

// The frame file formats --format names, in the order a frame's files are written (DOALL's BMP
// then TGA, then PNG).
enum FrameFormat { FORMAT_BMP, FORMAT_TGA, FORMAT_PNG, FRAME_FORMAT_COUNT };
constexpr int FORMAT_BIT(FrameFormat f) { return 1 << f; }

// What the command line asks for; filled by parse_batch_args.
struct BatchOptions {
    const char* project;      // the project file as typed (NAME.CFG, any folder); null when missing
    int first_frame;          // first frame to render; -1 = the project's START FRAME
    int last_frame;           // last frame to render; -1 = the project's END FRAME
    int jobs;                 // worker processes, 1 = render in this process; 0 = one per processor
    const char* output_dir;   // folder for the frame files; null = where DOALL writes them
    int verbose;              // 1 = also show the start-up's informational messages
    int quiet;                // 1 = no progress lines (warnings and errors still shown)
    int skip_existing;        // 1 = render only the frames whose files are missing
    int show_help;            // --help given
    int show_version;         // --version given
    int formats;              // FORMAT_BIT of each --format; 0 = the project's SAVE AS toggles
    const char* video;        // --video file; null = no video
    int fps;                  // --fps, frames a second of the video
    int quality;              // --quality: 1 high, 0 spec, -1 = the project's HIGH QUALITY
    int antialias;            // --antialias K, 1 to 4; 0 = the project's ANTIALIAS
};

// Parses the arguments after the program name.  Returns 0, or BATCH_USAGE with a one-line reason
// in `error` (at most error_size bytes, NUL included).
int parse_batch_args(int argc, char** argv, BatchOptions* options, char* error, int error_size);

// The number of processors this process may run on (its affinity, which a cluster's task
// binding narrows, and its control group's CPU quota), 1 to BATCH_MAX_JOBS: the default of --jobs.
int default_job_count();

// Reads "A-B" or a single frame "A" into *first and *last.  0 on success, -1 when the text is no
// frame range, a number is outside 0..999, or A > B.
int parse_frame_range(const char* text, int* first, int* last);

// The progress line after `done` of `total` frames in `elapsed` seconds: a bar when `bar` is 1,
// else a plain line.  Writes at most size bytes (NUL included) into out.
void format_progress(char* out, int size, int done, int total, double elapsed, int bar);
// The run's closing line (without "novanim-render: " and the line feed): the frames written and
// those --skip-existing found there already, the time the frames took and their rate, and the
// video made (null for none).  Cut to `size` bytes with its NUL.
void format_summary(char* out, int size, int written, int skipped, double seconds, const char* video);

// The answer the batch renderer gives a message box of this kind (what a user who wants the run
// stopped at the first problem would press): no to a question (the renderer asks none of its own:
// it loads the project without asking), Escape to an error box, Enter otherwise.
int batch_box_answer(int kind);

// How many frames the next piece a worker takes holds when `remaining` frames of the run are not
// yet taken and `jobs` workers share them: a contiguous run of half a worker's fair share, at
// least 1 (0 when none remain), so that the pieces shrink towards the end and the workers finish
// together.
int frames_to_take(int remaining, int jobs);

// How many frames the piece of a run of `count` frames (the first drawn by the parent) that
// begins at index `next` holds, when `jobs` workers share the rest: frames_to_take of what is
// left, except in the first round (the first `jobs` pieces, from index 1), whose pieces are a
// quarter of that at most, so that the workers started last need not wait for their state.
int piece_frames(int count, int next, int jobs);

// The whole command: prints help or version, or starts up, loads the project and renders.
// Returns the exit status (BATCH_OK, BATCH_FAILED or BATCH_USAGE).
int batch_main(int argc, char** argv);

// Steps of batch_main, for tests.  The library must not be started yet for batch_start_up, or be
// started headless already (then it is reused).
int batch_start_up();                                   // 0, or BATCH_FAILED with a message
int batch_enter_project_folder(const char* path, std::string* file);  // chdir to its folder; its name
int batch_load_project(const char* path);               // chdir to its folder and load it; 0 or BATCH_FAILED
// How batch_render runs beyond its range, jobs and folder.
struct BatchRunOptions {
    int skip_existing;   // 1 = render only the frames whose files are missing
    int quiet;           // 1 = no progress lines
};
// Renders frames first..last in `jobs` processes.  0, BATCH_FAILED, or 128 + SIGINT/SIGTERM when
// one stopped it (the process renders in itself when jobs is 1, and then ends at such a signal).
int batch_render(int first, int last, int jobs, const char* output_dir,
                 const BatchRunOptions* run = nullptr);
// The formats the frames are written in: FORMAT_BIT mask; 0 takes the project's SAVE AS toggles.
// Sets the toggles the frame writers read, so it is called after the project is loaded.
void batch_set_formats(int formats);
// The formats batch_render writes now, as a FORMAT_BIT mask.
int batch_formats();
