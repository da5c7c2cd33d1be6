// platform_row_threads_test.cpp -- a row loop shared over threads: every row done once whatever
// the thread count and span, the calling thread alone for one thread, a loop inside a block, and
// in a process forked after the threads started.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/row_threads.h"

namespace {

// Counts how often each row of [first, end) is done; every count must be 1.
void expect_every_row_once(long long first, long long end)
{
    std::vector<std::atomic<int>> done(static_cast<size_t>(end > first ? end - first + 2 : 2));
    for_row_blocks(first, end, [&](long long a, long long b) {
        EXPECT_LE(first, a);
        EXPECT_LT(a, b);
        EXPECT_LE(b, end);
        for (long long row = a; row < b; ++row)
            done[static_cast<size_t>(row - first)].fetch_add(1);
    });
    for (long long row = first; row < end; ++row)
        ASSERT_EQ(done[static_cast<size_t>(row - first)].load(), 1)
                << "row " << row << " of " << first << ".." << end;
}

class RowThreads : public ::testing::Test {
protected:
    void TearDown() override { set_row_threads(0); }
};

TEST_F(RowThreads, EveryRowOnceWhateverTheThreadsAndSpan)
{
    for (int threads : {1, 2, 3, 8, 15}) {
        set_row_threads(threads);
        for (const auto& [first, end] : std::vector<std::pair<long long, long long>>{
                 {0, 0}, {5, 3}, {0, 1}, {0, 7}, {0, 8}, {-300, 468}, {0, 768}, {17, 1041}}) {
            SCOPED_TRACE(threads);
            expect_every_row_once(first, end);
        }
    }
}

TEST_F(RowThreads, LongLoopsUseSeveralThreadsAndOneThreadOnlyTheCaller)
{
    set_row_threads(4);
    std::mutex seen_lock;
    std::set<std::thread::id> seen;
    for (int run = 0; run < 50 && seen.size() < 2; ++run)
        for_row_blocks(0, 4000, [&](long long, long long) {
            std::this_thread::sleep_for(std::chrono::microseconds(50));
            std::lock_guard<std::mutex> guard(seen_lock);
            seen.insert(std::this_thread::get_id());
        });
    EXPECT_GE(seen.size(), 2u);

    set_row_threads(1);
    seen.clear();
    for_row_blocks(0, 4000, [&](long long, long long) {
        std::lock_guard<std::mutex> guard(seen_lock);
        seen.insert(std::this_thread::get_id());
    });
    EXPECT_EQ(seen, std::set<std::thread::id>{std::this_thread::get_id()});
}

TEST_F(RowThreads, LoopInsideABlockAndInAForkedChild)
{
    set_row_threads(4);
    std::atomic<long long> cells{0};
    for_row_blocks(0, 64, [&](long long a, long long b) {
        for (long long row = a; row < b; ++row)
            for_row_blocks(0, 100, [&](long long c, long long d) { cells.fetch_add(d - c); });
    });
    EXPECT_EQ(cells.load(), 6400);

    // The pool's threads exist by now; a forked child has none of them and must still finish.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::atomic<long long> rows{0};
        for_row_blocks(0, 1000, [&](long long a, long long b) { rows.fetch_add(b - a); });
        _exit(rows.load() == 1000 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
