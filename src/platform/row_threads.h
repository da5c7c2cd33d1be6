// row_threads.h -- the rows of one object's pixel loop shared out over the cores: a few worker
// threads, started at the first loop that can use them and kept, take contiguous blocks of rows
// while the calling thread takes blocks too; the call returns once every row is done.
//
// A row loop handed out this way must write only the pixels of the rows it is given and read
// nothing another row writes; then the picture is the same whatever thread did which row.  A
// process that forks after the threads started (the batch renderer forks its workers after the
// run's first frame) runs its loops in the calling thread alone.
#pragma once

#include <functional>

// Threads a row loop uses, the calling one included: 1 to ROW_THREADS_MAX.  Taken from the
// environment variable NOVANIM_THREADS when it holds a number, else the processors the process
// may use (usable_cpus, platform/cpus.h).
int row_threads();

// Sets the thread count for the loops to come (clamped to 1..ROW_THREADS_MAX); 0 goes back to the
// default.  The batch renderer's worker processes set 1: the processes already fill the cores.
void set_row_threads(int threads);

constexpr int ROW_THREADS_MAX = 64;   // most threads one loop is shared over

// Calls body(row_first, row_end) over [first, end) in contiguous blocks, on up to row_threads()
// threads at once, and returns when all of them are done.  One thread, or a span too short to
// share, runs in the calling thread as one block.
void for_row_blocks(long long first, long long end,
                    const std::function<void(long long, long long)>& body);
