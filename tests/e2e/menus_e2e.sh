#!/usr/bin/env bash
# menus_e2e.sh -- the real program under a virtual X display, driven by keys and clicks: every menu
# opens from its ALT key and one from a click on the menu bar, a PROJECT NAME is typed, SAVE
# PROJECT writes it and the FILE menu's list shows it (F9 writes the page as drawn to notes.txt),
# and F10 writes a screen copy that an independent reader opens at the screen's size.
#
# Arguments (from ctest): program, data folder, source folder, build folder.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"
e2e_start
e2e_wait_window 640 480
e2e_wait_title_screen
e2e_key space
e2e_reach_main_screen

# The open menu's menu bar entry is filled with the window grey (P8) right of its label.
WINDOW_GREY="172,172,172"
entry_columns=(1 9 17 25 33 41 49 65)
menu_keys=(alt+f alt+s alt+p alt+r alt+c alt+b alt+l alt+o)
mark_x() { echo $((${entry_columns[$1]} * 8 + 7 * 8 + 1)); }
MARK_Y=38
menu_marked() { e2e_pixel_is "$(mark_x "$1")" $MARK_Y "$WINDOW_GREY"; }
wait_menu() { e2e_poll "$E2E_TIMEOUT" "menu $1 open ($2)" menu_marked "$1"; }

for m in 0 1 2 3 4 5 6 7; do
    e2e_key "${menu_keys[$m]}"
    wait_menu $m "${menu_keys[$m]}"
done
e2e_screenshot menus-options.png

# PLANET by a click on its menu bar entry (column 17 of row 2).
e2e_click $((17 * 8 + 20)) $((2 * 16 + 8))
wait_menu 2 "a click on the menu bar"
menu_marked 7 && e2e_fail "OPTIONS still marked open after the click"

# ---- FILE: type a PROJECT NAME (slot 8, first visit so the highlight starts at slot 0) ...
e2e_key alt+f
wait_menu 0 "alt+f again"
e2e_key Down Down Down Down Down Down Down Down Return
for _ in $(seq 1 14); do e2e_key Delete; done
e2e_key S P A C E 1
e2e_screenshot menus-typing.png
e2e_key Return

# ... then SAVE PROJECT (slot 10), which asks before it writes.
e2e_key Down Down Return
e2e_wait_question
e2e_answer_box y
e2e_wait_no_box
[ -f SPACE1.CFG ] || e2e_fail "SAVE PROJECT wrote no SPACE1.CFG: $(ls)"

# The FILE menu's list shows the new file: F9 appends the page as drawn.
e2e_key F9
e2e_poll "$E2E_TIMEOUT" "notes.txt listing SPACE1.CFG" grep -q "SPACE1.CFG" notes.txt
e2e_screenshot menus-file.png

# ---- F10: the screen copy, and the notice that reports it
e2e_key F10
e2e_wait_box
size=$(identify -format '%w %h' NVNMVIEW.PCX 2>/dev/null)
[ "$size" = "640 480" ] || e2e_fail "NVNMVIEW.PCX reads as '$size', wanted 640 480"
e2e_answer_box space
e2e_key Escape
e2e_pass
