// msgbox.h -- the four message boxes every part of the program reports through.
#pragma once

constexpr int ANSWER_YES = 89;  // 'Y'

int ok_box(int n, const char* const* lines);  // returns the KeyCode that closed it
int yes_no_box(const char* question);         // upper-case letter code; 89 = yes
int notice_box(const char* text);             // adds "Press any key to continue."
int error_box(const char* text);

// Kinds of box, as passed to message_box_hook.
enum MessageBoxKind : int {
    BOX_OK = 0,
    BOX_YES_NO = 1,
    BOX_NOTICE = 2,
    BOX_ERROR = 3,
};

// When set (the batch renderer, tests), every box calls it with its kind and text lines instead of
// drawing and waiting, and returns what it returns (the KeyCode or upper-case letter code).
extern int (*message_box_hook)(int kind, int n, const char* const* lines);
