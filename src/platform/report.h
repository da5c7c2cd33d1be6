// report.h -- the one door for message boxes: every part of the program, from the file readers to
// the menus, raises its boxes here, and whoever started the program says how they are shown.
//
// The interface registers its drawn, modal boxes at start-up (draw_message_box in ui/msgbox.h);
// the batch renderer turns them into lines on the error output; a test records them.  So the
// model, the engine and the renderers can report without knowing whether there is a screen.
#pragma once

constexpr int ANSWER_YES = 89;  // 'Y'

// Kinds of box, as passed to message_box_hook.
enum MessageBoxKind : int {
    BOX_OK = 0,       // n lines and an OKay button; any key closes it
    BOX_YES_NO = 1,   // one question; the answer is an upper-case letter code, ANSWER_YES = yes
    BOX_NOTICE = 2,   // one line and "Press any key to continue."
    BOX_ERROR = 3,    // one line; Y (or y) means go on, anything else stop
};

// Shows a box of this kind with its text lines and returns the key that closed it (a KeyCode, or
// the upper-case letter code of the key).  Set at start-up; while it is null a box is shown to
// no one and answered as if Escape was pressed.
extern int (*message_box_hook)(int kind, int n, const char* const* lines);

int ok_box(int n, const char* const* lines);  // returns the KeyCode that closed it
int yes_no_box(const char* question);         // upper-case letter code; 89 = yes
int notice_box(const char* text);             // adds "Press any key to continue."
int error_box(const char* text);
// An error box of several lines: the first says what went wrong, the others the details.
int error_box_lines(int n, const char* const* lines);
