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

#include "engine/stars.h"
#include "model/mapfile.h"
#include "model/params.h"
#include "platform/frame_image.h"
#include "platform/report.h"

static int starts_with(const char* text, const char* prefix)
{
    return text && strncmp(text, prefix, strlen(prefix)) == 0;
}

int batch_box_answer(int kind, const char* first_line)
{
    switch (kind) {
    case BOX_YES_NO:
        return starts_with(first_line, "Load project") ? ANSWER_YES : 'N';
    case BOX_ERROR:
        return 27;   // Escape: never go on without a picture or past a failed file
    case BOX_NOTICE:
        return ANSWER_YES;
    default:
        return 13;   // Enter closes an OKay box
    }
}

// The start-up's own reports of what it set up, shown only with --verbose.
static int is_information(int kind, const char* first_line)
{
    if (kind == BOX_NOTICE)
        return 1;
    return kind == BOX_ERROR &&
           (starts_with(first_line, "Maximum Frame size") ||
            starts_with(first_line, "Maximum input BMP image"));
}

// The data file a frame needs and cannot read, from the box that reports it: the map file's
// "Error loading" and the star catalogue's "Error reading"; null for every other box.
static const char* damaged_data_file(int kind, const char* first_line)
{
    if (kind != BOX_ERROR || batch.current_frame < 0)
        return nullptr;
    if (starts_with(first_line, "Error loading "))
        return map_file_name;
    if (starts_with(first_line, "Error reading ") && strstr(first_line, STAR_FILE_NAME))
        return STAR_FILE_NAME;
    return nullptr;
}

// A worker walks the frames of the pieces other workers took before its own, to reach its piece's
// start: their problems are told by the worker whose piece owns them, so this one keeps quiet.
bool owned_by_another_piece()
{
    return batch.current_frame >= 0 && batch.current_frame < batch.speaks_from;
}

int batch_message_box(int kind, int n, const char* const* lines)
{
    const char* first = n > 0 && lines[0] ? lines[0] : "";
    int answer = batch_box_answer(kind, first);
    const char* clear_line = batch.bar_active && isatty(STDERR_FILENO) ? "\r\033[K" : "";

    // A map file the program goes on without: one warning that names it.
    if (kind == BOX_ERROR && starts_with(first, "Planet TOPOLOGY file not found.")) {
        fprintf(stderr, "%snovanim-render: warning: %s not found: planets and rings are drawn "
                        "without their maps\n", clear_line, map_file_name);
        return answer;
    }
    // A project whose frame is larger than the largest: the one line that refuses it.
    if (kind == BOX_OK && n == 3 && lines[2] && strcmp(lines[2], "PROJECT NOT LOADED!") == 0) {
        int w = 0, h = 0;
        if (sscanf(first, "%dx%d", &w, &h) == 2) {
            batch.project_refused = 1;
            fprintf(stderr, "novanim-render: project %s.CFG not loaded: its frame, %dx%d, is larger "
                            "than the largest frame, %dx%d\n", S(S_PROJECT_NAME), w, h,
                    FRAME_SIDE_MAX, FRAME_SIDE_MAX);
            return answer;
        }
    }
    // A damaged data file this frame needs: the one line that stops the run.
    if (const char* file = damaged_data_file(kind, first)) {
        batch.error_boxes += 1;
        if (owned_by_another_piece() || batch.data_reports++ > 0 ||
            (batch.worker_run && batch.worker_run->data_said.exchange(1)))
            return answer;   // the run stops at the first; more of the same say nothing new
        fprintf(stderr, "%snovanim-render: frame %03d: %s is damaged: %s this frame needs cannot "
                        "be read from it; stopped\n", clear_line, batch.current_frame, file,
                file == map_file_name ? "a planet or ring map" : "the star field");
        return answer;
    }
    int information = is_information(kind, first) || starts_with(first, "Load project");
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
    char where[32] = "";
    if (batch.current_frame >= 0)
        snprintf(where, sizeof where, "frame %03d: ", batch.current_frame);
    fprintf(stderr, "%snovanim-render: %s%s\n", batch.bar_active ? "\r\033[K" : "", where,
            text.c_str());
    fflush(stderr);
    return answer;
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
