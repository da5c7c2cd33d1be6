// msgbox.h -- the interface's message boxes: how the boxes of platform/report.h look and are
// answered on the screen.  The program's start-up registers draw_message_box as the shower.
#pragma once

#include "platform/report.h"

// Draws the box in window 3, waits for its answer and puts back the screen under it; the
// returns are those of message_box_hook.
int draw_message_box(int kind, int n, const char* const* lines);

// The title screen in its own window, the banner and "Press any key to continue.", until a key.
void title_screen();
