// params.h -- the parameter set and the eight menu tables: the one editable state of the scene.
//
// There is exactly one ParameterSet (`params`), alive for the whole run and edited in place by the
// menus, the object list (load/store), the project file and the defaults file.  The menu tables
// are static data describing which member every menu item edits; the menu driver interprets them.
// Limits are enforced only by the value entry dialogs: nothing else compares a value with them.
#pragma once

#include <cstdint>

// ---- sizes of the parameter arrays (their order is the order of the defaults and project files)
constexpr int REAL_PARAM_COUNT = 40;
constexpr int INT_PARAM_COUNT = 40;
constexpr int TOGGLE_COUNT = 20;
constexpr int STRING_PARAM_COUNT = 8;
constexpr int STRING_BYTES = 40;      // every string parameter is a 40-byte NUL-terminated buffer
constexpr int CHOICE_LIST_COUNT = 10;
constexpr int CHOICE_NAME_COUNT = 6;
constexpr int CHOICE_NAME_BYTES = 10;
constexpr int MENU_COUNT = 8;
constexpr int MENU_SLOTS = 20;

// The choice lists, by the integer parameter each one sets (their order is the order of the
// project file's choice indices).
enum ChoiceListId : int {
    CHOICES_SKY_FADE_TYPE = 0,           // SKY: FADE TYPE
    CHOICES_STARS_ENABLE = 1,            // SKY: STARS ENABLE
    CHOICES_COMET_TYPE = 2,              // COMET: COMET TYPE
    CHOICES_BITMAP_FADE_FUNCTION = 3,    // BITMAP: FADE FUNCTION
    CHOICES_IMAGE_FORMAT = 4,            // no menu item: the frame files' format
    CHOICES_BITMAP_TRANS_FUNCTION = 5,   // BITMAP: TRANS FUNCTION
    CHOICES_BITMAP_TRAVEL_TYPE = 6,      // BITMAP: TRAVEL TYPE
    CHOICES_COMET_FADE_FUNCTION = 7,     // COMET: FADE FUNCTION
    CHOICES_COMET_TRAVEL_TYPE = 8,       // COMET: TRAVEL TYPE
    CHOICES_LIST_FONT = 9,               // OPTIONS: LIST FONT
};
static_assert(CHOICES_LIST_FONT + 1 == CHOICE_LIST_COUNT, "one name a choice list");

// ---- names of the parameters: element n of an array is the item of a menu that edits it
enum RealParam : int {
    R_ASPECT_RATIO = 0,           // FILE: ASPECT RATIO (screen aspect)
    R_STAR_BRIGHTNESS = 1,        // SKY: BRIGHTNESS
    R_STAR_LONGITUDE = 2,         // SKY: STAR LONGITUDE
    R_STAR_LATITUDE = 3,          // SKY: STAR LATITUDE
    R_STAR_LONG_INC = 4,          // SKY: STAR LONG INC
    R_STAR_LAT_INC = 5,           // SKY: STAR LAT. INC
    R_PIXELS_PER_DEGREE = 6,      // FILE: PIXELS/DEGREE
    R_SPARE_7 = 7,                // no menu item; carried in star field records
    R_STAR_TWINKLE = 8,           // SKY: TWINKLE
    R_PLANET_DIAMETER = 9,        // PLANET: DIAMETER
    R_PLANET_OBLATE_RATIO = 10,   // PLANET: OBLATE RATIO
    R_PLANET_POLAR_ANGLE = 11,    // PLANET: POLAR ANGLE
    R_PLANET_PHASE = 12,          // PLANET: PHASE
    R_PLANET_LATITUDE = 13,       // PLANET: LATITUDE
    R_PLANET_ROTATION_INIT = 14,  // PLANET: ROTATION INIT
    R_PLANET_SHADING = 15,        // PLANET: SHADING
    R_PLANET_BACKLIGHT = 16,      // PLANET: BACKLIGHT
    R_PLANET_ROTATION_INC = 17,   // PLANET: ROTATION INC
    R_REF_DISTANCE = 18,          // SKY, PLANET, RING, COMET: REF DISTANCE
    R_COMET_DIAMETER = 19,        // COMET: DIAMETER
    R_COMET_ASPECT_RATIO = 20,    // COMET: ASPECT RATIO
    R_COMET_ILLUMINATION = 21,    // COMET: ILLUMINATION
    R_SPARE_22 = 22,              // no menu item; carried in comet records
    R_BITMAP_X_SCALE = 23,        // BITMAP: X SCALE
    R_BITMAP_Y_SCALE = 24,        // BITMAP: Y SCALE
    R_BITMAP_DISTANCE = 25,       // BITMAP: DISTANCE
    R_VERTICAL_ANGLE = 26,        // COMET: VERTICAL ANGLE; BITMAP: TRAVEL VERTICAL
    R_SPARE_27 = 27,              // no menu item; carried in bitmap records
    R_BITMAP_TRANSPARENCY = 28,   // BITMAP: TRANSPARENCY
    R_TRAVEL_DISTANCE = 29,       // PLANET, RING, COMET, BITMAP: TRAVEL DISTANCE
    R_TRAVEL_ANGLE = 30,          // PLANET, RING, COMET, BITMAP: TRAVEL ANGLE
    R_PLANET_LIGHTING_LIMIT = 31, // PLANET: LIGHTING LIMIT
    R_BITMAP_LIGHTING = 32,       // BITMAP: LIGHTING
    R_COMET_SPECKLE = 33,         // COMET: SPECKLE
    R_COMET_TAIL_ANGLE = 34,      // COMET: TAIL ANGLE
    R_RING_TRANSPARENCY = 35,     // RING: TRANSPARENCY
    R_RING_ROTATION_INIT = 36,    // RING: ROTATION INIT
    R_RING_ROTATION_INC = 37,     // RING: ROTATION INC (no ring record stores it)
    R_RING_LIGHTING_LIMIT = 38,   // RING: LIGHTING LIMIT
    R_RING_BACKLIGHT = 39,        // RING: BACKLIGHT
};
static_assert(R_RING_BACKLIGHT == REAL_PARAM_COUNT - 1);

