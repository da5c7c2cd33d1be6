#!/usr/bin/env bash
# app_start_e2e.sh -- the program as a person meets it at 640x480 in 8 bits: the title screen,
# a key to the main screen through the start-up boxes, the pointer's position readout, the "ESC"
# button and the ESC key asking "EXIT!! Save PROJECT file first???" then "REALLY EXIT ??????",
# no to both going back to the main screen, yes to the second ending the program with status 0.
# Arguments (from ctest): program, data folder, source folder, build folder.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"

e2e_start
e2e_wait_window 640 480
e2e_wait_title_screen
e2e_screenshot title-640x480x8.png
# 8 bits: the title bar's outline, makecol(50, 50, 50), becomes the nearest palette colour
outline=$(e2e_pixel 0 1)
[ "$outline" != "50,50,50" ] || e2e_fail "640x480 shows true colour, not the 8-bit palette"

e2e_key space
e2e_reach_main_screen
[ "$E2E_START_BOXES" -ge 1 ] || e2e_fail "no start-up box (defaults, map file, help, project)"
e2e_region_has $((76 * 8)) $((28 * 16)) 24 16 "$E2E_BOX_FACE" || e2e_fail "no ESC button"
e2e_screenshot main-640x480x8.png

# the pointer's position readout follows the mouse (bottom right, grey field)
xdotool mousemove $((E2E_WIN_X + 300)) $((E2E_WIN_Y + 200))
e2e_poll 5 "the position readout" e2e_region_has $((640 - 170)) $((480 - 16)) 168 16 "172,172,172"

# the ESC button asks the two questions; no to both goes back to the main screen
e2e_click $((76 * 8 + 10)) $((28 * 16 + 8))
e2e_wait_question
save_width=$(e2e_question_text_width)
e2e_screenshot exit-question-640x480x8.png
e2e_answer_box n
e2e_wait_question
really_width=$(e2e_question_text_width)
# "EXIT!! Save PROJECT file first???" is 33 characters, "REALLY EXIT ??????" 18, 7 pixels each
# in the message font (less the blank column after the last)
[ "$save_width" -ge 219 ] && [ "$save_width" -le 231 ] ||
    e2e_fail "first question is $save_width pixels long, not the save question"
[ "$really_width" -ge 114 ] && [ "$really_width" -le 126 ] ||
    e2e_fail "second question is $really_width pixels long, not REALLY EXIT"
e2e_answer_box n
e2e_poll 5 "the main screen after two noes" e2e_main_screen_shows
e2e_running || e2e_fail "the program ended after two noes"

# the ESC key asks both again; yes to the second ends the program
e2e_key Escape
e2e_wait_question
[ "$(e2e_question_text_width)" -ge 219 ] || e2e_fail "ESC did not ask the save question first"
e2e_answer_box n
e2e_wait_question
xdotool key y
e2e_wait_exit
[ "$E2E_STATUS" -eq 0 ] || e2e_fail "exit status $E2E_STATUS, expected 0"
e2e_pass
