#!/usr/bin/env bash
# docs_screenshots_e2e.sh -- the README's pictures are the program as it is: tools/make_screenshots.sh
# makes the main screen, the PLANET menu and the demo frame again from this build, and each must
# match the committed one in docs/images pixel for pixel (decoded, so the PNG encoding does not
# matter), the title bar's clock left out.  When the screen changes on purpose, run
# tools/make_screenshots.sh and commit the pictures it makes.
# Arguments (from ctest): program, data folder, source folder, build folder.
set -uo pipefail
src=$(cd "$3" && pwd)
build=$(cd "$4" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/novanim-docshots-XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

"$src/tools/make_screenshots.sh" "$build" "$work/made" > "$work/made.log" 2>&1 ||
    { cat "$work/made.log"; echo "FAIL: tools/make_screenshots.sh failed"; exit 1; }
# The clock's box at the right of the title bar (640x480: 460..612 x 4..12), with a margin.
clock="rectangle 456,0 616,16"
for picture in main_screen.png planet_menu.png demo_frame.png; do
    committed="$src/docs/images/$picture"
    [ -f "$committed" ] || { fail "no docs/images/$picture"; continue; }
    size_made=$(identify -format '%wx%h' "$work/made/$picture")
    size_committed=$(identify -format '%wx%h' "$committed")
    [ "$size_made" = "$size_committed" ] ||
        { fail "$picture is $size_committed, the program shows $size_made"; continue; }
    mask=()
    [ "$picture" = demo_frame.png ] || mask=(-fill black -draw "$clock")
    convert "$work/made/$picture" -alpha off "${mask[@]}" "$work/made.ppm"
    convert "$committed" -alpha off "${mask[@]}" "$work/committed.ppm"
    differing=$(compare -metric AE "$work/made.ppm" "$work/committed.ppm" null: 2>&1)
    [ "$differing" = 0 ] ||
        fail "docs/images/$picture is not what the program shows: $differing pixels differ (tools/make_screenshots.sh makes it again)"
done
echo "$((failures == 0 ? 1 : 0)) passed, $failures failed"
[ "$failures" -eq 0 ]
