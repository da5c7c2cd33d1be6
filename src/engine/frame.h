// frame.h -- the frame generation driver: draws a frame's objects far to near through their
// renderers into the FrameImage (platform/frame_image.h), and the entry points the menus call
// (PREVIEW, DOFRAME, DOALL, F2).
#pragma once

#include <cstdint>
#include <string>

#include "engine/image_in.h"
#include "platform/frame_image.h"

extern char (&tga_name)[64];             // "%s%03d.tga" of THIS FRAME; set by make_output_names
extern char (&bmp_name)[64];             // "%s%03d.bmp" of THIS FRAME; set by make_output_names
extern char (&png_name)[64];             // "%s%03d.png" of THIS FRAME; set by make_output_names
extern bool& save_as_png;              // also write each frame as PNG (novanim-render --format png)

// The frame files' names begin with the first five characters of PROJECT NAME (the stem); a stem
// holding '/', '\\' or ".." would put them in another folder, which OUTPUT PATH is there for, and
// one beginning with '.' would make them hidden files, so such a name is refused before a run and
// no file is written with it.
void frame_name_stem(char stem[6]);
int frame_stem_leaves_folder();   // 1 when the stem holds '/', '\\' or ".."
int frame_stem_hidden();          // 1 when the stem begins with '.'
int frame_stem_refused();         // either of the two
void make_output_names();

// One frame in two steps, the same for DOFRAME, DOALL and the batch renderer.
// render_frame draws THIS FRAME into the FrameImage (and on the preview with RENDER_TO_DISPLAY)
// and names its files; 0, PICTURE_REFUSED when a picture it needs was refused, -1 without a FrameImage.
int render_frame(int flags);
// write_frame_files writes the rendered frame's files, the BMP (SAVE AS BMP), the TGA (SAVE AS
// TGA) and then the PNG (save_as_png, which no project holds), each at frame_file_path.  A file that cannot be written is handed to `failed`
// with its full name and the writer's result; it returns whether to go on with the next file.
// Returns the result of the last file written, 0 when it was written.
using FrameFileFailed = bool (*)(const char* path, int result);
int write_frame_files(const char* folder, FrameFileFailed failed);
// Where frame file `name` goes: into `folder` when one is given (the batch renderer's
// --output-dir), else into OUTPUT PATH with PATH ENABLE on, else the working folder.
std::string frame_file_path(const char* name, const char* folder);

// DOFRAME: render_frame and write_frame_files; files that could not be written are reported in
// one box at the end (of the run, within generate_all).  Returns as write_frame_files, or as
// render_frame when the frame was not drawn.
int generate_frame(int flags);

// Goes through THIS FRAME as render_frame does and leaves behind everything a frame leaves for
// the next (all that carried_state.h lists, write_frame_files' part too), but draws no pixel and
// writes no file:
// the renderers see a frame of no pixels, so that every load, set-up and placement runs exactly
// as when the frame is drawn.  A run that starts inside a project's frames walks the frames before
// its first.  0, or PICTURE_REFUSED when a picture the frame needs was refused.
int walk_frame();
// DOALL: generate_frame for START FRAME to END FRAME; 0, or PICTURE_REFUSED when a frame was stopped.
int generate_all(int flags);
int preview_scene(int flags);
// F2: the object being edited (the values of the menu of `kind`), drawn on the preview alone.
// can_preview_object tells whether there is anything to draw; the menu waits and restores.
bool can_preview_object(int kind);
void preview_object(int kind);
struct KindStep;
// PREVIEW DEBUG for the object `step` has just set up, at draw position `position`.
void show_debug_info(const KindStep& step, int kind, int position);

// Progress reporting of a frame run: the batch renderer installs its own, called once per frame
// with THIS FRAME; null = draw the "Frame %d" text on the preview as the interface does.
extern void (*&frame_progress_hook)(int frame);   // scene.run.frame_progress
