#!/usr/bin/env bash
# app_desktop_entry_e2e.sh -- the program as the desktop menu starts it: the command of the desktop
# entry's Exec line (with this build's program for `novanim`) opens 640x480 in true colour, where
# the previews show the frames' own colours; the program alone, without arguments, stays in 8 bits
# (app_start_e2e.sh).
# Arguments (from ctest): program, data folder, source folder, build folder.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"
entry="$E2E_SOURCE/docs/desktop/novanim.desktop"
exec_line=$(sed -n 's/^Exec=//p' "$entry")
[ -n "$exec_line" ] || e2e_fail "no Exec line in $entry"
read -r -a command <<<"$exec_line"
[ "${command[0]}" = novanim ] || e2e_fail "the desktop entry starts '${command[0]}', not novanim"
e2e_start "${command[@]:1}"
e2e_wait_window 640 480
e2e_wait_title_screen
# The title bar's outline is makecol(50, 50, 50): exact in true colour, the nearest palette colour
# in 8 bits.
outline=$(e2e_pixel 0 1)
[ "$outline" = "50,50,50" ] || e2e_fail "'$exec_line' shows the title bar outline as $outline: not true colour"
e2e_key space
e2e_reach_main_screen
e2e_leave "the start from the desktop entry"
e2e_pass
