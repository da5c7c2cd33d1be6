// batch_workers.cpp -- the worker pool: the run's frames shared among forked worker processes,
// piece by piece, each worker telling the parent of its finished frames through a pipe.
//
// The parent renders the run's first frame and forks every worker after it, so that each starts
// with the state one DOALL has there; a worker then takes pieces in the run's order.  A walker
// process goes through the run ahead of the workers and hands each piece the state before its
// first frame (a snapshot in shared memory), so that a worker does not walk over the frames others
// render; where no snapshot comes, it walks them itself.  Pieces shrink towards the end so that
// the workers finish together.
#include "app/batch_run.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "engine/carried_state.h"
#include "platform/frame_image.h"
#include "platform/row_threads.h"
#include "platform/whole_file.h"

constexpr int FIRST_ROUND_PARTS = 4;   // a first-round piece is this part of a later one

int frames_to_take(int remaining, int jobs)
{
    if (remaining <= 0)
        return 0;
    const int share = remaining / (2 * (jobs > 1 ? jobs : 1));
    return share > 1 ? share : 1;
}

int piece_frames(int count, int next, int jobs)
{
    const int take = frames_to_take(count - next, jobs);
    if (jobs < 2 || next < 1)
        return take;
    // The first round: a piece a worker, each a quarter of the pieces after it.  Each worker
    // starts a fork later than the one before, but the walker must have gone through every frame
    // before a piece's first one to hand it its state (a walked frame takes about a hundredth of
    // a drawn one here, several times that while the workers start beside it); with full-sized
    // first pieces the last workers of the round waited for it about as long again as their
    // forks took.  Small first pieces start within the frames the walker is through by then.
    const int first_round = std::max(1, frames_to_take(count - 1, jobs) / FIRST_ROUND_PARTS);
    if (next < 1 + jobs * first_round)
        return std::min(take, first_round);
    return take;
}

