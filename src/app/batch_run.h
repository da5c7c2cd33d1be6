// batch_run.h -- what the files of the batch renderer share among themselves (batch.h is what the
// rest of the program and the tests see).
//
// The renderer is split by job: the command line (batch_args.cpp), the start-up and project load
// (batch_startup.cpp), the message policy that turns the program's boxes into lines and answers
// (batch_messages.cpp), progress (batch_progress.cpp), the stop signals (batch_stop.cpp), one
// frame as DOALL draws it (batch_frames.cpp), the worker pool (batch_workers.cpp) and the run
// that ties them together (batch_run.cpp).  What one run of this process knows is one record,
// `batch`; what the stop-signal handler may touch is another, `batch_stop`, of sig_atomic_t
// fields only; what the workers of a run share lives in one shared mapping (SharedRun).
#pragma once

#include <allegro.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <string>

#include "app/batch.h"

// The batch renderer has no screen; its start-up runs as the program's does in its largest
// screen mode.  Frames are drawn at the project's own WIDTH x HEIGHT, up to FRAME_SIDE_MAX.
constexpr int BATCH_SCREEN_WIDTH = 1024;

struct SharedRun;
struct Progress;

// The state of one run; one instance, in this process (each worker has its own copy after fork).
struct BatchState {
    int verbose = 0;             // 1 = show the informational start-up messages; from --verbose
    int bar_active = 0;          // 1 while a progress bar is being drawn on the terminal
    int current_frame = -1;      // frame being rendered, -1 outside the frame loop; set by render_one
    int error_boxes = 0;         // error and yes/no boxes shown since the counter was last cleared
    int data_reports = 0;        // of those, damaged data files a frame needs (each said in one line)
    int started = 0;             // 1 once batch_start_up has run
    int next_state = 0;          // the frame this process's state is ready for (all before it walked)
    int speaks_from = -1;        // worker: first frame whose messages it says (its piece's own), -1 = all
    int frame_behind = -1;       // frame whose files are still being flushed into place, -1 = none
    BITMAP* startup_target = nullptr;   // throwaway draw target of the start-up only, then released
    SharedRun* worker_run = nullptr;    // a worker's run (the parent's too while it walks to its start)
    // Who hears of a frame whose files are all in place: the progress of the process that renders
    // the run alone (or of the parent, for the frame it draws itself), or the pipe of a worker.
    Progress* written_progress = nullptr;
    int written_pipe = -1;
    // A worker's two in-flight places in the shared mapping, which the parent reads after a stop.
    std::atomic<int>* worker_in_flight = nullptr;
    // What the last batch_render did, for the closing line.
    int frames_written = 0;      // frames whose files were all put in place
    int frames_skipped = 0;      // frames --skip-existing found there already
    int states_handed = 0;       // pieces whose worker was handed their state instead of walking
    double render_seconds = 0;   // from the first frame's start to the last frame's files in place
};
extern BatchState batch;

// What the workers of one run share (an anonymous shared mapping made before the fork).
struct SharedRun {
    std::atomic<int> failed;                 // 1 once a worker has failed and said why; the others stop
    std::atomic<int> data_said;              // 1 once a worker has named the damaged data file that stops the run
    std::atomic<int> next_piece;             // index in frames of the first frame no worker has taken yet
    std::atomic<int> quiet_failure;          // lowest frame a worker could not go through for a later piece, -1 = none
    std::atomic<int> in_flight[BATCH_MAX_JOBS][2];   // each worker's frames not yet told of, -1 = none
    int jobs;                                // workers sharing the frames (sets the size of a piece)
    int count;                               // frames in the run
    int frames[BATCH_LAST_FRAME + 1];        // the frames to render, in order
};
static_assert(std::atomic<int>::is_always_lock_free, "frame counter must work across processes");

// ---- the command line (batch_args.cpp)
const char* batch_usage_text();

// ---- progress (batch_progress.cpp)
// Progress of the whole run, drawn by the process that waits for the frames, on standard error
// (standard output is left to the frames' users: nothing else goes there).
struct Progress {
    int total;                                        // frames in the run
    int done;                                         // frames finished so far
    int bar;                                          // 1 = redraw a bar on the terminal
    int quiet;                                        // 1 = no progress lines at all
    std::chrono::steady_clock::time_point start;      // when rendering began
};
void progress_start(Progress* p, int total, int quiet);
void progress_frame(Progress* p, int frame);
void progress_end(Progress* p);

