// params.cpp -- the only owner of the parameter set and the static menu tables: initial strings,
// choice lists, frame ranges and every menu item with what it edits.
#include "params.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "model/choice_values.h"
#include "model/key_codes.h"
#include "platform/frame_size.h"


// ---- the eight menus -----------------------------------------------------------------------

// Shorthands that keep each table row on one line.
#define VAL_I(name, help, n) {name, help, ITEM_VALUE, VALUE_INT, n, AFTER_NONE}
#define VAL_R(name, help, n) {name, help, ITEM_VALUE, VALUE_REAL, n, AFTER_NONE}
// Strings take an after-action because a changed path can call for a new scan: BITMAP PATH uses
// AFTER_RESCAN_IMAGES, while OUTPUT PATH needs none.
#define VAL_S(name, help, n, after) {name, help, ITEM_VALUE, VALUE_STRING, n, after}
// The index is a choice list number, not an integer parameter. The integer is reached through that
// list's target: FADE TYPE in SKY names list 0, whose target is I_SKY_FADE_TYPE, number 8.
#define CHOICE(name, help, list) {name, help, ITEM_CHOICE, 0, list, AFTER_NONE}
// The value type stays 0 because it has a meaning for ITEM_VALUE only; the kind alone selects the
// toggles array.
#define TOGGLE(name, help, n, after) {name, help, ITEM_TOGGLE, 0, n, after}
// Both the value type and the index are 0 here, since the kind says everything. check_params_state
// accordingly applies no index limit to these rows.
#define ACTION(name, help, kind, after) {name, help, kind, 0, 0, after}
// Slots 16 and 17 of menus 1 to 5 edit the menu's own frame range, limited by I21 / I22.
#define FRAME_ITEMS \
    {"START FRAME", "Starting Frame number, from 0 to 999.", ITEM_VALUE, VALUE_FRAME, I_RANGE_START, AFTER_NONE}, \
    {"END FRAME", "Ending Frame number, from 0 to 999.", ITEM_VALUE, VALUE_FRAME, I_RANGE_END, AFTER_NONE}

