#!/usr/bin/env bash
# tutorial_e2e.sh -- the README's "Your first animation, step by step", key by key as the text
# says, at 640x480 in 24 bits (the colour depth scripts/run.sh starts in): then the saved FIRST.CFG
# must hold the values the steps set, DOALL must have written FIRST000.tga to FIRST024.tga, and the
# batch renderer must make the same bytes from the saved project, so the text, the program and
# the project cannot drift apart.
# Arguments (from ctest): program, data folder, source folder, build folder.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"
render="$E2E_BUILD/novanim-render"
[ -x "$render" ] || e2e_fail "no batch renderer at $render"

down() { local i; for ((i = 0; i < $1; i++)); do e2e_key Down; done; }
up() { local i; for ((i = 0; i < $1; i++)); do e2e_key Up; done; }
# type_text TEXT: its characters as keys
type_text() {
    local c i keys=()
    for ((i = 0; i < ${#1}; i++)); do
        c=${1:i:1}
        case "$c" in
            .) c=period ;;
            -) c=minus ;;
        esac
        keys+=("$c")
    done
    e2e_key "${keys[@]}"
}
# set_value TEXT: Enter, Delete ten times, the text, Enter; no box may follow (a refused number)
set_value() {
    local i
    e2e_key Return
    for ((i = 0; i < 10; i++)); do e2e_key Delete; done
    type_text "$1"
    e2e_key Return
    sleep 0.2
    e2e_box_open && e2e_fail "setting $1 opened a box"
    return 0
}

# 1. Start afresh.
e2e_start 640 24
e2e_wait_window 640 480
e2e_wait_title_screen
e2e_key space
e2e_reach_main_screen

# 2. The project.
e2e_key alt+f
down 8
e2e_key Return
for ((i = 0; i < 14; i++)); do e2e_key Delete; done
type_text FIRST
e2e_key Return
up 6
set_value 24

# 3. A star field.
e2e_key alt+s
down 2
e2e_key Return
down 7
set_value 84
down 1
set_value 0
down 1
set_value 0.1
down 6
set_value 24
e2e_key Insert

# 4. A planet.
e2e_key alt+p i
down 1
set_value 120
down 3
set_value 110
down 3
set_value 3
down 10
set_value 24
e2e_key Insert

# 5. A ring.
e2e_key alt+r a
down 1
set_value 227
down 6
set_value 2
down 10
set_value 24
e2e_key Insert

# 6. A comet.
e2e_key alt+c Return Return
down 4
set_value 5
down 2
set_value 100
down 1
set_value 80
down 5
set_value 1.5
down 1
set_value -90
down 4
set_value 24
e2e_key Insert
e2e_screenshot tutorial-comet-menu.png

# 7. Look at it: PREVIEW of frame 12, until a key.
f1_help_shows() { e2e_pixel_is $((8 + 2)) $((28 * 16)) "$E2E_WHITE"; }
f1_help_gone() { ! f1_help_shows; }
e2e_key alt+f
down 1
set_value 12
down 8
e2e_key Return
e2e_poll "$E2E_TIMEOUT" "the preview" f1_help_gone
sleep 3
e2e_screenshot tutorial-preview.png
e2e_key space
e2e_poll "$E2E_TIMEOUT" "the FILE menu after the preview" f1_help_shows

# 8. Render: DOALL, Enter to its question.
down 2
e2e_key Return
e2e_wait_question
e2e_key Return
frame_bytes=$((18 + 3 * 640 * 480))
all_frames() {
    local n
    for n in $(seq -w 0 24); do
        [ -f "FIRST0$n.tga" ] && [ "$(stat -c %s "FIRST0$n.tga")" -eq "$frame_bytes" ] || return 1
    done
    f1_help_shows
}
e2e_poll 120 "FIRST000.tga to FIRST024.tga and the menu back" all_frames

# 9. Save: SAVE PROJECT, Enter to its question.
up 3
e2e_key Return
e2e_wait_question
e2e_key Return
e2e_poll "$E2E_TIMEOUT" "FIRST.CFG" test -s FIRST.CFG
e2e_key Escape
e2e_poll "$E2E_TIMEOUT" "the main screen" e2e_main_screen_shows
e2e_leave "the tutorial"

# ---- the saved project (reals 0, ints 320, strings 600, objects from 928, 324 bytes each)
cfg_int() { od -An -t d4 -j "$1" -N 4 FIRST.CFG | tr -d ' '; }
cfg_real() { od -An -t f8 -j "$1" -N 8 FIRST.CFG | tr -d ' '; }
expect_int() { [ "$(cfg_int "$2")" = "$3" ] || e2e_fail "$1 is $(cfg_int "$2"), not $3"; }
expect_real() {
    awk -v a="$(cfg_real "$2")" -v b="$3" 'BEGIN { d = a - b; exit (d < 1e-9 && d > -1e-9) ? 0 : 1 }' ||
        e2e_fail "$1 is $(cfg_real "$2"), not $3"
}
[ "$(stat -c %s FIRST.CFG)" -eq $((928 + 4 * 324)) ] || e2e_fail "FIRST.CFG does not hold 4 objects"
[ "$(dd if=FIRST.CFG bs=1 skip=600 count=6 status=none | tr -d '\0')" = FIRST ] ||
    e2e_fail "PROJECT NAME is not FIRST"
expect_int "START FRAME" $((320 + 4 * 1)) 0
expect_int "END FRAME" $((320 + 4 * 2)) 24
expect_int "the object count" 920 4
planet_row=""
for row in 0 1 2 3; do
    base=$((928 + 324 * row))
    kind=$(cfg_int "$base")
    int() { echo $((base + 4 + 4 * $1)); }
    real() { echo $((base + 100 + 8 * $1)); }
    case "$kind" in
        1) expect_int "the star field's FADE TYPE" "$(int 8)" 1
           expect_real "STAR LONGITUDE" "$(real 2)" 84
           expect_real "STAR LATITUDE" "$(real 3)" 0
           expect_real "STAR LONG INC" "$(real 4)" 0.1 ;;
        2) planet_row=$row
           expect_int "the planet NUMBER" "$(int 2)" 8
           expect_real "DIAMETER" "$(real 0)" 120
           expect_real "PHASE" "$(real 3)" 110
           expect_real "ROTATION INC" "$(real 5)" 3 ;;
        3) ring_lock=$(cfg_int "$(int 5)")
           expect_int "the ring NUMBER" "$(int 2)" 0
           expect_int "RING WIDTH" "$(int 6)" 227
           expect_int "PLANET SHADOW" "$(int 8)" 1 ;;
        4) expect_int "COMET TYPE" "$(int 5)" 2
           expect_int "the comet's X CENTRE" "$(int 3)" 100
           expect_int "the comet's Y CENTRE" "$(int 4)" 80
           expect_real "the comet's ASPECT RATIO" "$(real 1)" 5
           expect_real "TRAVEL DISTANCE" "$(real 10)" 1.5
           expect_real "TRAVEL ANGLE" "$(real 11)" -90 ;;
        *) e2e_fail "object $row has kind $kind" ;;
    esac
    expect_int "object $row's START FRAME" "$(int 0)" 0
    expect_int "object $row's END FRAME" "$(int 1)" 24
done
[ -n "$planet_row" ] || e2e_fail "no planet in FIRST.CFG"
[ "$ring_lock" = $((planet_row + 1)) ] || e2e_fail "PLANET LOCK $ring_lock does not name the planet (row $planet_row)"

# ---- the frames: the comet moved, and the batch renderer makes the same bytes from FIRST.CFG
cmp -s FIRST000.tga FIRST024.tga && e2e_fail "frames 0 and 24 are the same"
NOVANIM_DATA="$E2E_DATA" "$render" FIRST.CFG --output-dir again > render.log 2>&1 ||
    e2e_fail "the batch renderer refused FIRST.CFG: $(cat render.log)"
for n in $(seq -w 0 24); do
    cmp -s "FIRST0$n.tga" "again/FIRST0$n.tga" || e2e_fail "FIRST0$n.tga differs from the batch renderer's"
done
e2e_pass