// ---- the message policy (batch_messages.cpp)
int batch_message_box(int kind, int n, const char* const* lines);
void batch_frame_progress(int);
// One message line, "novanim-render: [frame NNN: ]text", clearing a progress bar first.
void batch_say(const std::string& text);
// A worker walks the frames of the pieces other workers took before its own, to reach its piece's
// start: their problems are told by the worker whose piece owns them, so this one keeps quiet.
bool owned_by_another_piece();
// A frame file that could not be written: one line, and the run stops there.
void say_write_failed(int frame, const char* file, int result);
bool write_failed(const char* file, int result);   // the frame writers' hook: says it, false

// ---- stopping: SIGINT and SIGTERM (batch_stop.cpp)
// Who handles a stop signal in this process.
enum SignalRole : int {
    ROLE_SINGLE,   // the one process renders: remove the file being written, say so, end
    ROLE_PARENT,   // the parent of workers: note the signal; the frame loop stops the workers
    ROLE_WORKER,   // a worker: remove the file being written, end (the parent speaks)
};
// What the signal handler reads and writes: only these.
struct StopState {
    volatile sig_atomic_t role = ROLE_SINGLE;   // this process's SignalRole
    volatile sig_atomic_t signal = 0;           // the stop signal once one has come
    volatile sig_atomic_t frames_written = 0;   // frames of this run written so far
    volatile sig_atomic_t frames_in_run = 0;    // frames this run renders
    volatile sig_atomic_t clears_bar = 0;       // 1 while a bar is on the terminal
    volatile sig_atomic_t making_video = 0;     // 1 while the video is tried or made
    // The frames whose files are being written or put in place and are not counted yet (-1 =
    // none): a stop counts those whose every file is then under its final name.
    volatile sig_atomic_t in_flight[2] = {-1, -1};
    // The frame files' full names up to the frame number, and the formats the run writes: what
    // the handler looks for.
    char frame_prefix[4096] = {};
    volatile sig_atomic_t formats = 0;
};
extern StopState batch_stop;
// "novanim-render: stopped by SIGINT: 12 of 30 frames written", with only write(2).
void write_stop_line(int sig);
// The in-flight frames whose every file is under its final name, with only lstat(2): the count
// of the stop line adds them once the files being written are removed.
int whole_frames_in_flight();
// A frame's files begin to be written: it takes an in-flight place.  It is counted (told of):
// the progress `p` (when not null) takes it and its place is freed, as one step for the handler.
void frame_in_flight(int frame);
void frame_counted(int frame, Progress* p);
// The handlers of the stop signals (SIGINT, SIGTERM, SIGHUP) for the time of a run; restored by
// the destructor.
struct StopHandlers {
    struct sigaction old_int, old_term, old_hup;   // the handlers before the run
    explicit StopHandlers(SignalRole role);
    ~StopHandlers();
};

// ---- one frame (batch_frames.cpp)
// Brings this process's state to where a run from its first frame has it before `frame`: every
// frame not drawn yet is walked (walk_frame), so that the frame comes out as in one DOALL whatever
// frames this process drew or skipped before.  0, or BATCH_FAILED with a message (a frame on the
// way cannot be gone through, as the DOALL would have stopped there; none for a frame another
// piece owns, owned_by_another_piece).
int bring_state_to(int frame);
// Renders one frame exactly as DOALL does and writes its files.  0 or BATCH_FAILED.
int render_one(int frame, const char* output_dir);
// Waits for the frame whose files are flushed behind and tells of it.  0, or BATCH_FAILED.
int complete_frame_behind();
// The folder the frames go to, checked to take new files.  0, or BATCH_FAILED with a message.
int check_output_folder(const char* output_dir, std::string* folder);
// Whether every file the project writes for `frame` is there under its final name, whole: of the
// length and with the header the project's frame size gives (frame_file_whole).
bool frame_files_exist(int frame, const char* output_dir);
bool frame_file_whole(const std::string& file, FrameFormat format, int w, int h);

// ---- the worker pool (batch_workers.cpp)
// Renders the frames of the shared list in up to `jobs` workers.  0, BATCH_FAILED, or 128 + the
// stop signal.
int render_in_workers(SharedRun* shared, int jobs, const char* output_dir, Progress* p);
