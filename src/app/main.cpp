// main.cpp -- the program's entry point; all the work is program_main's.
#include <allegro.h>

#include "app.h"

int main(int argc, char** argv)
{
    return program_main(argc, argv);
}
END_OF_MAIN()
