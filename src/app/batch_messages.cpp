// batch_messages.cpp -- the message policy of the batch renderer: every box the program would show
// becomes at most one line on standard error and the answer a user who wants the frames would
// give.
//
// The boxes are told apart by their kind and first line: the start-up's informational reports are
// said only with --verbose, a missing map file is a warning, a damaged data file a frame needs is
// the one line that stops the run, and every other error is counted so that the frame loop stops
// after it.  A worker keeps quiet about frames of pieces other workers own.
#include "app/batch_run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "model/key_codes.h"
#include "platform/report.h"

int batch_box_answer(int kind)
{
    switch (kind) {
    case BOX_YES_NO:
        return ANSWER_NO;   // the run asks nothing of its own; any other question is declined
    case BOX_ERROR:
        return KEY_CODE_ESC;   // never go on without a picture or past a failed file
    case BOX_NOTICE:
        return ANSWER_YES;
    default:
        return KEY_CODE_ENTER;   // closes an OKay box
    }
}

// The start-up's own reports of what it set up, shown only with --verbose.
static bool is_information(int kind, const BoxSubject& subject)
{
    return kind == BOX_NOTICE || subject.topic == BoxTopic::start_up_report;
}

// The outcome a box tells of, when it is about a file; null for every other box.
static const FileOutcome* file_problem(const BoxSubject& subject)
{
    return subject.topic == BoxTopic::file_problem ? subject.outcome : nullptr;
}

// A data file a frame needs and cannot read (the map file, the star catalogue); null for every
// other box.
static const FileOutcome* damaged_data_file(const BoxSubject& subject)
{
    const FileOutcome* o = file_problem(subject);
    if (!o || batch.current_frame < 0 || o->status != FileStatus::damaged)
        return nullptr;
    return o->role == FileRole::map_file || o->role == FileRole::star_catalogue ? o : nullptr;
}

// A worker walks the frames of the pieces other workers took before its own, to reach its piece's
// start: their problems are told by the worker whose piece owns them, so this one keeps quiet.
bool owned_by_another_piece()
{
    return batch.current_frame >= 0 && batch.current_frame < batch.speaks_from;
}

int batch_message_box(int kind, int n, const char* const* lines)
{
    const BoxSubject& subject = box_subject();
    const FileOutcome* problem = file_problem(subject);
    int answer = batch_box_answer(kind);
    const char* clear_line = batch.bar_active && isatty(STDERR_FILENO) ? "\r\033[K" : "";

    // A map file the program goes on without: one warning that names it.
    if (problem && problem->role == FileRole::map_file && problem->status == FileStatus::missing) {
        fprintf(stderr, "%snovanim-render: warning: %s not found: planets and rings are drawn "
                        "without their maps\n", clear_line, problem->file.c_str());
        return answer;
    }
    // A damaged data file this frame needs: the one line that stops the run.
    if (const FileOutcome* data = damaged_data_file(subject)) {
        batch.error_boxes += 1;
        if (owned_by_another_piece() || batch.data_reports++ > 0 ||
            (batch.worker_run && batch.worker_run->data_said.exchange(1)))
            return answer;   // the run stops at the first; more of the same say nothing new
        fprintf(stderr, "%snovanim-render: frame %03d: %s is damaged: %s this frame needs cannot "
                        "be read from it; stopped\n", clear_line, batch.current_frame,
                data->file.c_str(),
                data->role == FileRole::map_file ? "a planet or ring map" : "the star field");
        return answer;
    }
    const bool information = is_information(kind, subject);
    if (!information)
        batch.error_boxes += (kind == BOX_ERROR || kind == BOX_YES_NO) ? 1 : 0;
    if ((information && !batch.verbose) || owned_by_another_piece())
        return answer;

    // One line: the texts joined, without the trailing newlines some messages carry.
    std::string text;
    for (int i = 0; i < n; ++i) {
        std::string part = lines[i] ? lines[i] : "";
        while (!part.empty() && (part.back() == '\n' || part.back() == ' '))
            part.pop_back();
        if (part.empty())
            continue;
        if (!text.empty())
            text += " ";
        text += part;
    }
    batch_say(text);
    return answer;
}

void batch_say(const std::string& text)
{
    char where[32] = "";
    if (batch.current_frame >= 0)
        snprintf(where, sizeof where, "frame %03d: ", batch.current_frame);
    fprintf(stderr, "%snovanim-render: %s%s\n", batch.bar_active ? "\r\033[K" : "", where,
            text.c_str());
    fflush(stderr);
}

void batch_frame_progress(int)
{
    // The interface draws "Frame %d" per object; the batch renderer reports whole frames itself.
}
// A frame file that could not be written: one line, and the run stops there.
void say_write_failed(int frame, const char* file, int result)
{
    fprintf(stderr, "%snovanim-render: frame %03d: cannot write %s (%s)\n",
            batch.bar_active ? "\r\033[K" : "", frame, file,
            result == -1 && errno ? strerror(errno) : "incomplete file");
}

bool write_failed(const char* file, int result)
{
    say_write_failed(batch.current_frame, file, result);
    return false;
}
