// stop_signals.h -- SIGINT, SIGTERM and SIGHUP in the interactive program.  The first of them asks
// the program to stop at the next point where it may: between two frames of a run, between two
// objects of a frame, or while it waits for a key.  There the program's own stop (given at
// install) puts the files being flushed in place, gives the screen back and ends by the signal.  A
// second signal ends the program at once, the file being written removed, for a program that does
// not come to such a point.
//
// The graphics library's own handler is not left in place: it refuses to shut down while its
// display lock count is not zero and aborts instead, and that count is left at 1 by the time a
// DOALL has drawn its frames on the screen, with no thread holding the lock.
#pragma once

// Puts the handlers in place of the library's (call it after the library is started).  `stop` is
// called with the signal at the first stop point after a signal; it must not return.
void install_stop_signals(void (*stop)(int sig));

// The stop signal that came, 0 for none.
int stop_signal_pending();

// A stop point: calls the installed stop when a stop signal came.
void stop_here_if_asked();

// "novanim: stopped by SIGTERM" on the error output, with write(2) alone.
void write_stopped_line(int sig);
