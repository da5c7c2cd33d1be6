// params.cpp -- the only owner of the parameter set and the static menu tables: initial strings,
// choice lists, frame ranges and every menu item with what it edits.
#include "params.h"

#include <cstdio>
#include <cstring>

ParameterSet params{};

// ---- the eight menus -----------------------------------------------------------------------

// Shorthands that keep each table row on one line.
#define VAL_I(name, help, n) {name, help, ITEM_VALUE, VALUE_INT, n, AFTER_NONE}
#define VAL_R(name, help, n) {name, help, ITEM_VALUE, VALUE_REAL, n, AFTER_NONE}
#define VAL_S(name, help, n, after) {name, help, ITEM_VALUE, VALUE_STRING, n, after}
#define CHOICE(name, help, list) {name, help, ITEM_CHOICE, 0, list, AFTER_NONE}
#define TOGGLE(name, help, n, after) {name, help, ITEM_TOGGLE, 0, n, after}
#define ACTION(name, help, kind, after) {name, help, kind, 0, 0, after}
// Slots 16 and 17 of menus 1 to 5 edit the menu's own frame range, limited by I21 / I22.
#define FRAME_ITEMS \
    {"START FRAME", "Starting Frame number, from 0 to 999.", ITEM_VALUE, VALUE_FRAME, 21, AFTER_NONE}, \
    {"END FRAME", "Ending Frame number, from 0 to 999.", ITEM_VALUE, VALUE_FRAME, 22, AFTER_NONE}

