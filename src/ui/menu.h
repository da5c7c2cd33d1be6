// menu.h -- the menu driver: owns the screen while a menu is open.
#pragma once

#include "model/params.h"

extern int (&remembered_item)[MENU_COUNT];  // slot highlighted when each menu was last left; set by run_menu
extern int& item_count;                   // items the last draw_menu drew; the highlight wraps within them

// Runs menu `menu` until ESC; always returns 27.
int run_menu(int menu);
// Draws the open menu (current_menu) with its values, side panel, status line and buttons.
int draw_menu();