// Takes the next piece of the run for this worker: frames[*begin..*end), piece_frames of what
// no worker has taken yet.  Pieces are taken in the order of the run, so a worker's next piece
// always lies after its last one and its state only ever walks forward.  false when none is left.
static bool take_piece(SharedRun* shared, int* begin, int* end)
{
    int next = shared->next_piece.load();
    int take;
    do {
        take = piece_frames(shared->count, next, shared->jobs);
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

// Forks a process of the run: in the child, which ends with its parent (the kernel sends it
// SIGTERM when the parent dies) and takes the stop signals as a worker, 0 (it ends at once with
// `orphan_status` when the parent died before it could ask for that); in the parent the child's
// pid, or -1.
static pid_t fork_child(int orphan_status)
{
    const pid_t parent = getpid();
    fflush(stdout);
    fflush(stderr);
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    batch_stop.role = ROLE_WORKER;
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent)   // the parent died before the line above
        _exit(orphan_status);
    return 0;
}

// ---- the states handed to the pieces
//
// The pieces of a run are known before it starts (piece_frames gives each from where it begins),
// so one more process, the walker, forked beside the workers, walks the run once, in order, and
// before the first frame each piece owns leaves a snapshot of the state (carried_state.h) in a
// slot of a shared mapping.  The worker that takes the piece puts it back instead of walking over
// the frames of the pieces before its own.  A walked frame costs a small part of a drawn one, so
// the walker soon runs ahead of the workers, each of which starts a little later than the one
// before.  The slots are a ring: the walker fills a slot again only once the piece it held has
// been taken and is not being read, so it runs at most a ring's length of pieces ahead of the
// workers.  Anything that keeps a snapshot from coming (a frame the walk
// cannot go through, a picture too large for a slot, no mapping, no walker, a stop) leaves the
// worker walking as it did before: the frames it meets and the problems it says are the same.

constexpr size_t CARRY_SLOT_BYTES = size_t{8} << 20;   // a snapshot with a picture up to 2M pixels
constexpr int CARRY_SLOTS_A_WORKER = 2;                 // the ring's length, in pieces a worker

// What a slot holds, in one atomic: CARRY_EMPTY; CARRY_WRITING while the walker fills it; 2p once
// the snapshot of piece p is ready; 2p + 1 while a worker reads it.
constexpr int CARRY_EMPTY = -1;
constexpr int CARRY_WRITING = -2;

struct CarrySlot {
    std::atomic<int> state;
    int frame;      // the frame the snapshot is before (its piece's first owned frame)
    size_t bytes;   // of the packed snapshot
};

// The head of the shared mapping; the slots' bytes follow it, CARRY_SLOT_BYTES each.
struct CarryShare {
    std::atomic<int> next_piece;   // the piece whose snapshot the walker makes next
    std::atomic<int> walked_to;    // the frame the walker's state is ready for
    std::atomic<int> ended;        // 1 once the walker makes no more snapshots
    std::atomic<int> handed;       // snapshots the workers have put back
    int slots;                     // in the ring
    CarrySlot slot[CARRY_SLOTS_A_WORKER * BATCH_MAX_JOBS];
};

// The head, rounded up to whole pages of 4096 bytes so that the slots start on a page.
constexpr size_t CARRY_HEAD_BYTES = (sizeof(CarryShare) + 4095) & ~size_t{4095};

static size_t carry_share_bytes(int slots)
{
    return CARRY_HEAD_BYTES + static_cast<size_t>(slots) * CARRY_SLOT_BYTES;
}

static unsigned char* slot_bytes(CarryShare* share, int slot)
{
    return reinterpret_cast<unsigned char*>(share) + CARRY_HEAD_BYTES +
           static_cast<size_t>(slot) * CARRY_SLOT_BYTES;
}

// The snapshots of one run: the mapping, the pieces in order, and the walker.
struct CarryAhead {
    CarryShare* share = nullptr;     // null: no snapshots this run
    std::vector<int> piece_begin;    // index in frames of each piece's first frame
    pid_t walker = -1;               // the walker process, -1 = none (or reaped)
};

// The pieces take_piece will hand out, by the index in frames of each one's first frame.
static std::vector<int> plan_pieces(const SharedRun* shared)
{
    std::vector<int> begins;
    for (int next = 1, take; (take = piece_frames(shared->count, next, shared->jobs)) > 0; next += take)
        begins.push_back(next);
    return begins;
}

// No more snapshots: the workers that wait for one walk instead.
static void end_carrying(CarryAhead* ahead)
{
    if (ahead->share)
        ahead->share->ended.store(1);
}

// The walker's step: the next piece's snapshot, when its slot is free, made by walking the state
// to the piece's first owned frame.  True when one was handed out; false when there is nothing to
// do now (its slot still holds a piece no worker has taken) or the snapshots have ended.
static bool carry_ahead(CarryAhead* ahead, SharedRun* shared, FrameCarry* carry)
{
    CarryShare* share = ahead->share;
    if (share->ended.load())
        return false;
    const int piece = share->next_piece.load();
    if (piece >= static_cast<int>(ahead->piece_begin.size()) || shared->failed.load() ||
        batch_stop.signal) {
        end_carrying(ahead);
        return false;
    }
    CarrySlot& slot = share->slot[piece % share->slots];
    int held = slot.state.load();
    if (held != CARRY_EMPTY && (held < 0 || held % 2 != 0))
        return false;   // being read
    if (held >= 0 && shared->next_piece.load() <= ahead->piece_begin[static_cast<size_t>(held / 2)])
        return false;   // its piece is still to be taken
    const int frame = first_owned_frame(shared, ahead->piece_begin[static_cast<size_t>(piece)]);
    while (batch.next_state < frame) {
        if (bring_state_to(batch.next_state + 1) != 0) {
            end_carrying(ahead);   // the frame's own piece meets it and says it
            return false;
        }
        share->walked_to.store(batch.next_state);
    }
    if (!slot.state.compare_exchange_strong(held, CARRY_WRITING))
        return false;   // a worker began to read it meanwhile: tried again next time
    capture_frame_carry(*carry);
    const size_t bytes = pack_frame_carry(*carry, slot_bytes(share, piece % share->slots),
                                          CARRY_SLOT_BYTES);
    if (bytes == 0) {
        slot.state.store(CARRY_EMPTY);
        end_carrying(ahead);
        return false;
    }
    slot.frame = frame;
    slot.bytes = bytes;
    slot.state.store(2 * piece);
    share->next_piece.store(piece + 1);
    return true;
}

// The walker process: it says nothing (each frame's problems are said by the worker whose piece
// owns it, which meets them itself), writes no file, and ends once the snapshots have ended.  It
// ends with its parent, and a stop signal ends it as one ends a worker.
[[noreturn]] static void run_walker(CarryAhead* ahead, SharedRun* shared)
{
    set_row_threads(1);
    batch.speaks_from = INT_MAX;
    FrameCarry carry;
    while (!ahead->share->ended.load()) {
        if (!carry_ahead(ahead, shared, &carry)) {
            const struct timespec pause = {0, 50000};   // 50 us: about half a walked frame
            nanosleep(&pause, nullptr);
        }
    }
    fflush(stdout);
    fflush(stderr);
    _exit(0);
}

// Makes the mapping of the snapshots for the run's pieces, after the run's first frame and before
// the workers are forked; none when there is no later piece to hand out or it cannot be made (the
// workers walk).  The first piece starts where the parent's state is after the first frame, which
// every worker is forked with, so it is never handed out.
static void start_carrying(CarryAhead* ahead, SharedRun* shared)
{
    ahead->piece_begin = plan_pieces(shared);
    if (ahead->piece_begin.size() < 2 || shared->jobs < 2)
        return;
    const int slots = std::min(CARRY_SLOTS_A_WORKER * shared->jobs,
                               static_cast<int>(ahead->piece_begin.size()));
    void* mapping = mmap(nullptr, carry_share_bytes(slots), PROT_READ | PROT_WRITE,
                         MAP_SHARED | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapping == MAP_FAILED)
        return;
    CarryShare* share = new (mapping) CarryShare;
    share->next_piece.store(1);
    share->walked_to.store(batch.next_state);
    share->ended.store(0);
    share->handed.store(0);
    share->slots = slots;
    for (int i = 0; i < slots; ++i) {
        share->slot[i].state.store(CARRY_EMPTY);
        share->slot[i].frame = -1;
        share->slot[i].bytes = 0;
    }
    ahead->share = share;
}

// Starts the walker, from the state after the run's first frame; forked right after the first
// worker (which needs no snapshot for its first piece), so that it runs ahead of the others from
// the start.  Forked before the first frame, it would make the parent copy every page the frame
// writes (copy on write), which costs the frame more than the walker gains.  When it cannot be
// started the snapshots end: the workers walk.
static void start_walker(CarryAhead* ahead, SharedRun* shared, const int report_pipe[2])
{
    if (!ahead->share || ahead->walker > 0)
        return;
    const pid_t pid = fork_child(0);
    if (pid == 0) {
        // The workers' reports end when the last worker closes its end: this one is not held.
        close(report_pipe[0]);
        close(report_pipe[1]);
        run_walker(ahead, shared);
    }
    if (pid < 0)
        end_carrying(ahead);
    ahead->walker = pid;
}

// A walker that has ended is reaped; when it ended before saying the snapshots have ended (it
// was killed, say), they end here, so that no worker waits for one that will not come.
static void notice_walker_end(CarryAhead* ahead)
{
    if (ahead->walker <= 0)
        return;
    int status = 0;
    if (waitpid(ahead->walker, &status, WNOHANG) == ahead->walker) {
        ahead->walker = -1;
        end_carrying(ahead);
    }
}

// The walker stopped and reaped, the count of snapshots put back kept, and the mapping gone; once
// the workers have ended.
static void stop_carrying(CarryAhead* ahead)
{
    if (!ahead->share)
        return;
    end_carrying(ahead);
    if (ahead->walker > 0) {
        kill(ahead->walker, SIGTERM);
        int status = 0;
        while (waitpid(ahead->walker, &status, 0) < 0 && errno == EINTR) {
        }
        ahead->walker = -1;
    }
    batch.states_handed = ahead->share->handed.load();
    const int slots = ahead->share->slots;
    ahead->share->~CarryShare();
    munmap(ahead->share, carry_share_bytes(slots));
    ahead->share = nullptr;
}

// A worker's side: the piece starting at frames[begin] is brought to its first owned frame from
// the snapshot the walker hands it, when one comes; waits for it while the walker is at
// least as far as this worker's state (walking itself would take longer).  Otherwise nothing is
// done here and render_one walks.
static void take_handed_state(const CarryAhead* ahead, SharedRun* shared, int begin, FrameCarry* carry)
{
    CarryShare* share = ahead->share;
    const int frame = first_owned_frame(shared, begin);
    if (!share || batch.next_state >= frame)
        return;
    const auto found = std::lower_bound(ahead->piece_begin.begin(), ahead->piece_begin.end(), begin);
    if (found == ahead->piece_begin.end() || *found != begin)
        return;
    const int piece = static_cast<int>(found - ahead->piece_begin.begin());
    CarrySlot& slot = share->slot[piece % share->slots];
    for (;;) {
        const bool handed_out = share->next_piece.load() > piece;   // read before the slot
        int held = 2 * piece;
        if (slot.state.compare_exchange_strong(held, 2 * piece + 1)) {
            const bool taken = slot.frame == frame &&
                               unpack_frame_carry(slot_bytes(share, piece % share->slots), slot.bytes, *carry);
            slot.state.store(CARRY_EMPTY);
            if (taken) {
                restore_frame_carry(*carry);
                batch.next_state = frame;
                share->handed.fetch_add(1);
            }
            return;
        }
        if (handed_out || share->ended.load() || shared->failed.load() ||
            batch_stop.signal || share->walked_to.load() < batch.next_state)
            return;
        const struct timespec pause = {0, 20000};   // 20 us: a walked frame takes about 100
        nanosleep(&pause, nullptr);
    }
}

// One worker process, forked with the state the run has after its first frame (the parent
// rendered it).  It takes pieces one after the other until none is left, each from the state
// the walker hands it, or else walking from where its last piece ended over the frames other
// workers render (render_one's bring_state_to), and renders its own, telling the parent of each
// finished frame through the pipe.  The problems of a frame are said by the worker whose piece
// owns it; a walk that fails on a frame another piece owns ends this worker quietly, and that
// piece's worker meets the same problem there, says it and stops the run.  It stops as well when
// a worker failed, a stop signal came or it cannot tell the parent (the parent is gone).  Its
// messages share the terminal with the parent's progress bar, so they clear the bar's line first
// (bar_active is inherited).  Its frames are drawn in this one thread: the workers already fill
// the cores.
[[noreturn]] static void run_worker(SharedRun* shared, const CarryAhead* ahead, const char* output_dir,
                                    int pipe_fd, int slot)
{
    batch.worker_run = shared;
    batch.worker_in_flight = shared->in_flight[slot];
    set_row_threads(1);
    batch.written_pipe = pipe_fd;
    begin_flush_behind(true);
    int status = 0;
    int begin = 0, end = 0;
    FrameCarry carry;
    while (status == 0 && !shared->failed.load() && !batch_stop.signal && take_piece(shared, &begin, &end)) {
        take_handed_state(ahead, shared, begin, &carry);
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

// Starts a worker of the run (fork_child).  Its pid, or -1.
static pid_t start_worker(SharedRun* shared, const CarryAhead* ahead, const char* output_dir,
                          int fds[2], int slot)
{
    const pid_t pid = fork_child(BATCH_FAILED);
    if (pid != 0)
        return pid;
    signal(SIGPIPE, SIG_IGN);   // a write to a parent that is gone fails instead
    close(fds[0]);
    run_worker(shared, ahead, output_dir, fds[1], slot);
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
// report.  A piece is piece_frames of what is left: the pieces shrink as the run goes, so that
// the workers finish together.  The walker that hands the pieces their state is started after the
// first worker and stopped after the last.  0, BATCH_FAILED, or 128 + the stop signal.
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
    CarryAhead ahead;
    if (result == 0)
        start_carrying(&ahead, shared);
    // The first frame is in its files now; a worker clears the image before each frame it
    // draws, so it need not inherit this one's pixels.
    if (result == 0)
        frame_image_not_inherited();
    while (result == 0 && workers.running < jobs && !batch_stop.signal && !shared->failed.load()) {
        pid_t pid = start_worker(shared, &ahead, output_dir, fds, workers.running);
        if (pid < 0) {
            fprintf(stderr, "novanim-render: cannot start a worker: %s\n", strerror(errno));
            shared->failed.store(1);   // the workers already started stop after their frame
            result = BATCH_FAILED;
            break;
        }
        workers.pids[workers.running++] = pid;
        if (workers.running == 1)
            start_walker(&ahead, shared, fds);
        take_reports(fds[0], p, 0, told);
    }
    close(fds[1]);
    while (workers.running > 0 && !batch_stop.signal) {
        take_reports(fds[0], p, 50, told);
        reap_workers(&workers, false);
        notice_walker_end(&ahead);
    }
    if (batch_stop.signal)
        for (int i = 0; i < workers.running; ++i)
            kill(workers.pids[i], SIGTERM);
    reap_workers(&workers, true);
    stop_carrying(&ahead);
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
