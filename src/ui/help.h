// help.h -- the on-line help viewer.
#pragma once

void load_help();
void show_help();
void help_viewer(int menu, int item);
