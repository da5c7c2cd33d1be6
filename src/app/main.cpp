// main.cpp -- the program's entry point; all the work is program_main's.
#include <allegro.h>
#include <csignal>

#include "app.h"

int main(int argc, char** argv)
{
    // A write past the file size limit (ulimit -f, a cluster job's limit) fails with EFBIG, which
    // the writers report as they report a full disk, instead of killing the process silently with
    // a temporary file left behind.
    std::signal(SIGXFSZ, SIG_IGN);
    return program_main(argc, argv);
}
END_OF_MAIN()
