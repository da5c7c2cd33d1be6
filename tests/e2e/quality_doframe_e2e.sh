#!/usr/bin/env bash
# quality_doframe_e2e.sh -- both programs draw the same high-quality frame: the real program under
# a virtual X display loads the demo project at start-up, HIGH QUALITY is switched on and
# ANTIALIAS typed as 2 in the OPTIONS menu, and DOFRAME writes THIS FRAME; the batch renderer
# draws the same frame of the project as it is on disk (both settings off there) with
# --quality high --antialias 2, and the two TGA files are compared byte for byte.  The frame must
# differ from the specified one.
# Arguments (from ctest): program, data folder, source folder, build folder.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"
render="$E2E_BUILD/novanim-render"
frame_bytes=$((18 + 3 * 640 * 480))

e2e_start
e2e_wait_window 640 480
e2e_wait_title_screen
e2e_key space
e2e_reach_main_screen 12 y   # the project load answered yes

# OPTIONS: from the first item, Up twice is HIGH QUALITY (slot 14, switched on), then Down is
# ANTIALIAS (slot 15), typed as 2.
e2e_key alt+o; sleep 0.3
e2e_key Up Up Return; sleep 0.2
e2e_key Down Return; sleep 0.2
e2e_key 2 Return; sleep 0.2
# FILE: DOFRAME (slot 12), answered yes.
e2e_key alt+f; sleep 0.3
for _ in $(seq 1 12); do e2e_key Down; done
e2e_key Return; sleep 0.3
e2e_key y

# The frame's TGA, whole.
tga=""
for _ in $(seq 1 600); do
  tga=$(ls NOVAN*.tga 2>/dev/null | head -1)
  [ -n "$tga" ] && [ "$(stat -c %s "$tga")" -eq $frame_bytes ] && break
  e2e_running || e2e_fail "the program ended during DOFRAME"
  sleep 0.1
done
[ -n "$tga" ] && [ "$(stat -c %s "$tga")" -eq $frame_bytes ] || e2e_fail "DOFRAME wrote no whole frame"
frame=${tga#NOVAN}
frame=${frame%.tga}

"$render" NOVANIM.CFG --frames "$frame" --jobs 1 --output-dir high --quality high --antialias 2 \
  > render.out 2>&1 || e2e_fail "novanim-render --quality high: $(cat render.out)"
"$render" NOVANIM.CFG --frames "$frame" --jobs 1 --output-dir spec > render.out 2>&1 ||
  e2e_fail "novanim-render: $(cat render.out)"
cmp -s "$tga" "high/$tga" || e2e_fail "DOFRAME's high-quality $tga differs from novanim-render's"
cmp -s "$tga" "spec/$tga" && e2e_fail "the high-quality $tga is the specified picture"
e2e_pass