enum IntParam : int {
    I_FRAME_SPAN = 0,             // FILE: FRAME SPAN
    I_START_FRAME = 1,            // FILE: START FRAME (first frame of DOALL)
    I_END_FRAME = 2,              // FILE: END FRAME (last frame of DOALL)
    I_THIS_FRAME = 3,             // FILE: THIS FRAME
    I_WIDTH = 4,                  // FILE: WIDTH (frame width)
    I_HEIGHT = 5,                 // FILE: HEIGHT (frame height)
    I_SKY_COLOUR_ONE = 6,         // SKY: COLOUR ONE
    I_SKY_COLOUR_TWO = 7,         // SKY: COLOUR TWO
    I_SKY_FADE_TYPE = 8,          // SKY: FADE TYPE (choice list 0)
    I_STARS_ENABLE = 9,           // SKY: STARS ENABLE (choice list 1)
    I_PLANET_NUMBER = 10,         // PLANET: NUMBER
    I_PLANET_X_CENTRE = 11,       // PLANET: X CENTRE
    I_PLANET_Y_CENTRE = 12,       // PLANET: Y CENTRE
    I_COMET_X_CENTRE = 13,        // COMET: X CENTRE
    I_COMET_Y_CENTRE = 14,        // COMET: Y CENTRE
    I_COMET_MID_COLOUR = 15,      // COMET: MID COLOUR
    I_COMET_EDGE_COLOUR = 16,     // COMET: EDGE COLOUR
    I_BITMAP_X_CENTRE = 17,       // BITMAP: X CENTRE
    I_BITMAP_Y_CENTRE = 18,       // BITMAP: Y CENTRE
    I_LIST_FONT = 19,             // OPTIONS: LIST FONT (choice list 9)
    I_ANTIALIAS = 20,             // OPTIONS: ANTIALIAS (samples a side; 0 or 1 = off), model/quality.h
    I_RANGE_START = 21,           // SKY..BITMAP: START FRAME (its limits; last start entered)
    I_RANGE_END = 22,             // SKY..BITMAP: END FRAME (its limits; last end entered)
    I_COMET_TYPE = 23,            // COMET: COMET TYPE (choice list 2)
    I_BITMAP_TRANS_FUNCTION = 24, // BITMAP: TRANS FUNCTION (choice list 5)
    I_IMAGE_FORMAT = 25,          // no menu item; choice list 4 (BMP, PCX, TGA)
    I_SKY_START_X = 26,           // SKY: START X
    I_SKY_END_X = 27,             // SKY: END X
    I_SKY_START_Y = 28,           // SKY: START Y
    I_SKY_END_Y = 29,             // SKY: END Y
    I_BITMAP_FADE_FUNCTION = 30,  // BITMAP: FADE FUNCTION (choice list 3)
    I_BITMAP_TRAVEL_TYPE = 31,    // BITMAP: TRAVEL TYPE (choice list 6)
    I_COMET_FADE_FUNCTION = 32,   // COMET: FADE FUNCTION (choice list 7)
    I_COMET_TRAVEL_TYPE = 33,     // COMET: TRAVEL TYPE (choice list 8)
    I_RING_NUMBER = 34,           // RING: NUMBER
    I_RING_WIDTH = 35,            // RING: RING WIDTH
    I_RING_HEIGHT = 36,           // RING: RING HEIGHT
    I_RING_X_CENTRE = 37,         // RING: X CENTRE
    I_RING_Y_CENTRE = 38,         // RING: Y CENTRE
    I_RING_LOCK = 39,             // RING: PLANET LOCK (0 free, n follows object slot n-1)
};
static_assert(I_RING_LOCK == INT_PARAM_COUNT - 1);

