# lib.sh -- helpers for end-to-end tests of the real program under a private virtual X display.
#
# Source it from a tests/e2e/<name>_e2e.sh script (ctest passes: program, data folder, source
# folder, build folder) and call e2e_init "$@" first:
#
#   . "$(dirname "$0")/lib.sh"
#   e2e_init "$@"                       # own Xvfb (1280x1024x24), temp working folder with the data
#                                       # (E2E_XVFB_ARGS: more options for the server)
#   e2e_start 1024 24                   # program with arguments, in the working folder
#   e2e_wait_window 1024 768            # its window is mapped; sets E2E_WIN_X/Y/W/H
#   e2e_wait_title_screen               # the title screen's gradient shows
#   e2e_key space                       # keys (xdotool names), paced for the key throttle
#   e2e_reach_main_screen               # answers the start-up boxes with 'n' until the main screen
#   e2e_wait_box                        # a message box (window 3) is open
#   e2e_key Escape n y                  # or: e2e_leave (ESC, no to saving, yes to leaving, status 0)
#   e2e_wait_exit; [ "$E2E_STATUS" -eq 0 ] || e2e_fail "exit status $E2E_STATUS"
#   e2e_screenshot main.png             # the program's window, into $E2E_SHOTS
#   e2e_pass
#
# Every wait polls what the screen shows (or the process) with a timeout (E2E_TIMEOUT seconds,
# default 20) and fails the test with a screenshot when it runs out; no fixed long sleeps.
# Coordinates given to the pixel helpers are relative to the program's window, as the program
# draws them (640x480 mode: 0..639, 0..479).  Colours are "r,g,b" in 0..255; comparisons allow
# E2E_TOLERANCE (default 6) per channel, since 8-bit palette colours and true colours round a
# little differently.
#
# Each test runs its own Xvfb, so tests may run in parallel; everything started here is ended
# by its process id when the script exits, and the working folder is removed (kept when
# E2E_KEEP=1).  HOME points into the working folder, so no personal library settings are read.

set -uo pipefail

E2E_TIMEOUT=${E2E_TIMEOUT:-20}
E2E_TOLERANCE=${E2E_TOLERANCE:-6}
E2E_KEY_PAUSE=${E2E_KEY_PAUSE:-0.15}   # seconds between keys: well above 8 polls of the throttle
E2E_PID=""
E2E_XVFB_PID=""
E2E_STATUS=""
E2E_WIN_X=0
E2E_WIN_Y=0
E2E_WIN_W=0
E2E_WIN_H=0

