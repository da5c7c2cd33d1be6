// defaults.h -- the defaults file and the start-up loader.
#pragma once

void load_defaults();
int startup_load(int screen_width);
