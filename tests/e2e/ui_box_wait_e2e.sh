#!/usr/bin/env bash
# ui_box_wait_e2e.sh -- while a message box waits for its answer, the title-bar clock keeps going
# and the mouse pointer shows wherever it is, inside the box or outside it: the box clips only its
# own drawing to window 3.  In 640x480x8 and 1024x768x24.
# Arguments (from ctest): program, data folder, source folder, build folder.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"

clock_sum() { e2e_region_sum $((E2E_WIN_W - 180)) 4 152 9; }
clock_moved() { [ "$(clock_sum)" != "$1" ]; }
# The pointer's arrow at window position (x, y): its white inside four rows down, three across.
pointer_at() { e2e_pixel_is $(($1 + 3)) $(($2 + 4)) "$E2E_WHITE"; }

for mode in "640 8" "1024 24"; do
    set -- $mode
    e2e_start "$1" "$2"
    e2e_wait_window "$1" $(($1 * 3 / 4))
    e2e_wait_title_screen
    e2e_key space
    e2e_reach_main_screen
    _e2e_cells
    # The first exit question; the pointer first outside window 3 (left of it), then inside it.
    e2e_key Escape
    e2e_wait_question
    outside_x=$((8 * E2E_CW)); outside_y=$((12 * E2E_CH))
    pointer_at "$outside_x" "$outside_y" && e2e_fail "white under the pointer's place before it came"
    xdotool mousemove $((E2E_WIN_X + outside_x)) $((E2E_WIN_Y + outside_y))
    e2e_poll 5 "the pointer outside the box (${1}x$2)" pointer_at "$outside_x" "$outside_y"
    before=$(clock_sum)
    e2e_poll 4 "the clock to go on while the box waits (${1}x$2)" clock_moved "$before"
    e2e_screenshot "box-wait-${1}x$2.png"
    inside_x=$((30 * E2E_CW)); inside_y=$((9 * E2E_CH))
    xdotool mousemove $((E2E_WIN_X + inside_x)) $((E2E_WIN_Y + inside_y))
    e2e_poll 5 "the pointer inside the box (${1}x$2)" pointer_at "$inside_x" "$inside_y"
    pointer_at "$outside_x" "$outside_y" && e2e_fail "the pointer left a trace outside the box"
    e2e_answer_box n
    e2e_wait_question
    xdotool key Return
    e2e_wait_exit
    [ "$E2E_STATUS" -eq 0 ] || e2e_fail "exit status $E2E_STATUS in ${1}x$2"
done
e2e_pass
