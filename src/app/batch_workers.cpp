// batch_workers.cpp -- the worker pool: the run's frames shared among forked worker processes,
// piece by piece, each worker telling the parent of its finished frames through a pipe.
//
// The parent renders the run's first frame and forks every worker after it, so that each starts
// with the state one DOALL has there; a worker then takes pieces in the run's order, walking over
// the frames others render.  Pieces shrink towards the end so that the workers finish together.
#include "app/batch_run.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/row_threads.h"
#include "platform/whole_file.h"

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
[[noreturn]] static void run_worker(SharedRun* shared, const char* output_dir, int pipe_fd, int slot)
{
    batch.worker_run = shared;
    batch.worker_in_flight = shared->in_flight[slot];
    set_row_threads(1);
    batch.written_pipe = pipe_fd;
    begin_flush_behind(true);
    int status = 0;
    int begin = 0, end = 0;
    while (status == 0 && !shared->failed.load() && !batch_stop.signal && take_piece(shared, &begin, &end)) {
        batch.speaks_from = first_owned_frame(shared, begin);
        for (int index = begin; index < end && !shared->failed.load() && !batch_stop.signal; ++index) {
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
static pid_t start_worker(SharedRun* shared, const char* output_dir, int fds[2], int slot)
{
    pid_t parent = getpid();
    fflush(stdout);
    fflush(stderr);
    pid_t pid = fork();
    if (pid != 0)
        return pid;
    batch_stop.role = ROLE_WORKER;
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent)   // the parent died before the line above
        _exit(BATCH_FAILED);
    signal(SIGPIPE, SIG_IGN);   // a write to a parent that is gone fails instead
    close(fds[0]);
    run_worker(shared, output_dir, fds[1], slot);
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
        if (r > 0 && !batch_stop.signal) {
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

// Shows the frames the workers have reported, waiting up to `wait_ms` for the first one; each is
// marked in `told`.
static void take_reports(int fd, Progress* p, int wait_ms, std::vector<char>& told)
{
    struct pollfd wait_for = {fd, POLLIN, 0};
    if (poll(&wait_for, 1, wait_ms) <= 0)
        return;
    int frame;
    while (read(fd, &frame, sizeof frame) == static_cast<ssize_t>(sizeof frame)) {
        progress_frame(p, frame);
        if (frame >= 0 && frame <= BATCH_LAST_FRAME)
            told[static_cast<size_t>(frame)] = 1;
    }
}

// Renders the frames of the shared list in up to `jobs` workers.  This process renders the run's
// first frame itself, as a single run does, and forks the workers after it, all at once, so that
// every worker starts with the very state a single run has there; the workers take the rest of
// the run between them piece by piece (take_piece) while this process shows the progress they
// report.  A piece is frames_to_take of what is left: the pieces shrink as the run goes, so that
// the workers finish together.  0, BATCH_FAILED, or 128 + the stop signal.
int render_in_workers(SharedRun* shared, int jobs, const char* output_dir, Progress* p)
{
    int fds[2];
    if (pipe(fds) != 0) {
        fprintf(stderr, "novanim-render: cannot set up workers: %s\n", strerror(errno));
        return BATCH_FAILED;
    }
    fcntl(fds[0], F_SETFL, O_NONBLOCK);   // reports are taken as they come, between forks
    batch.worker_run = shared;                  // the first frame shares the one damaged-data line
    WorkerTable workers = {{}, 0, 0};
    std::vector<char> told(BATCH_LAST_FRAME + 1, 0);   // frames reported by the workers
    for (auto& places : shared->in_flight)
        for (auto& place : places)
            place.store(-1);

    // The first frame is drawn here on every core, with a stop signal taken as one process takes
    // it, before any worker exists: what the frame reads and keeps (its pictures, the star
    // catalogue, map entries, the cells of still objects) is then shared by all the workers, copy
    // on write, instead of being made again in each of them.
    batch_stop.role = ROLE_SINGLE;
    batch.written_progress = p;   // written whole before the forks: no thread flushes behind here
    int result = render_one(shared->frames[0], output_dir);
    batch_stop.role = ROLE_PARENT;
    if (result == 0)
        shared->next_piece.store(1);
    jobs = std::min(jobs, shared->count - 1);
    shared->jobs = jobs;
    while (result == 0 && workers.running < jobs && !batch_stop.signal && !shared->failed.load()) {
        pid_t pid = start_worker(shared, output_dir, fds, workers.running);
        if (pid < 0) {
            fprintf(stderr, "novanim-render: cannot start a worker: %s\n", strerror(errno));
            shared->failed.store(1);   // the workers already started stop after their frame
            result = BATCH_FAILED;
            break;
        }
        workers.pids[workers.running++] = pid;
        take_reports(fds[0], p, 0, told);
    }
    close(fds[1]);
    while (workers.running > 0 && !batch_stop.signal) {
        take_reports(fds[0], p, 50, told);
        reap_workers(&workers, false);
    }
    if (batch_stop.signal)
        for (int i = 0; i < workers.running; ++i)
            kill(workers.pids[i], SIGTERM);
    reap_workers(&workers, true);
    // Frames finished before the last worker ended.
    take_reports(fds[0], p, 0, told);
    close(fds[0]);
    batch.worker_run = nullptr;
    if (batch_stop.signal) {
        // The frames a stopped worker had put in place, every file of them, but not yet told of.
        for (int w = 0; w < jobs; ++w)
            for (auto& place : shared->in_flight[w]) {
                const int f = place.load();
                if (f >= 0 && f <= BATCH_LAST_FRAME && !told[static_cast<size_t>(f)] &&
                    frame_files_exist(f, output_dir)) {
                    told[static_cast<size_t>(f)] = 1;
                    p->done += 1;
                    batch_stop.frames_written = p->done;
                }
            }
        return 128 + batch_stop.signal;
    }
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
