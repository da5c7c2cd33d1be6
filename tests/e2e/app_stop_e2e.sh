#!/usr/bin/env bash
# app_stop_e2e.sh -- the stop signals in the real program: SIGINT while DOALL renders the demo
# ends the program between two frames with its line and status 130, every frame file written
# whole and no temporary file left; SIGHUP while it waits on the main screen ends it with status
# 129.  (SIGTERM after a whole DOALL is batch_doall_e2e.sh's end.)
#
# Arguments (from ctest): program, data folder, source folder, build folder.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"

frame_bytes=$((18 + 3 * 640 * 480))

# start_with_demo: the program up on its main screen with the demo project loaded.
start_with_demo() {
    e2e_start
    e2e_wait_window 640 480
    e2e_wait_title_screen
    e2e_key space
    e2e_reach_main_screen 12 y
}

# expect_stopped STATUS SIGNAL: the program ended with that status and its stop line.
expect_stopped() {
    e2e_wait_exit
    [ "$E2E_STATUS" -eq "$1" ] || e2e_fail "stopped by $2: exit status $E2E_STATUS, not $1"
    grep -q "^novanim: stopped by $2\$" stdout.txt || e2e_fail "no stop line for $2"
    grep -q "Shutting down\|Aborted" stdout.txt && e2e_fail "the library's shutdown for $2"
}

# SIGINT during DOALL (FILE item 13, confirmed): the run ends between two frames.
start_with_demo
e2e_key alt+f Down Down Down Down Down Down Down Down Down Down Down Down Down Return
e2e_wait_question
e2e_key y
some_frames() { [ -s NOVAN005.tga ]; }
e2e_poll "$E2E_TIMEOUT" "the first frames of DOALL" some_frames
kill -INT "$E2E_PID"
expect_stopped 130 SIGINT
written=$(ls NOVAN*.tga | wc -l)
[ "$written" -lt 100 ] || e2e_fail "DOALL was not stopped: $written frames"
for f in NOVAN*.tga; do
  [ "$(stat -c %s "$f")" -eq "$frame_bytes" ] || e2e_fail "$f is not whole after the stop"
done
left=$(ls -A | grep '^\.~novanim')
[ -z "$left" ] || e2e_fail "temporary files left: $left"
echo "SIGINT stopped DOALL after $written frames"

# SIGHUP while the program waits on its main screen.
start_with_demo
kill -HUP "$E2E_PID"
expect_stopped 129 SIGHUP
e2e_pass
