#!/usr/bin/env bash
# engine_doframe_e2e.sh -- DOFRAME from the FILE menu of the real program: a star field is added in
# the SKY menu, SAVE AS BMP is switched on beside the TGA, PROJECT NAME is typed, and the frame is
# generated; an independent reader (ImageMagick) opens both frame files at the frame's size and
# finds the stars in them.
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

# A star field with the SKY menu's values, and the BMP writer on (the TGA writer is on already).
e2e_key alt+s Insert Escape
e2e_key alt+o Down Down Down Return Escape

# PROJECT NAME (FILE item 8), then DOFRAME (item 12), confirmed.
e2e_key alt+f Down Down Down Down Down Down Down Down Return
e2e_key O R I O N Return
e2e_key Down Down Down Down Return
e2e_wait_question
e2e_key y

frames_written() { [ -s ORION000.tga ] && [ -s ORION000.bmp ]; }
e2e_poll "$E2E_TIMEOUT" "the frame files ORION000.tga and ORION000.bmp" frames_written
# The frame stays on the screen until a key; by then both files are complete.
e2e_screenshot engine-doframe.png
e2e_key space

for f in ORION000.tga ORION000.bmp; do
    size=$(identify -format '%w %h' "$f" 2>/dev/null)
    [ "$size" = "640 480" ] || e2e_fail "$f: the reader sees '${size:-nothing}', not 640 480"
    brightest=$(convert "$f" -format '%[fx:maxima]' info: 2>/dev/null)
    awk -v m="${brightest:-0}" 'BEGIN { exit !(m > 0.1) }' || e2e_fail "$f holds no stars (brightest $brightest)"
done
[ "$(stat -c %s ORION000.tga)" -eq $((18 + 3 * 640 * 480)) ] || e2e_fail "ORION000.tga has the wrong length"
e2e_pass
