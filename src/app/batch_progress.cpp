// batch_progress.cpp -- the progress of a run on standard error: a bar redrawn in place on a
// terminal, one plain line a frame otherwise, nothing with --quiet.
//
// Only the process that waits for the frames draws it (the parent of the workers, or the one
// process); the frames' count is also kept where the stop-signal handler can read it for its last
// line.
#include "app/batch_run.h"

#include <chrono>
#include <cstdio>
#include <unistd.h>

void format_progress(char* out, int size, int done, int total, double elapsed, int bar)
{
    if (size <= 0)
        return;
    double fps = elapsed > 0.0 ? done / elapsed : 0.0;
    int left = fps > 0.0 ? static_cast<int>((total - done) / fps + 0.5) : 0;
    char left_text[32];
    if (fps > 0.0)
        snprintf(left_text, sizeof left_text, "%d:%02d left", left / 60, left % 60);
    else
        snprintf(left_text, sizeof left_text, "-:-- left");
    if (!bar) {
        snprintf(out, static_cast<size_t>(size), "%d/%d frames, %.1f fps, %s", done, total, fps,
                 left_text);
        return;
    }
    constexpr int BAR_CELLS = 30;   // characters of the bar between its brackets
    char cells[BAR_CELLS + 1];
    int full = total > 0 ? static_cast<int>(static_cast<long long>(done) * BAR_CELLS / total) : BAR_CELLS;
    for (int i = 0; i < BAR_CELLS; ++i)
        cells[i] = i < full ? '#' : '.';
    cells[BAR_CELLS] = '\0';
    snprintf(out, static_cast<size_t>(size), "[%s] %d/%d frames  %.1f fps  %s", cells, done, total,
             fps, left_text);
}

void format_summary(char* out, int size, int written, int skipped, double seconds, const char* video)
{
    if (size <= 0)
        return;
    char rate[48] = "";
    if (written > 0 && seconds > 0)
        snprintf(rate, sizeof rate, ", %.1f frames a second", written / seconds);
    char skip[48] = "";
    if (skipped > 0)
        snprintf(skip, sizeof skip, ", %d skipped (there already)", skipped);
    snprintf(out, static_cast<size_t>(size), "%d frame%s written%s in %.1f s%s%s%s", written,
             written == 1 ? "" : "s", skip, seconds, rate, video ? "; video " : "", video ? video : "");
}

void progress_start(Progress* p, int total, int quiet)
{
    p->total = total;
    p->done = 0;
    p->quiet = quiet;
    p->bar = !quiet && isatty(STDERR_FILENO);
    p->start = std::chrono::steady_clock::now();
    batch.bar_active = p->bar;
}

void progress_frame(Progress* p, int frame)
{
    p->done += 1;
    batch_stop.frames_written = p->done;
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

void progress_end(Progress* p)
{
    if (p->bar) {
        fprintf(stderr, "\n");
        fflush(stderr);
    }
    batch.bar_active = 0;
}
