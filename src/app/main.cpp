// main.cpp -- the program's entry point; all the work is program_main's.
#include <allegro.h>
#include <csignal>
#include <new>
#include <unistd.h>

#include "app.h"
#include "platform/whole_file.h"

int main(int argc, char** argv)
{
    // A write past the file size limit (ulimit -f, a cluster job's limit) fails with EFBIG, which
    // the writers report as they report a full disk, instead of killing the process silently with
    // a temporary file left behind.
    std::signal(SIGXFSZ, SIG_IGN);
    // Memory that runs out ends the program with a line, the file being written removed.
    try {
        return program_main(argc, argv);
    } catch (const std::bad_alloc&) {
        remove_file_in_progress();
        allegro_exit();
        static const char line[] = "novanim: out of memory: the program stops here\n";
        const ssize_t written = write(STDERR_FILENO, line, sizeof line - 1);
        (void)written;
        _exit(1);
    }
}
END_OF_MAIN()
