#!/usr/bin/env bash
# make_screenshots.sh -- the pictures of the user guide, made with the program itself: the main
# screen after start-up with the demo loaded and the PLANET menu with its list panel, under a
# virtual X display, as `scripts/run.sh` starts the program (640x480, 24 bits); and a frame of the
# demo rendered by novanim-render.  The test e2e.docs_screenshots_e2e makes them again and fails
# when the committed ones no longer show what the program shows.
#
# Usage: tools/make_screenshots.sh [BUILD_DIR] [OUTPUT_DIR]   (defaults: build, docs/images)
# Needs Xvfb, xdotool and ImageMagick (import, convert).  NOVANIM_SHOT_ARGS gives the program's
# arguments (default "640 24").
#
# The pointer stays where the program puts it at its start, in the middle of the screen, and never
# moves, so the screen shows no pointer position readout (that appears once the mouse moves).
# The title bar's clock shows the time the picture was taken; the test leaves it out.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
out=$(mkdir -p "${2:-$here/docs/images}" && cd "${2:-$here/docs/images}" && pwd)
set +eu
. "$here/tests/e2e/lib.sh"
E2E_KEEP=0
e2e_init "$build/novanim" "$build/data" "$here" "$build" 640x480x24
set -e

# The screen without the clock, as a checksum: it has settled when two looks agree.
screen_sum() {
    import -window root png:- 2>/dev/null |
        convert png:- -fill black -draw "rectangle 456,0 616,16" -depth 8 rgb:- | md5sum | cut -c1-32
}
settle() {
    local before after tries=0
    before=$(screen_sum)
    while :; do
        sleep 0.4
        after=$(screen_sum)
        [ "$after" = "$before" ] && return 0
        before=$after
        tries=$((tries + 1))
        [ "$tries" -lt 50 ] || e2e_fail "the screen never settled"
    done
}
shot() {
    settle
    import -window root "$out/$1"
    echo "wrote $out/$1"
}

# shellcheck disable=SC2086  # the arguments are words
e2e_start ${NOVANIM_SHOT_ARGS:-640 24}
e2e_poll "$E2E_TIMEOUT" "the program's window" _e2e_find_window 640 480
e2e_wait_title_screen
e2e_key space
e2e_reach_main_screen 12 y          # every notice closed, the demo loaded
shot main_screen.png

e2e_key alt+p
# the PLANET menu's entry in the menu bar is marked with the window grey right of its label
e2e_poll "$E2E_TIMEOUT" "the PLANET menu" e2e_pixel_is $((17 * 8 + 7 * 8 + 1)) 38 "172,172,172"
shot planet_menu.png

e2e_key Escape
e2e_leave "the screenshots"
"$build/novanim-render" NOVANIM.CFG --frames 60 --format png --quiet --output-dir frames
cp frames/NOVAN060.png "$out/demo_frame.png"
echo "wrote $out/demo_frame.png"
e2e_pass