enum Toggle : int {
    T_SPARE_0 = 0,               // no menu item; spare
    T_SPARE_1 = 1,               // no menu item; spare
    T_SAVE_AS_BMP = 2,           // OPTIONS: SAVE AS BMP
    T_SAVE_AS_TGA = 3,           // OPTIONS: SAVE AS TGA
    T_SPARE_4 = 4,               // no menu item; spare
    T_BITMAP_FILE_SEARCH = 5,    // BITMAP: FILE SEARCH (numbered bitmap files)
    T_PHASE_ADJUST = 6,          // OPTIONS: PHASE ADJUST
    T_PREVIEW_RGB = 7,           // OPTIONS: PREVIEW RGB
    T_PREVIEW_DEBUG = 8,         // OPTIONS: PREVIEW DEBUG
    T_STAR_CALC = 9,             // SKY: STAR CALC
    T_EDGE_ADJUST = 10,          // OPTIONS: EDGE ADJUST
    T_SPARE_11 = 11,             // no menu item; spare
    T_X_PERSPECTIVE = 12,        // OPTIONS: X PERSPECTIVE
    T_PLOT_BLACK = 13,           // BITMAP: PLOT BLACK
    T_PATH_ENABLE = 14,          // OPTIONS: PATH ENABLE
    T_BACKDROP_FILE_SEARCH = 15, // FILE: FILE SEARCH (numbered backdrop files)
    T_PLANET_SHADOW = 16,        // RING: PLANET SHADOW
    T_SUBPIXELLATION = 17,       // RING: SUBPIXELLATION
    T_HIGH_QUALITY = 18,         // OPTIONS: HIGH QUALITY (0 = the specified picture), model/quality.h
    T_SPARE_19 = 19,             // no menu item; spare
};
static_assert(T_SPARE_19 == TOGGLE_COUNT - 1);

enum StringParam : int {
    S_PROJECT_NAME = 0,  // FILE: PROJECT NAME
    S_BACKDROP = 1,      // FILE: BACKDROP
    S_BITMAP_FILE = 2,   // BITMAP: BITMAP FILE (also the bitmap object's name)
    S_BITMAP_PATH = 3,   // OPTIONS: BITMAP PATH
    S_OUTPUT_PATH = 4,   // OPTIONS: OUTPUT PATH
    S_SPARE_5 = 5,       // no menu item; spare
    S_SPARE_6 = 6,       // no menu item; spare
    S_SPARE_7 = 7,       // no menu item; spare
};
static_assert(S_SPARE_7 == STRING_PARAM_COUNT - 1);

// ---- item kinds: what Enter does on a menu item
enum ItemKind : int32_t {
    ITEM_NONE = 0,
    ITEM_CHOICE = 1,
    ITEM_VALUE = 2,
    ITEM_TOGGLE = 3,
    ITEM_HELP = 5,
    ITEM_DOFRAME = 7,
    ITEM_DOALL = 8,
    ITEM_LOAD_PROJECT = 9,
    ITEM_SAVE_PROJECT = 10,
    ITEM_NEXT_OBJECT = 11,
    ITEM_PREV_OBJECT = 12,
    ITEM_DELETE_OBJECT = 13,
    ITEM_CLEAR_OBJECTS = 14,
    ITEM_EDIT_OBJECT = 15,
    ITEM_PREVIEW = 16,
};

// ---- value types of ITEM_VALUE items
enum ValueType : int32_t {
    VALUE_REAL = 1,    // R<param_index>
    VALUE_INT = 2,     // I<param_index>
    VALUE_STRING = 3,  // S<param_index>
    VALUE_FRAME = 7,   // start (21) or end (22) of the open menu's frame range
};

// ---- after-actions, carried out after Enter whatever the item's result
enum AfterAction : int32_t {
    AFTER_NONE = 0,
    AFTER_RESCAN_PROJECTS = 1,
    AFTER_RESCAN_IMAGES = 2,
};

