// menu.h -- the menu driver: owns the screen while a menu is open.
#pragma once

int run_menu(int menu);
int draw_menu();
int scan_project_files();
int scan_files(int start, const char* pattern);
