// batch_stop.cpp -- SIGINT and SIGTERM during a run: the file being written is removed, the one
// process says how far it got, and the parent of workers only notes the signal for its loop.
//
// The handler touches only batch_stop (sig_atomic_t fields) and formats its line with write(2)
// alone, since it may interrupt anything.
#include "app/batch_run.h"

#include <csignal>
#include <unistd.h>

#include "platform/whole_file.h"

// Appends the decimal digits of n (>= 0) to out at *at; the signal handler's number formatting.
static void append_number(char* out, int size, int* at, long n)
{
    char digits[24];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0 && count < static_cast<int>(sizeof digits));
    while (count > 0 && *at < size - 1)
        out[(*at)++] = digits[--count];
}

static void append_text(char* out, int size, int* at, const char* text)
{
    while (*text && *at < size - 1)
        out[(*at)++] = *text++;
}

// "novanim-render: stopped by SIGINT: 12 of 30 frames written", with only write(2).
void write_stop_line(int sig)
{
    char line[160];
    int at = 0;
    if (batch_stop.clears_bar)
        append_text(line, sizeof line, &at, "\r\033[K");
    append_text(line, sizeof line, &at, "novanim-render: stopped by ");
    append_text(line, sizeof line, &at, sig == SIGINT ? "SIGINT" : "SIGTERM");
    append_text(line, sizeof line, &at, ": ");
    append_number(line, sizeof line, &at, batch_stop.frames_written);
    append_text(line, sizeof line, &at, " of ");
    append_number(line, sizeof line, &at, batch_stop.frames_in_run);
    append_text(line, sizeof line, &at, " frames written\n");
    ssize_t w = write(STDERR_FILENO, line, at);
    (void)w;
}

static void on_stop_signal(int sig)
{
    batch_stop.signal = sig;
    if (batch_stop.role == ROLE_PARENT)
        return;
    remove_file_in_progress();
    if (batch_stop.role == ROLE_SINGLE)
        write_stop_line(sig);
    _exit(128 + sig);
}

StopHandlers::StopHandlers(SignalRole role)
{
    batch_stop.signal = 0;
    batch_stop.role = role;
    struct sigaction sa = {};
    sa.sa_handler = on_stop_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;   // no SA_RESTART: a wait for workers is interrupted
    sigaction(SIGINT, &sa, &old_int);
    sigaction(SIGTERM, &sa, &old_term);
}

StopHandlers::~StopHandlers()
{
    sigaction(SIGINT, &old_int, nullptr);
    sigaction(SIGTERM, &old_term, nullptr);
    batch_stop.role = ROLE_SINGLE;
}
