// msgbox.h -- the four message boxes every part of the program reports through.
#pragma once

constexpr int ANSWER_YES = 89;  // 'Y'

int ok_box(int n, const char* const* lines);  // returns the KeyCode that closed it
int yes_no_box(const char* question);         // upper-case letter code; 89 = yes
int notice_box(const char* text);             // adds "Press any key to continue."
int error_box(const char* text);
