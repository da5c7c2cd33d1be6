// report.cpp -- the message box door: hands every box to the registered shower.
#include "report.h"

int (*message_box_hook)(int kind, int n, const char* const* lines) = nullptr;

constexpr int ESCAPE = 27;   // what an unseen box is answered with
constexpr int NO = 'N';      // the same for a question: Escape answers no

static int show(int kind, int n, const char* const* lines)
{
    if (message_box_hook)
        return message_box_hook(kind, n, lines);
    return kind == BOX_YES_NO ? NO : ESCAPE;
}

int ok_box(int n, const char* const* lines)
{
    return show(BOX_OK, n, lines);
}

int yes_no_box(const char* question)
{
    return show(BOX_YES_NO, 1, &question);
}

int notice_box(const char* text)
{
    return show(BOX_NOTICE, 1, &text);
}

int error_box(const char* text)
{
    return show(BOX_ERROR, 1, &text);
}

int error_box_lines(int n, const char* const* lines)
{
    return show(BOX_ERROR, n, lines);
}
