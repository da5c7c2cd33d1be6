// render_main.cpp -- the batch renderer's entry point; all the work is batch_main's, with the
// process-wide answers to resource limits around it.
#include <allegro.h>
#include <csignal>
#include <new>
#include <unistd.h>

#include "app/batch.h"
#include "platform/whole_file.h"

int main(int argc, char** argv)
{
    // A write past the file size limit (ulimit -f, a cluster job's limit) fails with EFBIG, which
    // the writers report as they report a full disk, instead of killing the process silently with
    // a temporary file left behind.
    std::signal(SIGXFSZ, SIG_IGN);
    // Memory that runs out (a cluster job's memory limit, ulimit -v) ends the run with a line:
    // the file being written is removed, the frames written before stay whole.
    try {
        return batch_main(argc, argv);
    } catch (const std::bad_alloc&) {
        remove_file_in_progress();
        static const char line[] = "novanim-render: out of memory: the run stops here\n";
        const ssize_t written = write(STDERR_FILENO, line, sizeof line - 1);
        (void)written;
        _exit(BATCH_FAILED);
    }
}
END_OF_MAIN()
