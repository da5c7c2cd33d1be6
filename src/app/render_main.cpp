// render_main.cpp -- the batch renderer's entry point; all the work is batch_main's.
#include <allegro.h>

#include "app/batch.h"

int main(int argc, char** argv)
{
    return batch_main(argc, argv);
}
END_OF_MAIN()
