// render_main.cpp -- the batch renderer's entry point; all the work is batch_main's.
#include <allegro.h>
#include <csignal>

#include "app/batch.h"

int main(int argc, char** argv)
{
    // A write past the file size limit (ulimit -f, a cluster job's limit) fails with EFBIG, which
    // the writers report as they report a full disk, instead of killing the process silently with
    // a temporary file left behind.
    std::signal(SIGXFSZ, SIG_IGN);
    return batch_main(argc, argv);
}
END_OF_MAIN()
