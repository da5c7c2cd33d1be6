// stop_signals.cpp -- the interactive program's stop signals: noted by the first, at once by the
// second.  The handler touches only sig_atomic_t values and write(2).
#include "platform/stop_signals.h"

#include <csignal>
#include <cstring>
#include <unistd.h>

#include "platform/whole_file.h"

namespace {

volatile sig_atomic_t pending = 0;   // the stop signal that came
void (*program_stop)(int) = nullptr;

void on_stop_signal(int sig)
{
    if (pending == 0 && program_stop) {
        pending = sig;
        return;
    }
    remove_file_in_progress();
    write_stopped_line(sig);
    _exit(128 + sig);
}

}  // namespace

void write_stopped_line(int sig)
{
    const char* name = sig == SIGINT ? "SIGINT" : sig == SIGHUP ? "SIGHUP" : "SIGTERM";
    char line[64] = "novanim: stopped by ";
    size_t at = std::strlen(line);
    for (const char* p = name; *p && at < sizeof line - 2; ++p)
        line[at++] = *p;
    line[at++] = '\n';
    const ssize_t written = write(STDERR_FILENO, line, at);
    (void)written;
}

void install_stop_signals(void (*stop)(int sig))
{
    program_stop = stop;
    struct sigaction sa = {};
    sa.sa_handler = on_stop_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;   // the program goes on to its next stop point
    for (int sig : {SIGINT, SIGTERM, SIGHUP})
        sigaction(sig, &sa, nullptr);
}

int stop_signal_pending()
{
    return pending;
}

void stop_here_if_asked()
{
    const int sig = pending;
    if (sig != 0 && program_stop)
        program_stop(sig);
}
