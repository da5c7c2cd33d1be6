#!/usr/bin/env bash
# large_frame_preview_e2e.sh -- a frame larger than the screen, in the program: the demo laid out
# for 1920x1080, loaded in 640x480 with 24-bit colour.  PREVIEW shows the whole frame scaled down
# to 640x360 (a third each way, so each shown pixel is the mean of a 3x3 block), and DOFRAME then
# writes the full 1920x1080 frame file; the preview is compared with that file scaled down by the
# same area average: at least 99 % of the pixels within 6 of each channel (the clock and the
# pointer may differ).  Then the project's WIDTH above the largest frame is refused by its dialog.
# Arguments (from ctest): program, data folder, source folder, build folder.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"

"$E2E_BUILD/make_demo" --size 1920x1080 . > make_demo.txt 2>&1 ||
    e2e_fail "make_demo --size 1920x1080: $(cat make_demo.txt)"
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
e2e_screenshot large-frame-preview-1920x1080-in-640x480.png
cp "$E2E_SHOTS/large-frame-preview-1920x1080-in-640x480.png" preview.png
e2e_key space
e2e_poll "$E2E_TIMEOUT" "the FILE menu after the preview" f1_help_shows

# DOFRAME (item 12) of the same frame: the file is the whole frame, whatever the screen.
e2e_key Down Return
e2e_wait_question
e2e_key y
e2e_poll "$E2E_TIMEOUT" "$frame" test -s "$frame"
sleep 1
e2e_key space Escape
e2e_poll "$E2E_TIMEOUT" "the main screen" e2e_main_screen_shows

# WIDTH (FILE item 4, eight up from DOFRAME, where the menu opens again) set to 8193: "OOPS!
# WIDTH out of range!" with the limits of the largest frame.
e2e_key alt+f
for _ in $(seq 1 8); do e2e_key Up; done
e2e_key Return
for _ in $(seq 1 10); do e2e_key Delete; done
e2e_key 8 1 9 3 Return
e2e_wait_box
e2e_screenshot large-frame-width-refused.png
# Escape closes the box, the field (WIDTH stays 1920) and the menu.
e2e_key Escape
e2e_wait_no_box
e2e_key Escape Escape
e2e_poll "$E2E_TIMEOUT" "the main screen" e2e_main_screen_shows
e2e_leave "the preview, the frame and the refused width"

size=$(stat -c %s "$frame")
[ "$size" -eq $((18 + 3 * 1920 * 1080)) ] || e2e_fail "$frame is $size bytes, not a 1920x1080 TGA"
# The frame file's pixels as the format stores them: after the 18 header bytes, blue, green, red,
# the bottom row first; scaled down by three by the mean of each 3x3 block (-scale averages the
# pixels a shown pixel covers).
tail -c +19 "$frame" > frame.bgr
convert -size 1920x1080 -depth 8 bgr:frame.bgr -flip -scale 640x360 frame.png
convert preview.png -crop 640x360+0+0 +repage shown.png
differing=$(compare -metric AE -fuzz 2.5% shown.png frame.png null: 2>&1 | cut -d' ' -f1)
echo "pixels differing between the preview and $frame scaled down: $differing of 230400"
[ -n "$differing" ] && [ "$differing" -le 2304 ] ||
    e2e_fail "the preview differs from $frame scaled down in $differing pixels (more than 1 %)"
# Below the frame the preview is black.
below=$(convert preview.png -crop 640x100+0+362 +repage -format '%[fx:maxima]' info:)
[ "$below" = 0 ] || e2e_fail "the preview is not black below the scaled frame ($below)"
e2e_pass
