#!/usr/bin/env bash
# harden_modes_e2e.sh -- the screen-mode matrix: in each mode the program starts, loads the demo
# project (made small: 128 x 96, TGA and BMP on) from its start-up question, opens the FILE menu,
# generates THIS FRAME with DOFRAME over each of the three backdrop formats in turn (the PCX
# SHUTTLE.PCX first, as the first picture the library loads after start-up; then the BMP
# HUBBLE.BMP; then the demo's own TGA NEBULA.TGA, typed into BACKDROP), and leaves through the exit
# questions with status 0; the frame files of each backdrop must be byte for byte the same in
# every mode, since a frame is rendered into the 24-bit frame image whatever the screen shows.
#
# By default one run per colour depth, across the three screen sizes (640x480x8, 800x600x15,
# 1024x768x16, 640x480x24); NOVANIM_E2E_ALL_MODES=1 runs all twelve modes.
# Arguments (from ctest): program, data folder, source folder, build folder.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"

[ -f NOVANIM.CFG ] || e2e_fail "the demo project NOVANIM.CFG is not in the data folder"

# The demo, made small: WIDTH and HEIGHT are I4 and I5 (40 reals of 8 bytes, then 40 ints of 4
# bytes), SAVE AS BMP is T2 (after the ints, 20 toggles of 4 bytes).
put_int() {   # put_int FILE OFFSET VALUE: a little-endian int32 into the file
    printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($3 & 255)) $((($3 >> 8) & 255)) \
        $((($3 >> 16) & 255)) $((($3 >> 24) & 255)))" |
        dd of="$1" bs=1 seek="$2" conv=notrunc status=none
}
put_int NOVANIM.CFG $((320 + 4 * 4)) 128
put_int NOVANIM.CFG $((320 + 5 * 4)) 96
put_int NOVANIM.CFG $((320 + 160 + 2 * 4)) 1
this_frame=$(od -An -t d4 -j $((320 + 3 * 4)) -N 4 NOVANIM.CFG | tr -d ' ')
frame=$(printf 'NOVAN%03d' "$this_frame")

if [ "${NOVANIM_E2E_ALL_MODES:-0}" = 1 ]; then
    modes="640:8 640:15 640:16 640:24 800:8 800:15 800:16 800:24 1024:8 1024:15 1024:16 1024:24"
else
    modes="640:8 800:15 1024:16 640:24"
fi


tga_bytes=$((18 + 3 * 128 * 96))
frames_complete() {
    [ -f "$frame.tga" ] && [ "$(stat -c %s "$frame.tga")" -ge "$tga_bytes" ] && [ -s "$frame.bmp" ]
}

# set_backdrop NAME: from the FILE menu's DOFRAME (item 12), BACKDROP (item 14) emptied and NAME
# typed in, then back to DOFRAME.
set_backdrop() {
    local keys=() c i
    for ((i = 0; i < ${#1}; i++)); do
        c=${1:i:1}
        [ "$c" = . ] && c=period
        keys+=("$c")
    done
    e2e_key Down Down Return
    for _ in $(seq 1 14); do e2e_key Delete; done
    e2e_key "${keys[@]}" Return Up Up
}

# doframe MODE BACKDROP: DOFRAME confirmed, the frame files compared with the first mode's.
declare -A reference=()
reference_mode=""
doframe() {
    rm -f "$frame.tga" "$frame.bmp"
    e2e_key Return
    e2e_wait_question
    e2e_key y
    e2e_poll "$E2E_TIMEOUT" "the frame files of $1 over $2" frames_complete
    e2e_screenshot "harden-modes-$1-$2.png"
    local sums
    sums="$(md5sum < "$frame.tga" | cut -c1-32) $(md5sum < "$frame.bmp" | cut -c1-32)"
    echo "$1 $2: $sums"
    if [ -z "${reference[$2]:-}" ]; then
        reference[$2]=$sums
        cp "$frame.tga" "reference-$2.tga"
    elif [ "$sums" != "${reference[$2]}" ]; then
        cp "$frame.tga" "$E2E_SHOTS/harden-modes-$1-$2.tga"
        cp "reference-$2.tga" "$E2E_SHOTS/harden-modes-reference-$2.tga"
        e2e_fail "the frame of $1 over $2 differs from that of $reference_mode"
    fi
    e2e_key space
}

for mode in $modes; do
    width=${mode%:*}
    depth=${mode#*:}
    height=$((width * 3 / 4))
    name="${width}x${height}x${depth}"
    e2e_start "$width" "$depth"
    e2e_wait_window "$width" "$height"
    e2e_wait_title_screen
    e2e_key space
    e2e_reach_main_screen 12 y   # the project load answered yes
    [ -n "$reference_mode" ] || reference_mode=$name

    # FILE menu, DOFRAME (item 12) over each backdrop; each frame shows until a key.
    e2e_key alt+f Down Down Down Down Down Down Down Down Down Down Down Down
    for backdrop in SHUTTLE.PCX HUBBLE.BMP NEBULA.TGA; do
        set_backdrop "$backdrop"
        doframe "$name" "$backdrop"
    done
    e2e_key Escape

    # Leave: ESC on the main screen, no to saving, Enter (yes) to leaving.
    e2e_poll "$E2E_TIMEOUT" "the main screen after the menu" e2e_main_screen_shows
    e2e_leave "$name"
done
# The three backdrops made three different frames.
[ "${reference[SHUTTLE.PCX]}" != "${reference[HUBBLE.BMP]}" ] &&
    [ "${reference[HUBBLE.BMP]}" != "${reference[NEBULA.TGA]}" ] &&
    [ "${reference[SHUTTLE.PCX]}" != "${reference[NEBULA.TGA]}" ] ||
    e2e_fail "two backdrops gave the same frame: the backdrop was not changed"
e2e_pass
