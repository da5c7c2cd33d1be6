#!/usr/bin/env bash
# app_damaged_map_e2e.sh -- the real program with a map file cut short inside Saturn's map: the
# start-up goes on as with a whole file, the demo project loads, and DOFRAME of its frame 40 shows
# "Error loading novanim1.top" (an error box, not a question) once for each map past the cut that
# the frame needs, and the frame is finished and written; a second DOFRAME asks nothing more.
# Arguments (from ctest): program, data folder, source folder, build folder.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"
head -c 1089599 "$E2E_DATA/novanim1.top" > novanim1.top

# An error box is open: a box whose gradient starts brown.
error_box_open() {
    _e2e_cells
    e2e_box_open && e2e_pixel_is $((20 * E2E_CW + 4)) $((5 * E2E_CH + 4)) "$E2E_BROWN"
}

e2e_start
e2e_wait_window 640 480
e2e_wait_title_screen
e2e_key space
# Start-up: the largest frame, the largest map picture, the map file loaded, the help file, each
# a box answered with a key, then "Load project NOVANIM.CFG?" answered yes.
boxes=0
until e2e_question_open; do
    e2e_running || e2e_fail "the program ended at start-up"
    e2e_wait_box
    e2e_answer_box n
    boxes=$((boxes + 1))
    [ "$boxes" -le 6 ] || e2e_fail "more start-up boxes than a whole map file gives"
done
[ "$boxes" -eq 4 ] || e2e_fail "$boxes start-up boxes before the project question, expected 4"
e2e_answer_box y
e2e_poll "$E2E_TIMEOUT" "the main screen" e2e_main_screen_shows

# DOFRAME is item 12 of the FILE menu; the frame file is NOVAN040.tga.
doframe() {
    rm -f NOVAN040.tga
    e2e_key Return
    e2e_wait_question
    e2e_answer_box y
}
# The frame needs two maps past the cut, Saturn's and its ring's: an error box for each (the two
# look the same, so they are answered while a box shows; the unit tests count them exactly), and
# no more than that however many rows are drawn.
e2e_key alt+f Down Down Down Down Down Down Down Down Down Down Down Down
doframe
e2e_poll 60 "the error box for Saturn's map" error_box_open
e2e_screenshot damaged-map-error.png
presses=0
while ! test -s NOVAN040.tga; do
    if error_box_open; then
        presses=$((presses + 1))
        [ "$presses" -le 3 ] || e2e_fail "error boxes keep coming"
        xdotool key space
    fi
    sleep 0.5
    e2e_running || e2e_fail "the program ended in DOFRAME"
done
e2e_key space

# Again: the map's trouble was told; the frame is drawn and written without a box.
doframe
e2e_poll 60 "NOVAN040.tga the second time" test -s NOVAN040.tga
e2e_box_open && e2e_fail "a box in the second DOFRAME"
e2e_key space Escape
e2e_leave "DOFRAME with a damaged map file"
e2e_pass
