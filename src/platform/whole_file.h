// whole_file.h -- files that are either whole or absent: a file is written under a temporary name
// in its own folder, flushed to the disk, and only then renamed over its final name.
//
// Temporary names are ".~novanim.HOST.PID.N.NAME" (HOST the short host name, PID the writing
// process, N its count of files begun): unique per process, so that concurrent writers into one
// folder (several runs, several machines sharing a folder) never meet, and telling which process
// left one behind.  A process killed while writing leaves only such a name; the first write of a
// later process into that folder removes the ones whose process is gone (same host, no such pid).
#pragma once

#include <functional>
#include <string>

// Writes `final_name` through `writer`, which is handed the temporary name to create and write
// and returns 0 when the file it wrote is complete.  The temporary file is then flushed and
// renamed over final_name, so that a symbolic link at final_name is replaced, not written
// through, and readers see the old file or the new one, never a part.  Returns 0, the writer's
// non-zero result, or -1 when the temporary file could not be made, flushed or renamed (errno
// tells why); on any failure no temporary file is left.
// `shown_name` is the name its caller knows the file by (when not null), for the failure of a
// file flushed behind.
int write_whole_file(const std::string& final_name, const std::function<int(const char*)>& writer,
                     const char* shown_name = nullptr);

// The temporary name write_whole_file would use next for final_name (same folder).
std::string temporary_name_for(const std::string& final_name);

// Whether `name` (no folder) is a temporary name of write_whole_file; when it is, *host and *pid
// receive the writer's host name and process id.
bool parse_temporary_name(const std::string& name, std::string* host, long* pid);

// This machine's host name up to its first dot (so that it holds no dot), as temporary names
// carry it; "host" when the system gives none.
std::string short_host_name();

// Removes from `folder` the temporary files of processes of this host that no longer run.
// Returns how many were removed.
int remove_stale_temporaries(const std::string& folder);

// Removes the temporary files this process is writing or has handed over to be put in place, if
// there are any.  Safe in a signal handler.
void remove_file_in_progress();

// Flushing behind, for a run that writes file after file (frames): between begin and end,
// write_whole_file returns once the writer has written the temporary file whole (its own failures
// are returned as before), and a thread of its own flushes the file, renames it over its final
// name and flushes the folder, file after file in the order written, while the caller goes on.
// A file is still whole or absent under its final name.  A file that cannot be put in place is
// removed; with `stop_at_failure` so are all written after it, for a run that ends at its first
// failure.  The thread takes no signals; a process must not fork while it runs.
void begin_flush_behind(bool stop_at_failure);

// Waits until every file handed over is in place or has failed.  How many failed since the last
// call (0: none); errno then tells why the first of them failed, and *failed_name (when not null)
// is its name as its writer showed it (else its final name).
int finish_flush_behind(std::string* failed_name);

// Waits as finish_flush_behind does, then ends the thread: write_whole_file is whole again.
void end_flush_behind();

// Whether flushing behind is on.
bool flushing_behind();
