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
extern ParameterSet params;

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

// Restore the state the program starts with: initial strings, string lengths, choice lists and
// frame ranges; all values, toggles and limits zero.
void params_reset_initial();

// Advance choice list `list` cyclically and write the new current into its target parameter.
void cycle_choice(int list);

// T<n> becomes 1 if it was 0, else 0.
void flip_toggle(int n);

// Walks the tables and asserts their invariants (choice-list counts, contiguous menu slots, ...).
// Returns 0 when everything holds, else the number of broken invariants; used by tests.
int check_params_state();
