#!/usr/bin/env bash
# engine_name_refused_e2e.sh -- DOFRAME and DOALL in the real program with a PROJECT NAME whose
# first five characters hold a folder ("../ZZ"): each shows a box naming OUTPUT PATH as the way to
# choose a folder instead of asking to create frames, and no frame file is written anywhere.
#
# Arguments (from ctest): program, data folder, source folder, build folder.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"

e2e_start
e2e_wait_window 640 480
e2e_wait_title_screen
e2e_key space
e2e_reach_main_screen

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
