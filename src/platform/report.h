// report.h -- the one door for message boxes: every part of the program, from the file readers to
// the menus, raises its boxes here, and whoever started the program says how they are shown.
//
// The interface registers its drawn, modal boxes at start-up (draw_message_box in ui/msgbox.h);
// the batch renderer turns them into lines on the error output; a test records them.  So the
// model, the engine and the renderers can report without knowing whether there is a screen.
#pragma once

#include <string>

#include "platform/outcome.h"

constexpr int ANSWER_YES = 89;  // 'Y'
constexpr int ANSWER_NO = 78;   // 'N'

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
extern int (*&message_box_hook)(int kind, int n, const char* const* lines);   // platform.message_box_hook

int ok_box(int n, const char* const* lines);  // returns the KeyCode that closed it
int yes_no_box(const char* question);         // upper-case letter code; 89 = yes
int notice_box(const char* text);             // adds "Press any key to continue."
int error_box(const char* text);

// What a box is about, beside its kind and text, so that whoever shows it can tell boxes apart
// without reading their words.
enum class BoxTopic : int {
    plain,             // any other box
    start_up_report,   // the start-up's report of a limit it set (frame size, map store size)
    file_problem,      // a file's outcome that is not ok (box_subject().outcome says which)
};
struct BoxSubject {
    BoxTopic topic = BoxTopic::plain;
    const FileOutcome* outcome = nullptr;   // for BoxTopic::file_problem
};

// The subject of the box being shown now; for message_box_hook, which is called with the kind and
// the text only.  Outside a box, a plain one.
const BoxSubject& box_subject();

// A box of `kind` about `topic`, as ok_box and error_box show theirs.
int topic_box(BoxTopic topic, MessageBoxKind kind, int n, const char* const* lines);

// The text the program shows for an outcome that is not ok ("Cannot find %s file!", "Error
// reading %s file.", ...).
std::string file_problem_text(const FileOutcome& outcome);

// Shows an outcome that is not ok in its error box; true when the answer is to go on (Y), false
// for anything else (the frame, or the run, stops at the file).
bool file_problem_box(const FileOutcome& outcome);
// The same with lines of the caller's own that say more than file_problem_text (a picture
// reader's what, file and reason).
bool file_problem_box(const FileOutcome& outcome, int n, const char* const* lines);
