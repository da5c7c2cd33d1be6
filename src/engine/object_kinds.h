// object_kinds.h -- the object kinds as one table: for every kind its name, the menu that edits it,
// the side panel that menu shows, and how it is set up, drawn and described on the PREVIEW DEBUG
// screen.  The frame driver, the F2 preview and the debug screen loop over this table; a new kind
// is a row here (and its fields in model/object_fields.cpp).
#pragma once

#include "model/objects.h"
#include "platform/frame_target.h"
#include "render/bitmap.h"
#include "render/comet.h"
#include "render/planet.h"

// The frame as the renderers draw it with `flags` (RenderFlags): the FrameImage's WIDTH x HEIGHT
// (none while a frame is walked), the preview sink, and PREVIEW RGB.
FrameTarget frame_target(int flags);

// Which of the three ways of drawing objects a step belongs to.
enum DrawMode : int {
    DRAW_FRAME = 0,           // DOFRAME, DOALL and the batch renderer: every object in range
    DRAW_PREVIEW = 1,         // PREVIEW: the same on the screen, with the PREVIEW DEBUG screens
    DRAW_EDITED_OBJECT = 2,   // F2: only the object being edited, from the menus, range ignored
};

// What the set-up of one object decided.
enum StepResult : int {
    STEP_DRAW = 0,    // go on to draw it
    STEP_SKIP = 1,    // nothing to draw (a locked ring on its own turn, a bitmap with no picture)
    STEP_ABORT = 2,   // a picture the frame needs was refused: the frame stops
};

// What the side panel of a kind's menu shows.
enum SidePanel : int {
    PANEL_COLOUR_GRID = 0,    // the 256 colours, to pick colour indexes from
    PANEL_PLANET_LIST = 1,    // the planet maps, to pick a NUMBER
    PANEL_RING_LIST = 2,      // the ring images, to pick a NUMBER
    PANEL_PICTURE_LIST = 3,   // the picture files, to pick a BITMAP FILE
};

// One object being drawn: handed to its kind's set-up and then to its renderer.
struct KindStep {
    DrawMode mode;      // which drawing this is
    int flags;          // RenderFlags the object is drawn with
    int slot;           // its object slot; -1 for F2, which draws the menus' values
    int locked_rings;   // rings locked to the planet being drawn; set by the planet's set-up
    const char* note;   // F2: a line the screen shows about what was not drawn; set by the renderer
    PlanetSetup planet{};   // a planet's set-up, from its prepare step to its render step
    CometSetup comet{};     // a comet's
    BitmapSetup bitmap{};   // a bitmap's
};

// The pixels of the target an object just prepared may touch, at least: columns reach[0] to
// reach[2] and rows reach[1] to reach[3] (ends excluded), from its set-up and the parameter set.
// False when that is not known before it is drawn (a travelling free ring): any pixel.
bool object_reach(int kind, const KindStep& step, long long reach[4]);

struct ObjectKindInfo {
    const char* name;                        // what the kind is called
    int menu;                                // the menu that edits it (MenuNumber)
    SidePanel panel;                         // what that menu's side panel shows
    bool shown_against_stars;                // F2 draws the star field behind it first
    StepResult (*prepare)(KindStep& step);   // set-up or placement, before the debug screen
    void (*render)(KindStep& step);          // draws the object prepared
    // PREVIEW DEBUG's first line for the object named `name` and the plot size of the set-up the
    // step holds; null for a kind without a debug screen.
    void (*debug_line)(const KindStep& step, const char* name, char* line, int size,
                       int* plot_width, int* plot_height);
};

// Rings locked to the planet being drawn, in list order; set by the planet's set-up.
extern int32_t (&locked_ring_slots)[OBJECT_SLOTS];   // scene.frame.locked_ring_slots

// Indexed by ObjectKind; row 0 (no kind has number 0) is empty.
extern const ObjectKindInfo object_kinds[KIND_BITMAP + 1];

// The row of `kind`, or null for a kind outside 1 to 5.
const ObjectKindInfo* kind_info(int kind);
