// outcome.h -- what a load, a check or a write of a file came to, as a value: the status, the part
// the file plays, and the file's name.
//
// Loaders and checks return a FileOutcome and leave the telling to whoever called them: the
// interface turns it into the specified box (file_problem_box in report.h), the batch renderer
// into its lines and exit status.  Nothing decides by the wording of a message.
#pragma once

#include <string>

enum class FileStatus : int {
    ok,           // read (or written) whole and sound
    missing,      // no such file where it is looked for
    damaged,      // there, but short, malformed or unreadable
    unwritable,   // could not be written whole
    too_large,    // sound, but asks for more than the program can make (width, height say what)
};

// The part a file plays; it chooses the words of its message and what a run does without it.
enum class FileRole : int {
    project,          // a project file NAME.CFG
    defaults,         // the defaults file
    map_file,         // the planet and ring map file
    star_catalogue,   // the star catalogue
    picture_file,     // a backdrop or a bitmap object's picture
    frame_file,       // a frame file being written
    colour_maps,      // the true-colour maps kept beside the map file
};

struct FileOutcome {
    FileStatus status = FileStatus::ok;
    FileRole role = FileRole::project;
    std::string file;   // the name as the message shows it
    int width = 0;      // too_large: the size the file asks for
    int height = 0;

    bool ok() const { return status == FileStatus::ok; }
};
