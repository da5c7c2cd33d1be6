#!/usr/bin/env bash
# app_new_folder_e2e.sh -- a first start in a folder of one's own, with no project and no
# pictures in it: the start-up asks nothing about a project that is not there, and PREVIEW of the
# new project draws its frame without an error box (its BACKDROP names no picture).
# Arguments (from ctest): program, data folder, source folder, build folder.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"

# start_up: from the title screen to the main screen; the start-up boxes in BOXES, the questions
# among them in QUESTIONS (each answered no).
start_up() {
    e2e_start 640 24
    e2e_wait_window 640 480
    e2e_wait_title_screen
    e2e_key space
    BOXES=0 QUESTIONS=0
    local start
    start=$(_e2e_now)
    while ! e2e_main_screen_shows; do
        e2e_running || e2e_fail "the program ended before the main screen"
        if e2e_box_open; then
            BOXES=$((BOXES + 1))
            e2e_question_open && QUESTIONS=$((QUESTIONS + 1))
            e2e_answer_box n
        else
            sleep 0.05
        fi
        [ $(($(_e2e_now) - start)) -gt $((E2E_TIMEOUT * 1000)) ] && e2e_fail "timed out reaching the main screen"
    done
}

# Beside the demo project: the notices and the question whether to load it.
start_up
with_project=$BOXES
[ "$QUESTIONS" -eq 1 ] || e2e_fail "$QUESTIONS questions at start-up beside NOVANIM.CFG"
e2e_leave "the start beside the demo"

# Only the data files stay (the program finds them here as it would in share/novanim): the same
# notices, and nothing in place of the question, no "Cannot find" box either.
rm -rf ./*.CFG ./*.TGA ./*.BMP ./*.PCX TURN
start_up
[ "$QUESTIONS" -eq 0 ] || e2e_fail "a question at start-up with no project in the folder"
[ "$BOXES" -eq $((with_project - 1)) ] ||
    e2e_fail "$BOXES start-up boxes without a project, $with_project beside it: one more than the notices"

# FILE, Down 11 to PREVIEW, Enter: the frame is drawn; no box follows.
e2e_key alt+f
for _ in $(seq 1 11); do e2e_key Down; done
e2e_key Return
sleep 1.5
e2e_box_open && { e2e_screenshot new-folder-preview.png; e2e_fail "PREVIEW of a new project opened a box"; }
e2e_key space
e2e_wait_no_box
e2e_key Escape
e2e_leave "PREVIEW of a new project"
e2e_pass