// Slots not listed are zero-filled, and because ITEM_NONE is 0 they end the menu: FILE lists 16
// items, so its slots 16 to 19 are empty. Menus 1 to 5 list exactly 16 items of their own before
// FRAME_ITEMS, which is what puts the frame range in slots 16 and 17; adding or removing an item
// there moves it. Labels may have 15 characters and help texts 39, as the language rejects a
// literal that leaves no room for its NUL.
const Menu menus[MENU_COUNT] = {
    // 0 FILE: frame size and range, project name, load, save, generate
    {{
        VAL_I("FRAME SPAN", "Total number of frames in an animation.", I_FRAME_SPAN),
        VAL_I("START FRAME", "Starting Frame number, from 0 to 999.", I_START_FRAME),
        VAL_I("END FRAME", "Ending Frame number, from 0 to 999.", I_END_FRAME),
        VAL_I("THIS FRAME", "The Number of the current frame.", I_THIS_FRAME),
        VAL_I("WIDTH", "Width (in pixels) of each frame.", I_WIDTH),
        VAL_I("HEIGHT", "Height of each frame in pixels.", I_HEIGHT),
        VAL_R("ASPECT RATIO", "Screen aspect, either 1.0 or 1.2", R_ASPECT_RATIO),
        VAL_R("PIXELS/DEGREE", "Number of pixels for one degree.", R_PIXELS_PER_DEGREE),
        VAL_S("PROJECT NAME", "Name (8 characters) of the project.", S_PROJECT_NAME, AFTER_NONE),
        ACTION("LOAD PROJECT", "Load new Project configuration file.", ITEM_LOAD_PROJECT, AFTER_NONE),
        ACTION("SAVE PROJECT", "Save current state in project file.", ITEM_SAVE_PROJECT, AFTER_RESCAN_PROJECTS),
        ACTION("PREVIEW", "Preview the image for THIS FRAME.", ITEM_PREVIEW, AFTER_NONE),
        ACTION("DOFRAME", "Generate an image for THIS FRAME only.", ITEM_DOFRAME, AFTER_NONE),
        ACTION("DOALL", "Generate all images (START to END).", ITEM_DOALL, AFTER_NONE),
        VAL_S("BACKDROP", "Backdrop: TGA BMP PCX PNG or JPG file.", S_BACKDROP, AFTER_NONE),
        TOGGLE("FILE SEARCH", "Enable FRAME numbered backdrop files.", T_BACKDROP_FILE_SEARCH, AFTER_NONE),
    }},
    // 1 SKY: star field and background
    {{
        VAL_I("COLOUR ONE", "Top screen colour for backgrounds.", I_SKY_COLOUR_ONE),
        VAL_I("COLOUR TWO", "Secondary colour for backgrounds.", I_SKY_COLOUR_TWO),
        CHOICE("FADE TYPE", "Selects NONE, LINEAR or POLAR fade.", CHOICES_SKY_FADE_TYPE),
        VAL_I("START X", "Start X location of upper left pixel.", I_SKY_START_X),
        VAL_I("START Y", "Start Y location of upper left pixel.", I_SKY_START_Y),
        VAL_I("END X", "Ending X location of lower right pixel.", I_SKY_END_X),
        VAL_I("END Y", "Ending Y location of lower right pixel.", I_SKY_END_Y),
        CHOICE("STARS ENABLE", "Selects NO STARS, NORTH or SOUTH view.", CHOICES_STARS_ENABLE),
        TOGGLE("STAR CALC", "Enable Precise star calculations.", T_STAR_CALC, AFTER_NONE),
        VAL_R("STAR LONGITUDE", "Sets star central horizontal longitude.", R_STAR_LONGITUDE),
        VAL_R("STAR LATITUDE", "Permits vertical adjustment of stars.", R_STAR_LATITUDE),
        VAL_R("STAR LONG INC", "Increments star longitude each frame.", R_STAR_LONG_INC),
        VAL_R("STAR LAT. INC", "Vertical adjustment of stars per frame.", R_STAR_LAT_INC),
        VAL_R("BRIGHTNESS", "Adjust star brightness: 1.0 = normal.", R_STAR_BRIGHTNESS),
        VAL_R("TWINKLE", "Selects degree of star twinkle.", R_STAR_TWINKLE),
        VAL_R("REF DISTANCE", "Reference distance of the Star field", R_REF_DISTANCE),
        FRAME_ITEMS,
    }},
    // 2 PLANET
    {{
        VAL_I("NUMBER", "Planet number in database.", I_PLANET_NUMBER),
        VAL_R("DIAMETER", "Pixel diameter (pole to pole).", R_PLANET_DIAMETER),
        VAL_R("OBLATE RATIO", "Ratio of equatorial to polar diameter.", R_PLANET_OBLATE_RATIO),
        VAL_R("POLAR ANGLE", "Orientation of the North Pole (90 deg.)", R_PLANET_POLAR_ANGLE),
        VAL_R("PHASE", "Illuminated phase angle. Full = 180 deg", R_PLANET_PHASE),
        VAL_R("LATITUDE", "Central latitude of planetary image.", R_PLANET_LATITUDE),
        VAL_R("ROTATION INIT", "Initial Rotation angle 0-360 degrees.", R_PLANET_ROTATION_INIT),
        VAL_R("ROTATION INC", "Increase in planet rotation per frame.", R_PLANET_ROTATION_INC),
        VAL_I("X CENTRE", "X Centre of the planet (pixels).", I_PLANET_X_CENTRE),
        VAL_I("Y CENTRE", "Vertical centre of planet (pixels).", I_PLANET_Y_CENTRE),
        VAL_R("SHADING", "Terminator shading factor.", R_PLANET_SHADING),
        VAL_R("LIGHTING LIMIT", "Planet illumination factor. 1.0=normal", R_PLANET_LIGHTING_LIMIT),
        VAL_R("BACKLIGHT", "Illumination of the dark side.", R_PLANET_BACKLIGHT),
        VAL_R("REF DISTANCE", "Reference distance at START frame image", R_REF_DISTANCE),
        VAL_R("TRAVEL DISTANCE", "Distance travelled (at Travel Angle).", R_TRAVEL_DISTANCE),
        VAL_R("TRAVEL ANGLE", "Angle of travel (screen centre = 0)", R_TRAVEL_ANGLE),
        FRAME_ITEMS,
    }},
    // 3 RING
    {{
        VAL_I("NUMBER", "Ring number in database.", I_RING_NUMBER),
        VAL_I("RING WIDTH", "Horizontal ring diameter (side to side)", I_RING_WIDTH),
        VAL_I("RING HEIGHT", "Vertical height of ring in pixels.", I_RING_HEIGHT),
        VAL_R("ROTATION INIT", "Initial Rotation angle 0-360 degrees.", R_RING_ROTATION_INIT),
        VAL_R("ROTATION INC", "Increase in ring rotation per frame.", R_RING_ROTATION_INC),
        VAL_I("X CENTRE", "Centre of the ring (pixels).", I_RING_X_CENTRE),
        VAL_I("Y CENTRE", "Vertical centre of ring (pixels).", I_RING_Y_CENTRE),
        VAL_I("PLANET LOCK", "Planet object to follow.", I_RING_LOCK),
        VAL_R("LIGHTING LIMIT", "Ring illumination factor. 1.0 = normal", R_RING_LIGHTING_LIMIT),
        VAL_R("BACKLIGHT", "Illumination of dark side of a ring.", R_RING_BACKLIGHT),
        VAL_R("TRANSPARENCY", "Transparency of ring, 0 = opaque.", R_RING_TRANSPARENCY),
        VAL_R("REF DISTANCE", "Reference distance for the START image.", R_REF_DISTANCE),
        VAL_R("TRAVEL DISTANCE", "Distance travelled (at Travel Angle).", R_TRAVEL_DISTANCE),
        VAL_R("TRAVEL ANGLE", "Angle of travel (screen centre = 0)", R_TRAVEL_ANGLE),
        TOGGLE("PLANET SHADOW", "Turn Planet shadows ON?.", T_PLANET_SHADOW, AFTER_NONE),
        TOGGLE("SUBPIXELLATION", "Compute extra samples for each pixel.", T_SUBPIXELLATION, AFTER_NONE),
        FRAME_ITEMS,
    }},
    // 4 COMET
    {{
        CHOICE("COMET TYPE", "Could be COMA, TAIL, HALO or TORUS.", CHOICES_COMET_TYPE),
        VAL_I("MID COLOUR", "Colour of the central regions of comet.", I_COMET_MID_COLOUR),
        VAL_I("EDGE COLOUR", "Edge colour of a comet object.", I_COMET_EDGE_COLOUR),
        VAL_R("DIAMETER", "Vertical dimension of comet (at START).", R_COMET_DIAMETER),
        VAL_R("ASPECT RATIO", "Ratio of horizontal to vertical size.", R_COMET_ASPECT_RATIO),
        VAL_R("TAIL ANGLE", "Comet tail angle (up or down).", R_COMET_TAIL_ANGLE),
        VAL_I("X CENTRE", "X Centre of the comet in the frame.", I_COMET_X_CENTRE),
        VAL_I("Y CENTRE", "Vertical centre of comet in picture.", I_COMET_Y_CENTRE),
        VAL_R("SPECKLE", "Speckle factor.", R_COMET_SPECKLE),
        VAL_R("ILLUMINATION", "Edge shading/Central brightness factor.", R_COMET_ILLUMINATION),
        CHOICE("FADE FUNCTION", "Fade IN/OUT! NONE, FADE IN, FADE OUT.", CHOICES_COMET_FADE_FUNCTION),
        VAL_R("REF DISTANCE", "Reference distance to image at START.", R_REF_DISTANCE),
        VAL_R("TRAVEL DISTANCE", "Distance travelled (at Travel Angle).", R_TRAVEL_DISTANCE),
        VAL_R("TRAVEL ANGLE", "Angle of travel (screen centre = 0)", R_TRAVEL_ANGLE),
        VAL_R("VERTICAL ANGLE", "Vertical travel angle per frame.", R_VERTICAL_ANGLE),
        CHOICE("TRAVEL TYPE", "LINEAR, ACCEL, DECEL, SINE or COSINE.", CHOICES_COMET_TRAVEL_TYPE),
        FRAME_ITEMS,
    }},
    // 5 BITMAP
    {{
        VAL_S("BITMAP FILE", "Bitmap file: TGA BMP PCX PNG or JPG.", S_BITMAP_FILE, AFTER_NONE),
        VAL_R("X SCALE", "Horizontal scaling for the START frame.", R_BITMAP_X_SCALE),
        VAL_R("Y SCALE", "Vertical scaling for the START frame.", R_BITMAP_Y_SCALE),
        VAL_R("DISTANCE", "Distance at START frame. (for sorting)", R_BITMAP_DISTANCE),
        VAL_I("X CENTRE", "Horizontal centre of the bitmap.", I_BITMAP_X_CENTRE),
        VAL_I("Y CENTRE", "Vertical centre of bitmap.", I_BITMAP_Y_CENTRE),
        TOGGLE("PLOT BLACK", "Enable plotting of zero (black) pixels.", T_PLOT_BLACK, AFTER_NONE),
        VAL_R("LIGHTING", "Adjust overall brightness of bitmaps.", R_BITMAP_LIGHTING),
        CHOICE("FADE FUNCTION", "Fade over time, NONE, FADE IN/FADE OUT.", CHOICES_BITMAP_FADE_FUNCTION),
        VAL_R("TRANSPARENCY", "Degree of transparency at the START.", R_BITMAP_TRANSPARENCY),
        CHOICE("TRANS FUNCTION", "FLAT, LEFT, RIGHT, TOP, BOT, PIXEL.", CHOICES_BITMAP_TRANS_FUNCTION),
        TOGGLE("FILE SEARCH", "Enable FRAME numbered file search.", T_BITMAP_FILE_SEARCH, AFTER_NONE),
        VAL_R("TRAVEL DISTANCE", "Distance travelled (at Travel Angle).", R_TRAVEL_DISTANCE),
        VAL_R("TRAVEL ANGLE", "Angle of travel (screen centre = 0)", R_TRAVEL_ANGLE),
        VAL_R("TRAVEL VERTICAL", "Vertical travel angle per frame.", R_VERTICAL_ANGLE),
        CHOICE("TRAVEL TYPE", "LINEAR, ACCEL, DECEL, SINE or COSINE.", CHOICES_BITMAP_TRAVEL_TYPE),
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
        VAL_S("BITMAP PATH", "Select file path for imported images.", S_BITMAP_PATH, AFTER_RESCAN_IMAGES),
        VAL_S("OUTPUT PATH", "Select file path for generated images.", S_OUTPUT_PATH, AFTER_NONE),
        TOGGLE("PATH ENABLE", "Enable PATH names (above) for files.", T_PATH_ENABLE, AFTER_RESCAN_IMAGES),
        TOGGLE("SAVE AS BMP", "Enable saving as a greyscale BMP file.", T_SAVE_AS_BMP, AFTER_NONE),
        TOGGLE("SAVE AS TGA", "Enable saving as 24-bit TGA files.", T_SAVE_AS_TGA, AFTER_NONE),
        TOGGLE("PREVIEW RGB", "View previews in fixed-palette colour.", T_PREVIEW_RGB, AFTER_NONE),
        TOGGLE("PREVIEW DEBUG", "Enable position display in previews.", T_PREVIEW_DEBUG, AFTER_NONE),
        TOGGLE("PHASE ADJUST", "Use position to adjust illumination.", T_PHASE_ADJUST, AFTER_NONE),
        TOGGLE("X PERSPECTIVE", "Selects correct horizontal perspective.", T_X_PERSPECTIVE, AFTER_NONE),
        TOGGLE("EDGE ADJUST", "Enable edge merge in scaled bitmaps.", T_EDGE_ADJUST, AFTER_NONE),
        ACTION("HELP", "Information on commands and functions.", ITEM_HELP, AFTER_NONE),
        ACTION("ABOUT", "About this program and its status.", ITEM_HELP, AFTER_NONE),
        ACTION("CREDITS", "Who is responsible for what.", ITEM_HELP, AFTER_NONE),
        CHOICE("LIST FONT", "Selects text font for item lists.", CHOICES_LIST_FONT),
        TOGGLE("HIGH QUALITY", "Smooth maps, real stars, ring shadows.", T_HIGH_QUALITY, AFTER_NONE),
        VAL_I("ANTIALIAS", "Smooth edges: 2 to 4 samples, 1 = off.", I_ANTIALIAS),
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

// The index is the menu number, shared with menus, hot_keys, menu_object_keys and
// params.frame_ranges. Reordering the menus means reordering all of these together with
// MenuNumber.
const char* const menu_names[MENU_COUNT] = {
    "FILE", "SKY", "PLANET", "RING", "COMET", "BITMAP", "LIST", "OPTIONS",
};
static_assert(sizeof menu_names / sizeof menu_names[0] == MENU_COUNT);

// ALT+F, ALT+S, ALT+P, ALT+R, ALT+C, ALT+B, ALT+L, ALT+O, then Escape.
const int hot_keys[MENU_COUNT + 1] = {
    KEY_CODE_ALT_F, KEY_CODE_ALT_S, KEY_CODE_ALT_P, KEY_CODE_ALT_R, KEY_CODE_ALT_C, KEY_CODE_ALT_B,
    KEY_CODE_ALT_L, KEY_CODE_ALT_O, KEY_CODE_ESC,
};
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
    // Copied into a buffer of STRING_BYTES, so at most 39 characters arrive; an empty text is a
    // valid start value.
    const char* text;  // initial value of S<n>
    // Counts characters without the NUL and must therefore stay below STRING_BYTES;
    // check_params_state counts a limit of 40 or more as broken.
    int32_t max_len;   // longest text the string dialog accepts
};

// Row n initialises S<n>, so the rows must keep the order of StringParam.
static const InitialString initial_strings[STRING_PARAM_COUNT] = {
    {"NOVANIM", 14},    // S0 PROJECT NAME
    {"", 14},           // S1 BACKDROP: none until the user names a picture
    {"SHIP.TGA", 14},   // S2 BITMAP FILE
    {"\\NOVANIM\\", 30},// S3 BITMAP PATH
    {"/novanim/", 30},  // S4 OUTPUT PATH
    {"", 4},            // S5 spare
    {"", 4},            // S6 spare
    {"", 4},            // S7 spare
};
static_assert(sizeof initial_strings / sizeof initial_strings[0] == STRING_PARAM_COUNT);

// Holds pointers to literals rather than the character buffers of ChoiceList, so the whole table
// can be constexpr and its names can be counted while compiling. params_reset_initial copies it
// into the editable lists.
struct InitialChoice {
    int32_t target;                         // I<n> that receives current
    // Counts from 0: STARS ENABLE starts at 1, which is North, and LIST FONT at 1, which is
    // Normal.
    int32_t current;                        // initial current
    // A list with all six names has no null after it, so loops must test the index against
    // CHOICE_NAME_COUNT as well. Names longer than 9 characters would be cut when copied.
    const char* names[CHOICE_NAME_COUNT];   // null after the last name
};

// Rows follow ChoiceListId. The position of a name is the number its target integer receives, so
// Halo in COMET TYPE means 3. Moving a name changes what a stored number selects, and the
// static_asserts below compare only how many names there are, not their order.
static constexpr InitialChoice initial_choices[CHOICE_LIST_COUNT] = {
    {I_SKY_FADE_TYPE, 0, {"None", "Linear", "Polar"}},                                  // 0 SKY FADE TYPE
    {I_STARS_ENABLE, 1, {"No Stars", "North", "South"}},                                // 1 SKY STARS ENABLE
    {I_COMET_TYPE, 0, {"Coma", "Tail RHS", "Tail LHS", "Halo", "Torus"}},               // 2 COMET TYPE
    {I_BITMAP_FADE_FUNCTION, 0, {"None", "Fade IN", "Fade OUT"}},                       // 3 BITMAP FADE FUNCTION
    {I_IMAGE_FORMAT, 0, {"BMP", "PCX", "TGA"}},                                         // 4 no menu item
    {I_BITMAP_TRANS_FUNCTION, 0, {"Flat", "Left", "Right", "Top", "Bottom", "Pixel"}},  // 5 BITMAP TRANS FUNCTION
    {I_BITMAP_TRAVEL_TYPE, 0, {"Linear", "Accel", "Decel", "Sine", "Cosine"}},          // 6 BITMAP TRAVEL TYPE
    {I_COMET_FADE_FUNCTION, 0, {"None", "Fade IN", "Fade OUT"}},                        // 7 COMET FADE FUNCTION
    {I_COMET_TRAVEL_TYPE, 0, {"Linear", "Accel", "Decel", "Sine", "Cosine"}},           // 8 COMET TRAVEL TYPE
    {I_LIST_FONT, 1, {"Small", "Normal", "Huge", "Micro", "Big", "Average"}},           // 9 OPTIONS LIST FONT
};
static_assert(sizeof initial_choices / sizeof initial_choices[0] == CHOICE_LIST_COUNT);

// Names of choice list `list`.
constexpr int choice_names(ChoiceListId list)
{
    // Runs at compile time for the static_asserts below. It counts up to the first null pointer:
    // SKY FADE TYPE has three names, so n stops at 3.
    int n = 0;
    // The bound must be tested first. BITMAP TRANS FUNCTION uses all six places, so n reaches 6
    // and the loop ends without reading names[6], which lies outside the array and would not
    // compile in a constant expression.
    while (n < CHOICE_NAME_COUNT && initial_choices[list].names[n])
        ++n;
    return n;
}
// Each list names every value the renderers and the engine tell apart, and no more.
static_assert(choice_names(CHOICES_SKY_FADE_TYPE) == SKY_FADE_COUNT);
// A failure in this group means that a list and its constant have drifted apart: add or remove the
// name in initial_choices together with the value it stands for.
static_assert(choice_names(CHOICES_STARS_ENABLE) == STAR_VIEW_COUNT);
static_assert(choice_names(CHOICES_COMET_TYPE) == COMET_TYPE_COUNT);
// LIGHT_FADE_COUNT is also checked against the comet list below, so a new fade needs a name in
// both lists.
static_assert(choice_names(CHOICES_BITMAP_FADE_FUNCTION) == LIGHT_FADE_COUNT);
// This list has no menu item, yet it is held to the same rule.
static_assert(choice_names(CHOICES_IMAGE_FORMAT) == IMAGE_FORMAT_COUNT);
static_assert(choice_names(CHOICES_BITMAP_TRANS_FUNCTION) == TRANS_FUNCTION_COUNT);
// Bitmaps and comets share TRAVEL_TYPE_COUNT too; a new travel type has to be named in both lists.
static_assert(choice_names(CHOICES_BITMAP_TRAVEL_TYPE) == TRAVEL_TYPE_COUNT);
static_assert(choice_names(CHOICES_COMET_FADE_FUNCTION) == LIGHT_FADE_COUNT);
static_assert(choice_names(CHOICES_COMET_TRAVEL_TYPE) == TRAVEL_TYPE_COUNT);
static_assert(choice_names(CHOICES_LIST_FONT) == LIST_FONT_CHOICES);

// Clears the whole set, then fills in strings, their length limits and the choice lists. The
// clearing works on raw bytes, so ParameterSet must stay plain data; a member with a constructor,
// such as std::string, would be corrupted. Limits are wiped as well, so a call during the run has
// to be followed by loading the defaults again. The target integers are not written here: list 1
// stands at 1 while I_STARS_ENABLE is 0 until other code sets it.
void params_reset_initial()
{
    // Values, toggles and limits are zero until the defaults file fills them.
    std::memset(&params, 0, sizeof params);
    for (int n = 0; n < STRING_PARAM_COUNT; ++n) {
        // snprintf cuts a long text to 39 characters and still writes the NUL. The fixed format
        // keeps a percent sign in the text from being read as a conversion.
        std::snprintf(params.string_params[n], STRING_BYTES, "%s", initial_strings[n].text);
        // Rewritten here because the clearing above set it to 0 along with everything else.
        params.string_max_len[n] = initial_strings[n].max_len;
    }
    for (int l = 0; l < CHOICE_LIST_COUNT; ++l) {
        // A reference, since the list is filled in place; a copy would leave params unchanged.
        ChoiceList& c = params.choice_lists[l];
        c.target = initial_choices[l].target;
        c.current = initial_choices[l].current;
        // Starting from 0 keeps the count right even for a row without names, where the loop below
        // does not run.
        c.count = 0;
        // Stops under the same conditions as choice_names, so the count stored here equals the one
        // checked at compile time. Unused name buffers stay empty strings from the clearing, which
        // check_params_state relies on.
        for (int k = 0; k < CHOICE_NAME_COUNT && initial_choices[l].names[k]; ++k) {
            std::snprintf(c.names[k], CHOICE_NAME_BYTES, "%s", initial_choices[l].names[k]);
            // Follows the last copied index: after Polar, k is 2 and the count becomes 3.
            c.count = k + 1;
        }
    }
    // All sixteen frame-range values start at 0 (memset above).
}

// The program starts with the initial state, before main runs: nothing has to remember to call
// params_reset_initial first.
static const bool params_initialised = (params_reset_initial(), true);

// The list keeps the position and the integer parameter gets a copy, so both have to change
// together. With the five comet types, a current of 4 becomes 5, wraps to 0, and I_COMET_TYPE is
// set to 0.
void cycle_choice(int list)
{
    // A list number outside the table is ignored, because the reference taken next would otherwise
    // point outside choice_lists.
    if (list < 0 || list >= CHOICE_LIST_COUNT)
        return;
    ChoiceList& c = params.choice_lists[list];
    c.current += 1;
    // Besides the normal wrap this repairs a current that was out of range before the call: -5
    // becomes -4 and then 0, and 9 in a list of three becomes 10 and then 0. A list with a count
    // of 0 also ends at 0.
    if (c.current >= c.count || c.current < 0)
        c.current = 0;
    // The target is tested before it is used as an index. When it is out of range the list still
    // advances, but no integer is written.
    if (c.target >= 0 && c.target < INT_PARAM_COUNT)
        params.int_params[c.target] = c.current;
}

// Only limits change here, not the positions themselves. It has to run after the defaults file has
// supplied its limits, since loading them later would replace the widened ones. With largest at
// 640, the minimum becomes -640 or lower and the maximum 1280 or higher.
void widen_position_limits(int largest)
{
    // A new position parameter must be added here to get the wider limits; sizes such as RING
    // WIDTH are left out.
    static const int positions[] = {I_PLANET_X_CENTRE, I_PLANET_Y_CENTRE, I_COMET_X_CENTRE,
                                    I_COMET_Y_CENTRE,  I_BITMAP_X_CENTRE, I_BITMAP_Y_CENTRE,
                                    I_SKY_START_X,     I_SKY_END_X,       I_SKY_START_Y,
                                    I_SKY_END_Y,       I_RING_X_CENTRE,   I_RING_Y_CENTRE};
    for (const int n : positions) {
        // Taking the smaller minimum and the larger maximum means limits can only widen: a file's
        // own -2000 survives a call with 640. Repeating the call changes nothing, and a later call
        // with a smaller size does not narrow them again.
        params.int_min[n] = std::min(params.int_min[n], -largest);
        // The doubling is done in int, so largest must not exceed half the int range.
        params.int_max[n] = std::max(params.int_max[n], 2 * largest);
    }
}


// Computed afresh on each call, so an edit of WIDTH takes effect at once, while the parameter
// itself keeps the number entered.
int frame_layout_width()
{
    // With an image 640 wide, a WIDTH of 2000 gives 640 and one of -5 gives 0. std::clamp requires
    // the upper bound not to be below the lower, so frame_image_width must not return a negative
    // number.
    return std::clamp<int>(I(I_WIDTH), 0, frame_image_width());
}

// Same rule as for the width, but limited separately: a HEIGHT that is too large is cut without
// scaling the width to match.
int frame_layout_height()
{
    // When the image height is 0 both bounds are 0, so the result is 0 whatever HEIGHT holds.
    return std::clamp<int>(I(I_HEIGHT), 0, frame_image_height());
}

// Code that needs the real size during a walk, for instance to size a buffer, must call
// frame_layout_width instead, because this returns 0 then.
int frame_width()
{
    // Read on each call, so a width fetched before frame_walking changes is out of date
    // afterwards.
    return frame_walking ? 0 : frame_layout_width();
}

// Switches on the same flag as frame_width, so both sizes drop to 0 together.
int frame_height()
{
    return frame_walking ? 0 : frame_layout_height();
}

// Any non-zero value counts as on. A loaded 5 therefore goes to 0 first and to 1 on the next call,
// after which only 0 and 1 occur.
void flip_toggle(int n)
{
    // Guards the array index: a number outside T0 to T19 changes nothing.
    if (n < 0 || n >= TOGGLE_COUNT)
        return;
    params.toggles[n] = params.toggles[n] == 0 ? 1 : 0;
}

// True when a text of `bytes` bytes holds a NUL.
static bool terminated(const char* text, int bytes)
{
    // The search is limited to the buffer's own size, so a text without a NUL is reported instead
    // of being read past its end, as strlen would do.
    return std::memchr(text, 0, static_cast<size_t>(bytes)) != nullptr;
}

// Goes through the choice lists, the strings and the menus without changing them. It carries on
// after a violation, so the result covers the whole state, and one bad entry can add more than 1.
int check_params_state()
{
    int broken = 0;

    // Choice lists: a count of 1 to 6 names, a target among the integers, current inside the list.
    for (int l = 0; l < CHOICE_LIST_COUNT; ++l) {
        const ChoiceList& c = params.choice_lists[l];
        // A count above 6 would let cycle_choice step to a name that does not exist.
        if (c.count < 1 || c.count > CHOICE_NAME_COUNT)
            ++broken;
        // cycle_choice skips its write for such a target, so without this check the menu choice
        // would silently have no effect.
        if (c.target < 0 || c.target >= INT_PARAM_COUNT)
            ++broken;
        // A count of 0 fails here as well as above, since no current is below 0 and at least 0 at
        // once; such a list adds 2.
        if (c.current < 0 || c.current >= c.count)
            ++broken;
        // Looks at all six buffers, not just those in use, so unused ones must hold a NUL too.
        for (int k = 0; k < CHOICE_NAME_COUNT; ++k)
            if (!terminated(c.names[k], CHOICE_NAME_BYTES))
                ++broken;
    }

    // Strings end inside their buffer, and the dialog limit leaves room for the NUL.
    for (int n = 0; n < STRING_PARAM_COUNT; ++n) {
        if (!terminated(params.string_params[n], STRING_BYTES))
            ++broken;
        // The largest limit accepted is 39, which with the NUL fills the 40 bytes.
        if (params.string_max_len[n] < 0 || params.string_max_len[n] >= STRING_BYTES)
            ++broken;
    }

    // Menus: used slots contiguous from slot 0, every index inside the array it selects.
    for (int m = 0; m < MENU_COUNT; ++m) {
        // Starts anew for each menu and is set by the first empty slot.
        bool ended = false;
        // Visits all 20 slots instead of stopping at the end of the menu, because an item behind a
        // gap can only be found that way.
        for (int s = 0; s < MENU_SLOTS; ++s) {
            const MenuItem& it = menus[m].items[s];
            if (it.kind == ITEM_NONE) {
                ended = true;
                // An empty slot has no text or index to check.
                continue;
            }
            if (ended)
                ++broken;  // an item after the slot that ends the menu is never shown
            // name and help are arrays inside the item, so sizeof gives 16 and 40; changing them
            // to pointers would make it the size of a pointer.
            if (!terminated(it.name, sizeof it.name) || !terminated(it.help, sizeof it.help))
                ++broken;
            // A plain range test is enough while the after-actions are numbered without gaps. A
            // new one placed after AFTER_RESCAN_IMAGES must become the upper bound here.
            if (it.after_action < AFTER_NONE || it.after_action > AFTER_RESCAN_IMAGES)
                ++broken;
            // Stays -1 for kinds that use no index, such as ITEM_HELP or ITEM_PREVIEW, and the
            // test at the end of the loop then skips them.
            int limit = -1;
            if (it.kind == ITEM_CHOICE)
                limit = CHOICE_LIST_COUNT;
            else if (it.kind == ITEM_TOGGLE)
                limit = TOGGLE_COUNT;
            else if (it.kind == ITEM_VALUE) {
                // The value type selects the array, so the same index can be valid for one type
                // and not for another: 25 fits the integers but not the 8 strings.
                switch (it.value_type) {
                case VALUE_REAL: limit = REAL_PARAM_COUNT; break;
                case VALUE_INT: limit = INT_PARAM_COUNT; break;
                case VALUE_STRING: limit = STRING_PARAM_COUNT; break;
                case VALUE_FRAME:
                    // Only these two numbers stand for a start or an end; any other integer index
                    // is counted as broken even when it lies inside the array.
                    if (it.param_index != I_RANGE_START && it.param_index != I_RANGE_END)
                        ++broken;
                    // The array limit applies as well, so a frame item with index 50 is counted
                    // twice.
                    limit = INT_PARAM_COUNT;
                    break;
                // An unknown type is counted once here; limit remains -1, so its index is not
                // judged.
                default: ++broken; break;
                }
            }
            // Valid indices run from 0 to limit - 1: toggle 19 passes and toggle 20 is counted.
            if (limit > 0 && (it.param_index < 0 || it.param_index >= limit))
                ++broken;
        }
    }
    return broken;
}