const Menu menus[MENU_COUNT] = {
    // 0 FILE: frame size and range, project name, load, save, generate
    {{
        VAL_I("FRAME SPAN", "Total number of frames in an animation.", 0),
        VAL_I("START FRAME", "Starting Frame number, from 0 to 999.", 1),
        VAL_I("END FRAME", "Ending Frame number, from 0 to 999.", 2),
        VAL_I("THIS FRAME", "The Number of the current frame.", 3),
        VAL_I("WIDTH", "Width (in pixels) of each frame.", 4),
        VAL_I("HEIGHT", "Height of each frame in pixels.", 5),
        VAL_R("ASPECT RATIO", "Screen aspect, either 1.0 or 1.2", 0),
        VAL_R("PIXELS/DEGREE", "Number of pixels for one degree.", 6),
        VAL_S("PROJECT NAME", "Name (8 characters) of the project.", 0, AFTER_NONE),
        ACTION("LOAD PROJECT", "Load new Project configuration file.", ITEM_LOAD_PROJECT, AFTER_NONE),
        ACTION("SAVE PROJECT", "Save current state in project file.", ITEM_SAVE_PROJECT, AFTER_RESCAN_PROJECTS),
        ACTION("PREVIEW", "Preview the image for THIS FRAME.", ITEM_PREVIEW, AFTER_NONE),
        ACTION("DOFRAME", "Generate an image for THIS FRAME only.", ITEM_DOFRAME, AFTER_NONE),
        ACTION("DOALL", "Generate all images (START to END).", ITEM_DOALL, AFTER_NONE),
        VAL_S("BACKDROP", "Load PCX, BMP or TGA image as backdrop.", 1, AFTER_NONE),
        TOGGLE("FILE SEARCH", "Enable FRAME numbered backdrop files.", 15, AFTER_NONE),
    }},
    // 1 SKY: star field and background
    {{
        VAL_I("COLOUR ONE", "Top screen colour for backgrounds.", 6),
        VAL_I("COLOUR TWO", "Secondary colour for backgrounds.", 7),
        CHOICE("FADE TYPE", "Selects NONE, LINEAR or POLAR fade.", 0),
        VAL_I("START X", "Start X location of upper left pixel.", 26),
        VAL_I("START Y", "Start Y location of upper left pixel.", 28),
        VAL_I("END X", "Ending X location of lower right pixel.", 27),
        VAL_I("END Y", "Ending Y location of lower right pixel.", 29),
        CHOICE("STARS ENABLE", "Selects NO STARS, NORTH or SOUTH view.", 1),
        TOGGLE("STAR CALC", "Enable Precise star calculations.", 9, AFTER_NONE),
        VAL_R("STAR LONGITUDE", "Sets star central horizontal longitude.", 2),
        VAL_R("STAR LATITUDE", "Permits vertical adjustment of stars.", 3),
        VAL_R("STAR LONG INC", "Increments star longitude each frame.", 4),
        VAL_R("STAR LAT. INC", "Vertical adjustment of stars per frame.", 5),
        VAL_R("BRIGHTNESS", "Adjust star brightness: 1.0 = normal.", 1),
        VAL_R("TWINKLE", "Selects degree of star twinkle.", 8),
        VAL_R("REF DISTANCE", "Reference distance of the Star field", 18),
        FRAME_ITEMS,
    }},
    // 2 PLANET
    {{
        VAL_I("NUMBER", "Planet number in database.", 10),
        VAL_R("DIAMETER", "Pixel diameter (pole to pole).", 9),
        VAL_R("OBLATE RATIO", "Ratio of equatorial to polar diameter.", 10),
        VAL_R("POLAR ANGLE", "Orientation of the North Pole (90 deg.)", 11),
        VAL_R("PHASE", "Illuminated phase angle. Full = 180 deg", 12),
        VAL_R("LATITUDE", "Central latitude of planetary image.", 13),
        VAL_R("ROTATION INIT", "Initial Rotation angle 0-360 degrees.", 14),
        VAL_R("ROTATION INC", "Increase in planet rotation per frame.", 17),
        VAL_I("X CENTRE", "X Centre of the planet (pixels).", 11),
        VAL_I("Y CENTRE", "Vertical centre of planet (pixels).", 12),
        VAL_R("SHADING", "Terminator shading factor.", 15),
        VAL_R("LIGHTING LIMIT", "Planet illumination factor. 1.0=normal", 31),
        VAL_R("BACKLIGHT", "Illumination of the dark side.", 16),
        VAL_R("REF DISTANCE", "Reference distance at START frame image", 18),
        VAL_R("TRAVEL DISTANCE", "Distance travelled (at Travel Angle).", 29),
        VAL_R("TRAVEL ANGLE", "Angle of travel (screen centre = 0)", 30),
        FRAME_ITEMS,
    }},
    // 3 RING
    {{
        VAL_I("NUMBER", "Ring number in database.", 34),
        VAL_I("RING WIDTH", "Horizontal ring diameter (side to side)", 35),
        VAL_I("RING HEIGHT", "Vertical height of ring in pixels.", 36),
        VAL_R("ROTATION INIT", "Initial Rotation angle 0-360 degrees.", 36),
        VAL_R("ROTATION INC", "Increase in ring rotation per frame.", 37),
        VAL_I("X CENTRE", "Centre of the ring (pixels).", 37),
        VAL_I("Y CENTRE", "Vertical centre of ring (pixels).", 38),
        VAL_I("PLANET LOCK", "Planet object to follow.", 39),
        VAL_R("LIGHTING LIMIT", "Ring illumination factor. 1.0 = normal", 38),
        VAL_R("BACKLIGHT", "Illumination of dark side of a ring.", 39),
        VAL_R("TRANSPARENCY", "Transparency of ring, 0 = opaque.", 35),
        VAL_R("REF DISTANCE", "Reference distance for the START image.", 18),
        VAL_R("TRAVEL DISTANCE", "Distance travelled (at Travel Angle).", 29),
        VAL_R("TRAVEL ANGLE", "Angle of travel (screen centre = 0)", 30),
        TOGGLE("PLANET SHADOW", "Turn Planet shadows ON?.", 16, AFTER_NONE),
        TOGGLE("SUBPIXELLATION", "Compute extra samples for each pixel.", 17, AFTER_NONE),
        FRAME_ITEMS,
    }},
    // 4 COMET
    {{
        CHOICE("COMET TYPE", "Could be COMA, TAIL, HALO or TORUS.", 2),
        VAL_I("MID COLOUR", "Colour of the central regions of comet.", 15),
        VAL_I("EDGE COLOUR", "Edge colour of a comet object.", 16),
        VAL_R("DIAMETER", "Vertical dimension of comet (at START).", 19),
        VAL_R("ASPECT RATIO", "Ratio of horizontal to vertical size.", 20),
        VAL_R("TAIL ANGLE", "Comet tail angle (up or down).", 34),
        VAL_I("X CENTRE", "X Centre of the comet in the frame.", 13),
        VAL_I("Y CENTRE", "Vertical centre of comet in picture.", 14),
        VAL_R("SPECKLE", "Speckle factor.", 33),
        VAL_R("ILLUMINATION", "Edge shading/Central brightness factor.", 21),
        CHOICE("FADE FUNCTION", "Fade IN/OUT! NONE, FADE IN, FADE OUT.", 7),
        VAL_R("REF DISTANCE", "Reference distance to image at START.", 18),
        VAL_R("TRAVEL DISTANCE", "Distance travelled (at Travel Angle).", 29),
        VAL_R("TRAVEL ANGLE", "Angle of travel (screen centre = 0)", 30),
        VAL_R("VERTICAL ANGLE", "Vertical travel angle per frame.", 26),
        CHOICE("TRAVEL TYPE", "LINEAR, ACCEL, DECEL, SINE or COSINE.", 8),
        FRAME_ITEMS,
    }},
    // 5 BITMAP
    {{
        VAL_S("BITMAP FILE", "Bitmap disk filename. (TGA BMP PCX)", 2, AFTER_NONE),
        VAL_R("X SCALE", "Horizontal scaling for the START frame.", 23),
        VAL_R("Y SCALE", "Vertical scaling for the START frame.", 24),
        VAL_R("DISTANCE", "Distance at START frame. (for sorting)", 25),
        VAL_I("X CENTRE", "Horizontal centre of the bitmap.", 17),
        VAL_I("Y CENTRE", "Vertical centre of bitmap.", 18),
        TOGGLE("PLOT BLACK", "Enable plotting of zero (black) pixels.", 13, AFTER_NONE),
        VAL_R("LIGHTING", "Adjust overall brightness of bitmaps.", 32),
        CHOICE("FADE FUNCTION", "Fade over time, NONE, FADE IN/FADE OUT.", 3),
        VAL_R("TRANSPARENCY", "Degree of transparency at the START.", 28),
        CHOICE("TRANS FUNCTION", "FLAT, LEFT, RIGHT, TOP, BOT, PIXEL.", 5),
        TOGGLE("FILE SEARCH", "Enable FRAME numbered file search.", 5, AFTER_NONE),
        VAL_R("TRAVEL DISTANCE", "Distance travelled (at Travel Angle).", 29),
        VAL_R("TRAVEL ANGLE", "Angle of travel (screen centre = 0)", 30),
        VAL_R("TRAVEL VERTICAL", "Vertical travel angle per frame.", 26),
        CHOICE("TRAVEL TYPE", "LINEAR, ACCEL, DECEL, SINE or COSINE.", 6),
        FRAME_ITEMS,
    }},
    // 6 LIST: the object list
    {{
        ACTION("PREV OBJECT", "Make the Previous object active.", ITEM_PREV_OBJECT, AFTER_NONE),
        ACTION("NEXT OBJECT", "Make the next object active.", ITEM_NEXT_OBJECT, AFTER_NONE),
        ACTION("EDIT OBJECT", "Edit the object highlighted in list.", ITEM_EDIT_OBJECT, AFTER_NONE),
        ACTION("DELETE OBJECT", "Delete the object from the list.", ITEM_DELETE_OBJECT, AFTER_NONE),
        ACTION("CLEAR OBJECTS", "Erases ALL objects in the list.", ITEM_CLEAR_OBJECTS, AFTER_NONE),
    }},
    // 7 OPTIONS: paths, output formats, preview and perspective switches, help
    {{
        VAL_S("BITMAP PATH", "Select file path for imported images.", 3, AFTER_RESCAN_IMAGES),
        VAL_S("OUTPUT PATH", "Select file path for generated images.", 4, AFTER_NONE),
        TOGGLE("PATH ENABLE", "Enable PATH names (above) for files.", 14, AFTER_RESCAN_IMAGES),
        TOGGLE("SAVE AS BMP", "Enable saving as a greyscale BMP file.", 2, AFTER_NONE),
        TOGGLE("SAVE AS TGA", "Enable saving as 24-bit TGA files.", 3, AFTER_NONE),
        TOGGLE("PREVIEW RGB", "View previews in fixed-palette colour.", 7, AFTER_NONE),
        TOGGLE("PREVIEW DEBUG", "Enable position display in previews.", 8, AFTER_NONE),
        TOGGLE("PHASE ADJUST", "Use position to adjust illumination.", 6, AFTER_NONE),
        TOGGLE("X PERSPECTIVE", "Selects correct horizontal perspective.", 12, AFTER_NONE),
        TOGGLE("EDGE ADJUST", "Enable edge merge in scaled bitmaps.", 10, AFTER_NONE),
        ACTION("HELP", "Information on commands and functions.", ITEM_HELP, AFTER_NONE),
        ACTION("ABOUT", "About this program and its status.", ITEM_HELP, AFTER_NONE),
        ACTION("CREDITS", "Who is responsible for what.", ITEM_HELP, AFTER_NONE),
        CHOICE("LIST FONT", "Selects text font for item lists.", 9),
    }},
};
static_assert(sizeof menus / sizeof menus[0] == MENU_COUNT);

