// row_threads.cpp -- a small pool of threads sharing one row loop at a time.
#include "platform/row_threads.h"

#include "platform/cpus.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <new>
#include <stdexcept>
#include <pthread.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr long long BLOCKS_PER_THREAD = 8;   // blocks a loop is cut into per thread, for balance
constexpr long long SHORTEST_SHARED = 8;     // rows below which a loop is not worth sharing

int default_threads()
{
    if (const char* text = std::getenv("NOVANIM_THREADS")) {
        char* end = nullptr;
        const long n = std::strtol(text, &end, 10);
        if (end != text && *end == '\0' && n >= 1)
            return static_cast<int>(std::min<long>(n, ROW_THREADS_MAX));
    }
    // Worked out once per process: reading the control group files for every loop would cost
    // more than a short loop.  A forked child works it out again, for it may have been given
    // other processors.
    static std::atomic<long long> known{0};   // pid << 16 | cpus, 0 until worked out
    const long long self = getpid();
    long long seen = known.load();
    if (seen == 0 || seen >> 16 != self) {
        seen = self << 16 | std::clamp(usable_cpus(), 1, ROW_THREADS_MAX);
        known.store(seen);
    }
    return static_cast<int>(seen & 0xffff);
}

std::atomic<int> wanted_threads{0};   // 0 = the default

// One loop being shared: blocks are taken from `next` until it passes `end`.
struct Loop {
    long long end;                                              // one past the last row
    long long block;                                            // rows a block holds
    const std::function<void(long long, long long)>* body;      // what a block runs
    std::atomic<long long> next;                                // first row no thread has taken
    int helpers;                                                // pool threads taking part
};

thread_local bool in_shared_loop = false;   // set while a thread runs blocks of a shared loop

void run_blocks(Loop& loop)
{
    in_shared_loop = true;
    for (;;) {
        const long long first = loop.next.fetch_add(loop.block);
        if (first >= loop.end)
            break;
        (*loop.body)(first, std::min(first + loop.block, loop.end));
    }
    in_shared_loop = false;
}

// The pool: made at the first shared loop and never taken down, so that no thread is joined at
// exit; its threads wait between loops.  Owned by the process that made it: a forked child has
// none of its threads.
struct Pool {
    std::mutex lock;
    std::condition_variable wake;      // a new loop, for the helpers
    std::condition_variable finished;  // every helper is through the loop, for the caller
    std::vector<std::thread> threads;  // the helpers
    Loop* loop = nullptr;              // the loop being shared
    unsigned generation = 0;           // counts loops, so a helper takes each one once
    int outstanding = 0;               // helpers not yet through the current loop
    pid_t owner = 0;                   // the process whose threads these are

    explicit Pool(int helpers) : owner(getpid())
    {
        // The helpers take no signal, so a stop signal's handler runs on the thread that writes
        // the frame files and never beside it (whole_file.h).
        sigset_t all, old;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, &old);
        // A thread the system cannot start (a memory or process limit) leaves the loops to the
        // threads that did start, or to the calling thread alone.
        try {
            threads.reserve(static_cast<size_t>(std::max(helpers, 0)));
            for (int i = 0; i < helpers; ++i)
                threads.emplace_back([this, i] { serve(i); });
        } catch (const std::exception&) {
        }
        pthread_sigmask(SIG_SETMASK, &old, nullptr);
    }

    void serve(int index)
    {
        unsigned seen = 0;
        std::unique_lock<std::mutex> guard(lock);
        for (;;) {
            wake.wait(guard, [&] { return generation != seen; });
            seen = generation;
            Loop* current = loop;
            guard.unlock();
            if (index < current->helpers)
                run_blocks(*current);
            guard.lock();
            if (--outstanding == 0)
                finished.notify_one();
        }
    }

    void share(Loop& current)
    {
        std::unique_lock<std::mutex> guard(lock);
        loop = &current;
        outstanding = static_cast<int>(threads.size());
        ++generation;
        guard.unlock();
        wake.notify_all();
        run_blocks(current);
        guard.lock();
        finished.wait(guard, [&] { return outstanding == 0; });
        loop = nullptr;
    }
};

Pool* pool = nullptr;          // made by the first shared loop
std::mutex pool_making;        // guards its making
std::mutex sharing;            // one shared loop at a time

}  // namespace

int row_threads()
{
    const int n = wanted_threads.load();
    return n > 0 ? n : default_threads();
}

void set_row_threads(int threads)
{
    wanted_threads.store(threads <= 0 ? 0 : std::min(threads, ROW_THREADS_MAX));
}

void for_row_blocks(long long first, long long end,
                    const std::function<void(long long, long long)>& body)
{
    if (end <= first)
        return;
    const int threads = row_threads();
    // A block that shares a loop of its own runs that loop alone.
    if (threads <= 1 || end - first < SHORTEST_SHARED || in_shared_loop) {
        body(first, end);
        return;
    }
    {
        std::lock_guard<std::mutex> guard(pool_making);
        if (!pool) {
            try {
                pool = new Pool(ROW_THREADS_MAX - 1 < threads - 1 ? ROW_THREADS_MAX - 1 : threads - 1);
            } catch (const std::bad_alloc&) {
            }
        }
    }
    if (!pool || pool->threads.empty()) {   // no helper could be had: the loop runs here
        body(first, end);
        return;
    }
    if (pool->owner != getpid()) {   // forked after the threads started: they are not here
        body(first, end);
        return;
    }
    std::lock_guard<std::mutex> one_at_a_time(sharing);
    Loop loop;
    loop.end = end;
    loop.block = std::max<long long>(1, (end - first) / (threads * BLOCKS_PER_THREAD));
    loop.body = &body;
    loop.next.store(first);
    loop.helpers = std::min<int>(threads - 1, static_cast<int>(pool->threads.size()));
    pool->share(loop);
}