# e2e_init PROGRAM DATA_DIR SOURCE_DIR BUILD_DIR [SCREEN]: display, working folder, data files.
e2e_init() {
    E2E_PROGRAM=$(realpath "$1")
    E2E_DATA=$(realpath "$2")
    E2E_SOURCE=$(realpath "${3:-.}")
    E2E_BUILD=$(realpath "${4:-$(dirname "$1")}")
    local screen=${5:-1280x1024x24}
    E2E_NAME=$(basename "$0" .sh)
    E2E_SHOTS="$E2E_BUILD/e2e-shots"
    mkdir -p "$E2E_SHOTS"
    E2E_WORK=$(mktemp -d "${TMPDIR:-/tmp}/novanim-$E2E_NAME.XXXXXX")
    cp -R "$E2E_DATA"/* "$E2E_WORK"/ 2>/dev/null || true
    export HOME="$E2E_WORK"
    unset ALLEGRO
    trap e2e_cleanup EXIT
    local fifo="$E2E_WORK/.display"
    mkfifo "$fifo"
    # shellcheck disable=SC2086  # E2E_XVFB_ARGS is a list of options
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp ${E2E_XVFB_ARGS:-} 3>"$fifo" >"$E2E_WORK/.xvfb.log" 2>&1 &
    E2E_XVFB_PID=$!
    local number=""
    read -r -t 10 number <"$fifo" || true
    rm -f "$fifo"
    [ -n "$number" ] || e2e_fail "Xvfb did not start: $(cat "$E2E_WORK/.xvfb.log")"
    export DISPLAY=":$number"
    # The server names its display before it takes clients; under load a program started at once
    # can find no screen ("Unable to set graphics mode").  Wait until a client gets through.
    local tries
    for tries in $(seq 1 100); do
        xdotool getdisplaygeometry >/dev/null 2>&1 && break
        sleep 0.05
    done
    cd "$E2E_WORK" || e2e_fail "no working folder"
}

e2e_cleanup() {
    if [ -n "$E2E_PID" ] && kill -0 "$E2E_PID" 2>/dev/null; then
        kill "$E2E_PID" 2>/dev/null
        wait "$E2E_PID" 2>/dev/null
    fi
    if [ -n "$E2E_XVFB_PID" ]; then
        kill "$E2E_XVFB_PID" 2>/dev/null
        wait "$E2E_XVFB_PID" 2>/dev/null
    fi
    cd / || true
    [ "${E2E_KEEP:-0}" = 1 ] || rm -rf "$E2E_WORK"
}

# e2e_fail MESSAGE: screenshot of the whole display into $E2E_SHOTS, the program's output, exit 1.
e2e_fail() {
    echo "FAIL ($E2E_NAME): $*" >&2
    if [ -n "${DISPLAY:-}" ]; then
        import -window root "$E2E_SHOTS/$E2E_NAME-failure.png" 2>/dev/null &&
            echo "screenshot: $E2E_SHOTS/$E2E_NAME-failure.png" >&2
    fi
    [ -f "$E2E_WORK/stdout.txt" ] && { echo "--- program output:" >&2; cat "$E2E_WORK/stdout.txt" >&2; }
    exit 1
}

e2e_pass() {
    echo "PASS ($E2E_NAME)"
    exit 0
}

# e2e_start ARGS...: the program in the working folder; stdout and stderr to stdout.txt.
e2e_start() {
    E2E_STATUS=""
    E2E_ARGS=("$@")
    E2E_RESTARTED=""
    "$E2E_PROGRAM" "$@" >"$E2E_WORK/stdout.txt" 2>&1 </dev/null &
    E2E_PID=$!
}

# A program that could not open its window while many servers and tests start at once (the
# library gives "Unable to set graphics mode" when the server is slow to answer) is started once
# more, when the server answers now; every later step is checked as always.  True if restarted.
_e2e_restart_after_mode_failure() {
    [ -z "$E2E_RESTARTED" ] && grep -q "Unable to set graphics mode" "$E2E_WORK/stdout.txt" &&
        xdotool getdisplaygeometry >/dev/null 2>&1 || return 1
    echo "the program found no graphics mode at start; the server answers now, so it starts once more" >&2
    cp "$E2E_WORK/stdout.txt" "$E2E_WORK/stdout-first-start.txt"
    E2E_RESTARTED=1
    "$E2E_PROGRAM" "${E2E_ARGS[@]}" >"$E2E_WORK/stdout.txt" 2>&1 </dev/null &
    E2E_PID=$!
}

# e2e_leave [WHAT]: from the main screen, ESC, no to "EXIT!! Save PROJECT file first???", Enter
# (yes) to "REALLY EXIT ??????"; the program must then end with status 0.
e2e_leave() {
    e2e_key Escape
    e2e_wait_question
    e2e_answer_box n
    e2e_wait_question
    xdotool key Return          # Enter answers yes
    e2e_wait_exit
    [ "$E2E_STATUS" -eq 0 ] || e2e_fail "exit status $E2E_STATUS${1:+ after $1}"
}

# e2e_running: true while the program runs.
e2e_running() {
    [ -n "$E2E_PID" ] && kill -0 "$E2E_PID" 2>/dev/null
}

# Milliseconds since the epoch.
_e2e_now() {
    echo $(($(date +%s%N) / 1000000))
}

# e2e_wait_exit [TIMEOUT]: waits for the program to end; its exit status in E2E_STATUS.
e2e_wait_exit() {
    local timeout=${1:-$E2E_TIMEOUT} start
    start=$(_e2e_now)
    while e2e_running; do
        [ $(($(_e2e_now) - start)) -gt $((timeout * 1000)) ] && e2e_fail "the program did not end within ${timeout}s"
        sleep 0.05
    done
    wait "$E2E_PID" 2>/dev/null
    E2E_STATUS=$?
    E2E_PID=""
}

# e2e_poll TIMEOUT WHAT COMMAND...: runs COMMAND every 50 ms until it succeeds; fails the test
# with WHAT after TIMEOUT seconds, or at once when the program has ended.
e2e_poll() {
    local timeout=$1 what=$2 start
    shift 2
    start=$(_e2e_now)
    until "$@"; do
        if [ -n "$E2E_PID" ] && ! e2e_running; then
            wait "$E2E_PID" 2>/dev/null
            E2E_STATUS=$?
            E2E_PID=""
            if [ -n "${E2E_WAITING_WINDOW:-}" ] && _e2e_restart_after_mode_failure; then
                start=$(_e2e_now)
                continue
            fi
            e2e_fail "the program ended (status $E2E_STATUS) while waiting for $what"
        fi
        [ $(($(_e2e_now) - start)) -gt $((timeout * 1000)) ] && e2e_fail "timed out waiting for $what"
        sleep 0.05
    done
}

# The program's window: the mapped window of the given size; sets E2E_WIN_*.
_e2e_find_window() {
    local w=$1 h=$2 line
    line=$(xwininfo -root -tree 2>/dev/null | grep -E " ${w}x${h}\+-?[0-9]+\+-?[0-9]+ +\+-?[0-9]+\+-?[0-9]+" | head -1)
    [ -n "$line" ] || return 1
    # "... 640x480+320+272  +320+272": the last pair is the absolute position
    local abs=${line##* +}
    E2E_WIN_X=${abs%%+*}
    E2E_WIN_Y=${abs#*+}
    E2E_WIN_W=$w
    E2E_WIN_H=$h
    return 0
}

# e2e_wait_window W H [TIMEOUT]: waits for the program's window of that size, then moves the
# pointer into it (without a window manager, keys go to the window under the pointer).
e2e_wait_window() {
    E2E_WAITING_WINDOW=1
    e2e_poll "${3:-$E2E_TIMEOUT}" "a ${1}x${2} window" _e2e_find_window "$1" "$2"
    E2E_WAITING_WINDOW=""
    # a new window may be mapped at one place and then moved: wait until it stays put
    e2e_poll "${3:-$E2E_TIMEOUT}" "the ${1}x${2} window to settle" _e2e_window_settled "$1" "$2"
    xdotool mousemove $((E2E_WIN_X + E2E_WIN_W / 2)) $((E2E_WIN_Y + E2E_WIN_H / 2))
}

_e2e_window_settled() {
    local x=$E2E_WIN_X y=$E2E_WIN_Y
    sleep 0.1
    _e2e_find_window "$1" "$2" && [ "$E2E_WIN_X" = "$x" ] && [ "$E2E_WIN_Y" = "$y" ]
}

# e2e_window_exists W H: true when a window of that size is mapped now.
e2e_window_exists() {
    _e2e_find_window "$1" "$2"
}

# e2e_pixel X Y: prints the colour "r,g,b" of a window pixel.
e2e_pixel() {
    import -window root -crop "1x1+$((E2E_WIN_X + $1))+$((E2E_WIN_Y + $2))" -depth 8 txt:- 2>/dev/null |
        awk -F'[()]' 'NR == 2 { split($2, c, ","); printf "%d,%d,%d\n", c[1], c[2], c[3] }'
}

# e2e_colour_near A B: true when two "r,g,b" colours differ by at most E2E_TOLERANCE per channel.
e2e_colour_near() {
    awk -v a="$1" -v b="$2" -v t="$E2E_TOLERANCE" 'BEGIN {
        split(a, p, ","); split(b, q, ",");
        for (i = 1; i <= 3; i++) { d = p[i] - q[i]; if (d < 0) d = -d; if (d > t || p[i] == "") exit 1 }
        exit 0 }'
}

# e2e_pixel_is X Y RGB: true when the window pixel has that colour.
e2e_pixel_is() {
    local got
    got=$(e2e_pixel "$1" "$2")
    e2e_colour_near "$got" "$3"
}

# e2e_wait_pixel X Y RGB [TIMEOUT]: waits until the window pixel has that colour.
e2e_wait_pixel() {
    e2e_poll "${4:-$E2E_TIMEOUT}" "colour $3 at ($1, $2)" e2e_pixel_is "$1" "$2" "$3"
}

# e2e_region_has X Y W H RGB: true when some pixel of the window rectangle has that colour.
e2e_region_has() {
    local pixels   # read whole first: awk stops early, which must not fail the pipeline
    pixels=$(import -window root -crop "${3}x${4}+$((E2E_WIN_X + $1))+$((E2E_WIN_Y + $2))" -depth 8 txt:- 2>/dev/null)
    awk -F'[()]' -v want="$5" -v t="$E2E_TOLERANCE" 'BEGIN { split(want, q, ",") }
            NR > 1 { split($2, p, ","); ok = 1
                     for (i = 1; i <= 3; i++) { d = p[i] - q[i]; if (d < 0) d = -d; if (d > t) ok = 0 }
                     if (ok) { found = 1; exit } }
            END { exit found ? 0 : 1 }' <<<"$pixels"
}

# e2e_key KEY...: presses keys (xdotool names: space, Return, Escape, n, alt+f, F1 ...) one at a
# time with a pause after each, so the program's key throttle lets every one through.
e2e_key() {
    local k
    for k in "$@"; do
        xdotool key "$k"
        sleep "$E2E_KEY_PAUSE"
    done
}

# e2e_click X Y [BUTTON]: clicks at a window position (button 1 left, 3 right), holding the
# button for a while as a hand does: the program polls the buttons, and a press released within
# the same few milliseconds would pass unseen.
e2e_click() {
    xdotool mousemove $((E2E_WIN_X + $1)) $((E2E_WIN_Y + $2))
    sleep 0.05
    xdotool mousedown "${3:-1}"
    sleep 0.1
    xdotool mouseup "${3:-1}"
    sleep "$E2E_KEY_PAUSE"
}

# e2e_screenshot FILE: the program's window (or the whole display before it is known) as a PNG
# in $E2E_SHOTS.
e2e_screenshot() {
    local out="$E2E_SHOTS/$1"
    if [ "$E2E_WIN_W" -gt 0 ]; then
        import -window root -crop "${E2E_WIN_W}x${E2E_WIN_H}+${E2E_WIN_X}+${E2E_WIN_Y}" +repage "$out"
    else
        import -window root "$out"
    fi
}

# ---- what the program's screens look like (cell size from the window width)

_e2e_cells() {
    E2E_CW=8; E2E_CH=16
    [ "$E2E_WIN_W" -gt 700 ] && { E2E_CW=10; E2E_CH=20; }
    [ "$E2E_WIN_W" -gt 1000 ] && { E2E_CW=12; E2E_CH=24; }
    return 0
}

# Colours of the interface palette as the screen shows them.
E2E_WHITE="252,252,252"         # bevel light, window borders
E2E_BOX_FACE="236,236,236"      # raised boxes
E2E_PURPLE="212,12,108"         # first row of the purple-to-blue gradient (title, yes/no boxes)
E2E_BROWN="212,132,12"          # first row of the brown-to-green gradient (notices, errors)
E2E_BLUE="0,0,252"              # status line: project name and object count

# True while the title screen shows: window 4's gradient starts purple.
e2e_title_screen_shows() {
    _e2e_cells
    e2e_pixel_is $((24 * E2E_CW + 4)) $((10 * E2E_CH + 4)) "$E2E_PURPLE"
}

e2e_wait_title_screen() {
    e2e_poll "${1:-$E2E_TIMEOUT}" "the title screen" e2e_title_screen_shows
}

# True while a message box (window 3) is open: its top left border pixel is white.
e2e_box_open() {
    _e2e_cells
    e2e_pixel_is $((20 * E2E_CW)) $((5 * E2E_CH)) "$E2E_WHITE"
}

# True when the open box is a yes/no question (purple gradient).
e2e_question_open() {
    _e2e_cells
    e2e_box_open && e2e_pixel_is $((20 * E2E_CW + 4)) $((5 * E2E_CH + 4)) "$E2E_PURPLE"
}

e2e_wait_box() {
    e2e_poll "${1:-$E2E_TIMEOUT}" "a message box" e2e_box_open
}

e2e_wait_question() {
    e2e_poll "${1:-$E2E_TIMEOUT}" "a yes/no question" e2e_question_open
}

e2e_wait_no_box() {
    e2e_poll "${1:-$E2E_TIMEOUT}" "the message box to close" _e2e_no_box
}
_e2e_no_box() { ! e2e_box_open; }

# True once the main screen is complete: no box open, the status line drawn (its blue project
# name) and the "F1 HELP" button's box on the function-key row.
e2e_main_screen_shows() {
    _e2e_cells
    ! e2e_box_open &&
        e2e_pixel_is $((E2E_CW + 2)) $((28 * E2E_CH)) "$E2E_WHITE" &&
        e2e_region_has $((15 * E2E_CW)) $((E2E_CH + 4)) $((35 * E2E_CW)) $((E2E_CH - 6)) "$E2E_BLUE"
}

# e2e_region_sum X Y W H: a checksum of what a window rectangle shows.
e2e_region_sum() {
    import -window root -crop "${3}x${4}+$((E2E_WIN_X + $1))+$((E2E_WIN_Y + $2))" -depth 8 rgb:- 2>/dev/null |
        md5sum | cut -c1-32
}

_e2e_box_sum() {
    _e2e_cells
    e2e_region_sum $((20 * E2E_CW)) $((5 * E2E_CH)) $((40 * E2E_CW)) $((16 * E2E_CH))
}

_e2e_box_changed() {
    ! e2e_box_open || [ "$(_e2e_box_sum)" != "$1" ]
}

# e2e_answer_box KEY: presses KEY in the open box and waits until that box has gone: closed, or
# replaced by the next one (boxes often follow each other without a frame in between).
e2e_answer_box() {
    local before
    before=$(_e2e_box_sum)
    xdotool key "$1"
    e2e_poll "$E2E_TIMEOUT" "the box to take '$1'" _e2e_box_changed "$before"
    sleep "$E2E_KEY_PAUSE"
}

# e2e_reach_main_screen [MAX_BOXES] [QUESTION_ANSWER]: answers each start-up box with 'n' (no, or
# any key for a notice) as it appears, until the main screen shows; a yes/no question (the project
# load) takes QUESTION_ANSWER instead when one is given.
e2e_reach_main_screen() {
    local max=${1:-12} answer=${2:-n} n=0
    local start
    start=$(_e2e_now)
    while ! e2e_main_screen_shows; do
        e2e_running || e2e_fail "the program ended before the main screen"
        if e2e_box_open; then
            n=$((n + 1))
            [ "$n" -le "$max" ] || e2e_fail "more than $max boxes at start-up"
            if [ "$answer" != n ] && e2e_question_open; then e2e_answer_box "$answer"; else e2e_answer_box n; fi
        else
            sleep 0.05
        fi
        [ $(($(_e2e_now) - start)) -gt $((E2E_TIMEOUT * 1000)) ] && e2e_fail "timed out reaching the main screen"
    done
    E2E_START_BOXES=$n
}

# e2e_ink_extent X Y W H RGB: prints "left right" (window x) of the pixels of that colour in a
# rectangle, or nothing when there are none; shows how long a text line drawn there is.
e2e_ink_extent() {
    local pixels
    pixels=$(import -window root -crop "${3}x${4}+$((E2E_WIN_X + $1))+$((E2E_WIN_Y + $2))" -depth 8 txt:- 2>/dev/null)
    awk -F'[()]' -v want="$5" -v t="$E2E_TOLERANCE" -v x0="$1" 'BEGIN { split(want, q, ","); l = -1 }
        NR > 1 { split($2, p, ","); ok = 1
                 for (i = 1; i <= 3; i++) { d = p[i] - q[i]; if (d < 0) d = -d; if (d > t) ok = 0 }
                 if (!ok) next
                 split($1, xy, ","); x = xy[1] + x0
                 if (l < 0 || x < l) l = x
                 if (x > r) r = x }
        END { if (l >= 0) print l, r }' <<<"$pixels"
}

# e2e_question_text_width: pixels from the left end of the open question's text to its right end
# (the text stands 13 pixels into window 3, one line high).
e2e_question_text_width() {
    _e2e_cells
    local extent
    extent=$(e2e_ink_extent $((20 * E2E_CW + 4)) $((5 * E2E_CH + 13)) $((40 * E2E_CW - 8)) 14 "0,0,0")
    [ -n "$extent" ] || { echo 0; return; }
    echo $((${extent#* } - ${extent% *} + 1))
}