#undef VAL_I
#undef VAL_R
#undef VAL_S
#undef CHOICE
#undef TOGGLE
#undef ACTION
#undef FRAME_ITEMS

const char* const menu_names[MENU_COUNT] = {
    "FILE", "SKY", "PLANET", "RING", "COMET", "BITMAP", "LIST", "OPTIONS",
};
static_assert(sizeof menu_names / sizeof menu_names[0] == MENU_COUNT);

// ALT+F, ALT+S, ALT+P, ALT+R, ALT+C, ALT+B, ALT+L, ALT+O, then Escape.
const int hot_keys[MENU_COUNT + 1] = {289, 287, 281, 275, 302, 304, 294, 280, 27};
static_assert(sizeof hot_keys / sizeof hot_keys[0] == MENU_COUNT + 1);

// 1 = F2 preview, 2 = F4 store, 3 = Insert, 4 = Delete.  The object menus take the first three;
// LIST takes Delete only.
const int menu_object_keys[MENU_COUNT][4] = {
    {0, 0, 0, 0}, {1, 2, 3, 0}, {1, 2, 3, 0}, {1, 2, 3, 0},
    {1, 2, 3, 0}, {1, 2, 3, 0}, {4, 0, 0, 0}, {0, 0, 0, 0},
};
static_assert(sizeof menu_object_keys / sizeof menu_object_keys[0] == MENU_COUNT);

