// batch_stop.cpp -- SIGINT, SIGTERM and SIGHUP during a run: the file being written is removed
// (and ffmpeg ended, with its temporary video), the one process says how far it got, and the
// parent of workers only notes the signal for its loop.
//
// The handler touches only batch_stop (sig_atomic_t fields) and formats its line with write(2)
// alone, since it may interrupt anything.
#include "app/batch_run.h"

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

#include "app/video.h"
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

static const char* signal_name(int sig)
{
    return sig == SIGINT ? "SIGINT" : sig == SIGHUP ? "SIGHUP" : "SIGTERM";
}

int whole_frames_in_flight()
{
    static const struct { int format; const char* extension; } outputs[] = {
        {FORMAT_BMP, ".bmp"}, {FORMAT_TGA, ".tga"}, {FORMAT_PNG, ".png"},
    };
    int whole = 0;
    for (int slot = 0; slot < 2; ++slot) {
        const int frame = batch_stop.in_flight[slot];
        if (frame < 0 || frame > BATCH_LAST_FRAME || !batch_stop.formats)
            continue;
        bool all = true;
        for (const auto& out : outputs) {
            if (!(batch_stop.formats & (1 << out.format)))
                continue;
            char name[sizeof batch_stop.frame_prefix + 16];
            int at = 0;
            append_text(name, sizeof name, &at, batch_stop.frame_prefix);
            const char digits[4] = {static_cast<char>('0' + frame / 100),
                                    static_cast<char>('0' + frame / 10 % 10),
                                    static_cast<char>('0' + frame % 10), '\0'};
            append_text(name, sizeof name, &at, digits);
            append_text(name, sizeof name, &at, out.extension);
            name[at] = '\0';
            struct stat st;
            all = all && lstat(name, &st) == 0 && S_ISREG(st.st_mode);
        }
        whole += all;
    }
    return whole;
}

// The changes of the in-flight places and of the count are made with the stop signals held
// back, so that the handler sees a frame either in flight or counted, never both or neither.
struct SignalsHeld {
    sigset_t old;
    SignalsHeld()
    {
        sigset_t stops;
        sigemptyset(&stops);
        for (int sig : {SIGINT, SIGTERM, SIGHUP})
            sigaddset(&stops, sig);
        sigprocmask(SIG_BLOCK, &stops, &old);
    }
    ~SignalsHeld() { sigprocmask(SIG_SETMASK, &old, nullptr); }
};

void frame_in_flight(int frame)
{
    SignalsHeld held;
    const int slot = batch_stop.in_flight[0] < 0 ? 0 : 1;
    batch_stop.in_flight[slot] = frame;
    if (batch.worker_in_flight)
        batch.worker_in_flight[slot].store(frame);
}

void frame_counted(int frame, Progress* p)
{
    SignalsHeld held;
    if (p)
        progress_frame(p, frame);
    for (int slot = 0; slot < 2; ++slot)
        if (batch_stop.in_flight[slot] == frame) {
            batch_stop.in_flight[slot] = -1;
            if (batch.worker_in_flight)
                batch.worker_in_flight[slot].store(-1);
        }
}

// "novanim-render: stopped by SIGINT: 12 of 30 frames written", with only write(2).
void write_stop_line(int sig)
{
    char line[160];
    int at = 0;
    if (batch_stop.clears_bar)
        append_text(line, sizeof line, &at, "\r\033[K");
    append_text(line, sizeof line, &at, "novanim-render: stopped by ");
    append_text(line, sizeof line, &at, signal_name(sig));
    append_text(line, sizeof line, &at, ": ");
    append_number(line, sizeof line, &at, batch_stop.frames_written);
    append_text(line, sizeof line, &at, " of ");
    append_number(line, sizeof line, &at, batch_stop.frames_in_run);
    append_text(line, sizeof line, &at, " frames written");
    if (batch_stop.making_video)
        append_text(line, sizeof line, &at, ", the video not made");
    append_text(line, sizeof line, &at, "\n");
    ssize_t w = write(STDERR_FILENO, line, static_cast<size_t>(at));
    (void)w;
}

static void on_stop_signal(int sig)
{
    batch_stop.signal = sig;
    if (batch_stop.role == ROLE_PARENT)
        return;
    remove_file_in_progress();
    end_video_child();
    if (batch_stop.role == ROLE_SINGLE) {
        // No file can come into place any more: the count is what is on the disk.
        batch_stop.frames_written = batch_stop.frames_written + whole_frames_in_flight();
        write_stop_line(sig);
    }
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
    sigaction(SIGHUP, &sa, &old_hup);
}

StopHandlers::~StopHandlers()
{
    sigaction(SIGINT, &old_int, nullptr);
    sigaction(SIGTERM, &old_term, nullptr);
    sigaction(SIGHUP, &old_hup, nullptr);
    batch_stop.role = ROLE_SINGLE;
}
