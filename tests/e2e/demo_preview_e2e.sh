#!/usr/bin/env bash
# demo_preview_e2e.sh -- the demo's PREVIEW at 640x480 in 24 bits shows what its frame file holds:
# the backdrop nebula wherever the frame shows it, the objects in their own colours.  The preview
# is taken from the screen and compared with NOVAN040.tga, which DOFRAME then writes for the same
# frame: at least 99 % of the pixels must be equal (the clock, the pointer and the stars, which
# the preview plots in their own colour rather than brightening the pixel under them, may differ).
# Arguments (from ctest): program, data folder, source folder, build folder.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"

[ -f NOVANIM.CFG ] || e2e_fail "the demo project NOVANIM.CFG is not in the data folder"
this_frame=$(od -An -t d4 -j $((320 + 3 * 4)) -N 4 NOVANIM.CFG | tr -d ' ')
frame=$(printf 'NOVAN%03d.tga' "$this_frame")

e2e_start 640 24
e2e_wait_window 640 480
e2e_wait_title_screen
e2e_key space
e2e_reach_main_screen 12 y   # the project load answered yes
xdotool mousemove $((E2E_WIN_X + 639)) $((E2E_WIN_Y + 479))

# PREVIEW (FILE item 11), until the screen stops changing.
f1_help_shows() { e2e_pixel_is $((8 + 2)) $((28 * 16)) "$E2E_WHITE"; }
f1_help_gone() { ! f1_help_shows; }
e2e_key alt+f
for _ in $(seq 1 11); do e2e_key Down; done
e2e_key Return
e2e_poll "$E2E_TIMEOUT" "the preview" f1_help_gone
last="" same=0
for _ in $(seq 1 100); do
    now=$(e2e_region_sum 0 16 640 464)
    if [ "$now" = "$last" ]; then same=$((same + 1)); else same=0; fi
    [ "$same" -ge 4 ] && break
    last=$now
    sleep 0.25
done
e2e_screenshot demo-preview-640x480x24.png
cp "$E2E_SHOTS/demo-preview-640x480x24.png" preview.png
e2e_key space
e2e_poll "$E2E_TIMEOUT" "the FILE menu after the preview" f1_help_shows

# DOFRAME (item 12) of the same frame.
e2e_key Down Return
e2e_wait_question
e2e_key y
e2e_poll "$E2E_TIMEOUT" "$frame" test -s "$frame"
sleep 1
e2e_key space Escape
e2e_poll "$E2E_TIMEOUT" "the main screen" e2e_main_screen_shows
e2e_leave "the preview and the frame"

# The frame file's pixels as the format stores them: after the 18 header bytes, blue, green, red,
# the bottom row first.
tail -c +19 "$frame" > frame.bgr
convert -size 640x480 -depth 8 bgr:frame.bgr -flip frame.png
differing=$(compare -metric AE preview.png frame.png null: 2>&1 | cut -d' ' -f1)
echo "pixels differing between the preview and $frame: $differing of 307200"
[ -n "$differing" ] && [ "$differing" -le 3072 ] ||
    e2e_fail "the preview differs from $frame in $differing pixels (more than 1 %)"
e2e_pass
