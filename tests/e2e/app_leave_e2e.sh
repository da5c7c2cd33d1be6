#!/usr/bin/env bash
# app_leave_e2e.sh -- the only way out of the program is through its two exit questions: the
# library's three-finger keys (Ctrl+Alt+End, Ctrl+Alt+Delete) leave it running, and the window's
# close button (the WM_DELETE_WINDOW message a window manager sends) asks the questions, from
# the main screen and from inside a menu; answering no to REALLY EXIT stays.
# Arguments (from ctest): program, data folder, source folder, build folder.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"
close_window="$E2E_BUILD/close_window"
[ -x "$close_window" ] || e2e_fail "no close_window helper in $E2E_BUILD"

e2e_start
e2e_wait_window 640 480
e2e_wait_title_screen
e2e_key space
e2e_reach_main_screen

# The FILE menu's bar entry is filled with the window grey (P8) right of its label while open.
WINDOW_GREY="172,172,172"
file_menu_open() { e2e_pixel_is $((1 * 8 + 7 * 8 + 1)) 38 "$WINDOW_GREY"; }
file_menu_closed() { ! file_menu_open; }

# The three-finger keys do nothing: the program is still there and takes the next key (the FILE
# menu opens after them, so they were read before it).
for chord in ctrl+alt+End ctrl+alt+Delete ctrl+alt+KP_End; do
    e2e_key "$chord"
    e2e_running || e2e_fail "$chord ended the program (status: $(wait "$E2E_PID"; echo $?))"
    e2e_key alt+f
    e2e_poll "$E2E_TIMEOUT" "the FILE menu after $chord" file_menu_open
    e2e_key Escape
    e2e_poll "$E2E_TIMEOUT" "the FILE menu to close after $chord" file_menu_closed
    e2e_poll "$E2E_TIMEOUT" "the main screen after $chord" e2e_main_screen_shows
done

# The program's window id, for the close button.
window_id() {
    xwininfo -root -tree 2>/dev/null | grep -E " 640x480\+-?[0-9]+\+-?[0-9]+ " | head -1 | awk '{print $1}'
}
win=$(window_id)
[ -n "$win" ] || e2e_fail "the program's window was not found"

# The close button on the main screen: the save question, then REALLY EXIT; no to both stays.
"$close_window" "$win" || e2e_fail "the close button could not be pressed"
e2e_wait_question
e2e_screenshot leave-close-button.png
e2e_answer_box n
e2e_wait_question
e2e_answer_box n
e2e_poll "$E2E_TIMEOUT" "the main screen after staying" e2e_main_screen_shows
e2e_running || e2e_fail "the program ended after no to REALLY EXIT"

# The close button inside a menu: the menu closes and the same questions come; yes leaves.
e2e_key alt+f
e2e_poll "$E2E_TIMEOUT" "the FILE menu" file_menu_open
"$close_window" "$win" || e2e_fail "the close button could not be pressed in the menu"
e2e_wait_question
file_menu_open && e2e_fail "the FILE menu is still open under the exit question"
e2e_answer_box n
e2e_wait_question
xdotool key Return          # Enter answers yes
e2e_wait_exit
[ "$E2E_STATUS" -eq 0 ] || e2e_fail "exit status $E2E_STATUS after the close button"
e2e_pass
