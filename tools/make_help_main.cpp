// make_help_main.cpp -- entry point of the help compiler: make_help OUTPUT.hlp SOURCE.txt...
#include "make_help.h"

int main(int argc, char** argv)
{
    return make_help_main(argc, argv);
}
