#!/usr/bin/env bash
# engine_name_refused_e2e.sh -- DOFRAME and DOALL in the real program with a PROJECT NAME whose
# first five characters hold a folder ("../ZZ"): each shows a box naming OUTPUT PATH as the way to
# choose a folder instead of asking to create frames, and no frame file is written anywhere.
#
# Arguments (from ctest): program, data folder, source folder, build folder.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"

# The main screen: no box open and the status line's blue project name drawn.
main_screen_shows() {
    ! e2e_box_open && e2e_region_has 120 17 400 12 "$E2E_BLUE"
}

# The start-up boxes follow one another in the same window, so each is answered with 'n' and
# given time to go before the screen is looked at again.
answer_start_up_boxes() {
    local n=0 start
    start=$(date +%s)
    until main_screen_shows; do
        e2e_running || e2e_fail "the program ended before the main screen"
        [ $(($(date +%s) - start)) -le "$E2E_TIMEOUT" ] || e2e_fail "timed out reaching the main screen"
        if e2e_box_open; then
            n=$((n + 1))
            [ "$n" -le 12 ] || e2e_fail "more than 12 boxes at start-up"
            e2e_key n
            sleep 0.3
        else
            sleep 0.05
        fi
    done
}

# The window may still be placed when it is first seen, so its position is taken again while
# waiting for the title screen.
title_screen_in_place() {
    e2e_window_exists 640 480 && e2e_title_screen_shows
}

e2e_start
e2e_wait_window 640 480
e2e_poll "$E2E_TIMEOUT" "the title screen" title_screen_in_place
e2e_key space
answer_start_up_boxes

# FILE: PROJECT NAME (slot 8) typed as ../ZZ, then DOFRAME (slot 12).
e2e_key alt+f Down Down Down Down Down Down Down Down Return
e2e_key period period slash Z Z Return
e2e_key Down Down Down Down Return
e2e_poll "$E2E_TIMEOUT" "the box refusing the name" e2e_box_open
e2e_question_open && e2e_fail "DOFRAME asked to create a frame with PROJECT NAME ../ZZ"
e2e_screenshot engine-name-refused.png
e2e_key space
e2e_wait_no_box
# DOALL (slot 13): the same box.
e2e_key Down Return
e2e_poll "$E2E_TIMEOUT" "the box refusing the name for DOALL" e2e_box_open
e2e_question_open && e2e_fail "DOALL asked to create frames with PROJECT NAME ../ZZ"
e2e_key space
sleep 0.5
ls ../ZZ* ZZ* ../*/ZZ* > /dev/null 2>&1 && e2e_fail "a frame file was written: $(ls ../ZZ* ZZ* 2>/dev/null)"
e2e_pass