// ---- menu numbers (also the object kind that menus 1 to 5 edit)
enum MenuNumber : int {
    MENU_FILE = 0,
    MENU_SKY = 1,
    MENU_PLANET = 2,
    MENU_RING = 3,
    MENU_COMET = 4,
    MENU_BITMAP = 5,
    MENU_LIST = 6,
    MENU_OPTIONS = 7,
};

struct ChoiceList {
    int32_t count;                                   // names in use, 1 to 6
    int32_t current;                                 // index of the name shown; set by cycle_choice and the loaders
    int32_t target;                                  // n of the integer parameter I<n> that receives current
    char names[CHOICE_NAME_COUNT][CHOICE_NAME_BYTES];// display names
};

struct FrameRange {
    int32_t start;  // START FRAME of the menu
    int32_t end;    // END FRAME of the menu
};

struct ParameterSet {
    double real_params[REAL_PARAM_COUNT];            // R0..R39; first values from the defaults file
    double real_max[REAL_PARAM_COUNT];               // upper limits (defaults file only)
    double real_min[REAL_PARAM_COUNT];               // lower limits (defaults file only)
    int32_t int_params[INT_PARAM_COUNT];             // I0..I39
    int32_t int_max[INT_PARAM_COUNT];                // upper limits; I4/I5 replaced by the frame image size
    int32_t int_min[INT_PARAM_COUNT];                // lower limits
    int32_t toggles[TOGGLE_COUNT];                   // T0..T19, 0 = off, non-zero = on
    ChoiceList choice_lists[CHOICE_LIST_COUNT];      // cyclic choices bound to integer parameters
    char string_params[STRING_PARAM_COUNT][STRING_BYTES];  // S0..S7
    int32_t string_max_len[STRING_PARAM_COUNT];      // longest text the string dialog accepts
    FrameRange frame_ranges[MENU_COUNT];             // one START/END pair per menu, index = menu number
};

struct MenuItem {
    char name[16];         // label shown in the menu
    char help[40];         // one-line description of the highlighted item
    int32_t kind;          // ItemKind; 0 ends the menu
    int32_t value_type;    // ValueType, for ITEM_VALUE only
    int32_t param_index;   // index into the array the kind / value type selects
    int32_t after_action;  // AfterAction
};

struct Menu {
    MenuItem items[MENU_SLOTS];   // the items from slot 0 on; the first ITEM_NONE slot ends them
};

// The one parameter set.  Initialised (strings, string lengths, choice lists, frame ranges) by
// params_reset_initial(); values and limits come from the defaults file.
extern ParameterSet& params;

// The eight menu tables, in menu order; static data.
extern const Menu menus[MENU_COUNT];

// Menu bar labels and hot keys (KeyCodes) in menu order; hot_keys[8] is 27 (Escape).
extern const char* const menu_names[MENU_COUNT];
extern const int hot_keys[MENU_COUNT + 1];

// Object keys per menu: 1 F2 preview, 2 F4 store, 3 Insert, 4 Delete; 0 = none.
extern const int menu_object_keys[MENU_COUNT][4];

// Shorthands used throughout the engine and renderers.
inline double& R(int n) { return params.real_params[n]; }
inline int32_t& I(int n) { return params.int_params[n]; }
inline int32_t& T(int n) { return params.toggles[n]; }
inline char* S(int n) { return params.string_params[n]; }

// The frame size every renderer clips against: WIDTH (I4) and HEIGHT (I5), held inside the
// FrameImage (a project file may carry any value; only the dialogs enforce the limits) and at
// least 0; 0 while there is no FrameImage, and no pixels at all while a frame is walked.
int frame_width();
int frame_height();
// The same size also while a frame is walked: for the picture readers, whose picture sizes and
// palettes later frames read.
int frame_layout_width();
int frame_layout_height();
// 1 while the frame engine goes through a frame without drawing it (walk_frame): every renderer
// then clips all its pixels away while its loads, set-ups and placements run as when drawn.
extern int& frame_walking;

// Restore the state the program starts with: initial strings, string lengths, choice lists and
// frame ranges; all values, toggles and limits zero.
void params_reset_initial();

// The positions on the frame (the CENTREs, the star field's rectangle) get limits that reach
// across a frame `largest` pixels on a side and as far again beyond it, when the defaults file's
// are narrower.
void widen_position_limits(int largest);

// Advance choice list `list` cyclically and write the new current into its target parameter.
void cycle_choice(int list);

// T<n> becomes 1 if it was 0, else 0.
void flip_toggle(int n);

// Walks the tables and asserts their invariants (choice-list counts, contiguous menu slots, ...).
// Returns 0 when everything holds, else the number of broken invariants; used by tests.
int check_params_state();