// ---- initial strings and choice lists ------------------------------------------------------

struct InitialString {
    const char* text;  // initial value of S<n>
    int32_t max_len;   // longest text the string dialog accepts
};

static const InitialString initial_strings[STRING_PARAM_COUNT] = {
    {"NOVANIM", 14},    // S0 PROJECT NAME
    {"SHIP.TGA", 14},   // S1 BACKDROP
    {"SHIP.TGA", 14},   // S2 BITMAP FILE
    {"\\NOVANIM\\", 30},// S3 BITMAP PATH
    {"/novanim/", 30},  // S4 OUTPUT PATH
    {"", 4},            // S5 spare
    {"", 4},            // S6 spare
    {"", 4},            // S7 spare
};
static_assert(sizeof initial_strings / sizeof initial_strings[0] == STRING_PARAM_COUNT);

struct InitialChoice {
    int32_t target;                         // I<n> that receives current
    int32_t current;                        // initial current
    const char* names[CHOICE_NAME_COUNT];   // null after the last name
};

static const InitialChoice initial_choices[CHOICE_LIST_COUNT] = {
    {8, 0, {"None", "Linear", "Polar"}},                                  // 0 SKY FADE TYPE
    {9, 1, {"No Stars", "North", "South"}},                               // 1 SKY STARS ENABLE
    {23, 0, {"Coma", "Tail RHS", "Tail LHS", "Halo", "Torus"}},           // 2 COMET TYPE
    {30, 0, {"None", "Fade IN", "Fade OUT"}},                             // 3 BITMAP FADE FUNCTION
    {25, 0, {"BMP", "PCX", "TGA"}},                                       // 4 no menu item
    {24, 0, {"Flat", "Left", "Right", "Top", "Bottom", "Pixel"}},         // 5 BITMAP TRANS FUNCTION
    {31, 0, {"Linear", "Accel", "Decel", "Sine", "Cosine"}},              // 6 BITMAP TRAVEL TYPE
    {32, 0, {"None", "Fade IN", "Fade OUT"}},                             // 7 COMET FADE FUNCTION
    {33, 0, {"Linear", "Accel", "Decel", "Sine", "Cosine"}},              // 8 COMET TRAVEL TYPE
    {19, 1, {"Small", "Normal", "Huge", "Micro", "Big", "Average"}},      // 9 OPTIONS LIST FONT
};
static_assert(sizeof initial_choices / sizeof initial_choices[0] == CHOICE_LIST_COUNT);

