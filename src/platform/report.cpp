// report.cpp -- the message box door: hands every box to the registered shower.
#include "report.h"

#include <cstdio>


constexpr int ESCAPE = 27;   // what an unseen box is answered with
constexpr int NO = 'N';      // the same for a question: Escape answers no

static BoxSubject subject_shown;   // the subject of the box being shown, plain between boxes

const BoxSubject& box_subject()
{
    return subject_shown;
}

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

int topic_box(BoxTopic topic, MessageBoxKind kind, int n, const char* const* lines)
{
    subject_shown.topic = topic;
    const int answer = show(kind, n, lines);
    subject_shown = BoxSubject{};
    return answer;
}

std::string file_problem_text(const FileOutcome& outcome)
{
    // A missing picture is told as one that cannot be read; the map file has its own words.
    char text[160];
    const char* format = "Error reading %s file.";
    size_t size = 160;   // the longest text the box takes, with its NUL
    switch (outcome.status) {
    case FileStatus::ok:
        return "";
    case FileStatus::missing:
        if (outcome.role == FileRole::map_file)
            return "Planet TOPOLOGY file not found.";
        if (outcome.role != FileRole::picture_file)
            format = "Cannot find %s file!";
        break;
    case FileStatus::damaged:
        if (outcome.role == FileRole::map_file) {
            format = "Error loading %s\n";
            size = 96;
        }
        break;
    case FileStatus::unwritable:
        format = "Error writing %s file!";
        break;
    case FileStatus::too_large:
        std::snprintf(text, sizeof text, "%dx%d exceeds Page size!", outcome.width, outcome.height);
        return text;
    }
    std::snprintf(text, size, format, outcome.file.c_str());
    return text;
}

bool file_problem_box(const FileOutcome& outcome)
{
    const std::string text = file_problem_text(outcome);
    const char* line = text.c_str();
    return file_problem_box(outcome, 1, &line);
}

bool file_problem_box(const FileOutcome& outcome, int n, const char* const* lines)
{
    subject_shown.outcome = &outcome;
    const int answer = topic_box(BoxTopic::file_problem, BOX_ERROR, n, lines);
    return answer == 'Y' || answer == 'y';
}
