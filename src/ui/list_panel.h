// list_panel.h -- the side panel listing project files, pictures, planets, rings and objects, and
// the colour grid of the SKY and COMET menus.
#pragma once

int list_panel(int list, int key);
int rescan_image_files();
void colour_grid();