void params_reset_initial()
{
    // Values, toggles and limits are zero until the defaults file fills them.
    std::memset(&params, 0, sizeof params);
    for (int n = 0; n < STRING_PARAM_COUNT; ++n) {
        std::snprintf(params.string_params[n], STRING_BYTES, "%s", initial_strings[n].text);
        params.string_max_len[n] = initial_strings[n].max_len;
    }
    for (int l = 0; l < CHOICE_LIST_COUNT; ++l) {
        ChoiceList& c = params.choice_lists[l];
        c.target = initial_choices[l].target;
        c.current = initial_choices[l].current;
        c.count = 0;
        for (int k = 0; k < CHOICE_NAME_COUNT && initial_choices[l].names[k]; ++k) {
            std::snprintf(c.names[k], CHOICE_NAME_BYTES, "%s", initial_choices[l].names[k]);
            c.count = k + 1;
        }
    }
    // All sixteen frame-range values start at 0 (memset above).
}

// The program starts with the initial state, before main runs: nothing has to remember to call
// params_reset_initial first.
static const bool params_initialised = (params_reset_initial(), true);

void cycle_choice(int list)
{
    if (list < 0 || list >= CHOICE_LIST_COUNT)
        return;
    ChoiceList& c = params.choice_lists[list];
    c.current += 1;
    if (c.current >= c.count || c.current < 0)
        c.current = 0;
    if (c.target >= 0 && c.target < INT_PARAM_COUNT)
        params.int_params[c.target] = c.current;
}

void flip_toggle(int n)
{
    if (n < 0 || n >= TOGGLE_COUNT)
        return;
    params.toggles[n] = params.toggles[n] == 0 ? 1 : 0;
}

// True when a text of `bytes` bytes holds a NUL.
static bool terminated(const char* text, int bytes)
{
    return std::memchr(text, 0, static_cast<size_t>(bytes)) != nullptr;
}

int check_params_state()
{
    int broken = 0;

    // Choice lists: a count of 1 to 6 names, a target among the integers, current inside the list.
    for (int l = 0; l < CHOICE_LIST_COUNT; ++l) {
        const ChoiceList& c = params.choice_lists[l];
        if (c.count < 1 || c.count > CHOICE_NAME_COUNT)
            ++broken;
        if (c.target < 0 || c.target >= INT_PARAM_COUNT)
            ++broken;
        if (c.current < 0 || c.current >= c.count)
            ++broken;
        for (int k = 0; k < CHOICE_NAME_COUNT; ++k)
            if (!terminated(c.names[k], CHOICE_NAME_BYTES))
                ++broken;
    }

    // Strings end inside their buffer, and the dialog limit leaves room for the NUL.
    for (int n = 0; n < STRING_PARAM_COUNT; ++n) {
        if (!terminated(params.string_params[n], STRING_BYTES))
            ++broken;
        if (params.string_max_len[n] < 0 || params.string_max_len[n] >= STRING_BYTES)
            ++broken;
    }

    // Menus: used slots contiguous from slot 0, every index inside the array it selects.
    for (int m = 0; m < MENU_COUNT; ++m) {
        bool ended = false;
        for (int s = 0; s < MENU_SLOTS; ++s) {
            const MenuItem& it = menus[m].items[s];
            if (it.kind == ITEM_NONE) {
                ended = true;
                continue;
            }
            if (ended)
                ++broken;  // an item after the slot that ends the menu is never shown
            if (!terminated(it.name, sizeof it.name) || !terminated(it.help, sizeof it.help))
                ++broken;
            if (it.after_action < AFTER_NONE || it.after_action > AFTER_RESCAN_IMAGES)
                ++broken;
            int limit = -1;
            if (it.kind == ITEM_CHOICE)
                limit = CHOICE_LIST_COUNT;
            else if (it.kind == ITEM_TOGGLE)
                limit = TOGGLE_COUNT;
            else if (it.kind == ITEM_VALUE) {
                switch (it.value_type) {
                case VALUE_REAL: limit = REAL_PARAM_COUNT; break;
                case VALUE_INT: limit = INT_PARAM_COUNT; break;
                case VALUE_STRING: limit = STRING_PARAM_COUNT; break;
                case VALUE_FRAME:
                    if (it.param_index != 21 && it.param_index != 22)
                        ++broken;
                    limit = INT_PARAM_COUNT;
                    break;
                default: ++broken; break;
                }
            }
            if (limit > 0 && (it.param_index < 0 || it.param_index >= limit))
                ++broken;
        }
    }
    return broken;
}
