#!/usr/bin/env bash
# quality_doframe_e2e.sh -- both programs draw the same high-quality frame: the real program under
# a virtual X display loads the demo project at start-up, HIGH QUALITY is switched on and
# ANTIALIAS typed as 2 in the OPTIONS menu, and DOFRAME writes THIS FRAME; the batch renderer
# draws the same frame of the project as it is on disk (both settings off there) with
# --quality high --antialias 2, and the two TGA files are compared byte for byte.  The frame must
# differ from the specified one.
# Arguments (from ctest): program, data folder, source folder, build folder.
set -uo pipefail
program="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
data=$(cd "$2" && pwd)
render="$(cd "$4" && pwd)/novanim-render"
work=$(mktemp -d "${TMPDIR:-/tmp}/novanim-quality-e2e-XXXXXX")
cp -R "$data"/* "$work"/
cd "$work"

display_fifo="$work/display"
mkfifo "$display_fifo"
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$display_fifo" >/dev/null 2>&1 &
xvfb_pid=$!
read -r display_number <"$display_fifo"
export DISPLAY=":$display_number"
program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
  kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*"; echo "0 passed, 1 failed"; exit 1; }
pixel() {
  import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | tail -1 | grep -o '#[0-9A-F]\{6\}' | head -1
}
# The program drops a key that follows the last one too closely: leave a gap.
key() { xdotool key "$1"; sleep 0.15; }
BLACK="#000000"
BOX_X=250      # inside the message box window (x 160-479, y 80-335), clear of menus and panels
BOX_Y=250
frame_bytes=$((18 + 3 * 640 * 480))

"$program" > "$work/program.out" 2>&1 &
program_pid=$!

# Title screen, then every start-up box answered yes (the last asks to load NOVANIM.CFG), until
# the main screen has shown no box for a second.
for _ in $(seq 1 100); do
  p=$(pixel 300 200); [ -n "$p" ] && [ "$p" != "$BLACK" ] && break; sleep 0.1
done
key space
clear=0
for _ in $(seq 1 100); do
  sleep 0.2
  if [ "$(pixel $BOX_X $BOX_Y)" = "$BLACK" ]; then
    clear=$((clear + 1)); [ $clear -ge 5 ] && break
  else
    clear=0; key y
  fi
  kill -0 "$program_pid" 2>/dev/null || fail "the program ended during start-up: $(cat program.out)"
done
[ $clear -ge 5 ] || fail "a start-up box stays open"

# OPTIONS: from the first item, Up twice is HIGH QUALITY (slot 14, switched on), then Down is
# ANTIALIAS (slot 15), typed as 2.
key alt+o; sleep 0.3
key Up; key Up; key Return; sleep 0.2
key Down; key Return; sleep 0.2
key 2; key Return; sleep 0.2
# FILE: DOFRAME (slot 12), answered yes.
key alt+f; sleep 0.3
for _ in $(seq 1 12); do key Down; done
key Return; sleep 0.3
key y

# The frame's TGA, whole.
tga=""
for _ in $(seq 1 600); do
  tga=$(ls NOVAN*.tga 2>/dev/null | head -1)
  [ -n "$tga" ] && [ "$(stat -c %s "$tga")" -eq $frame_bytes ] && break
  kill -0 "$program_pid" 2>/dev/null || fail "the program ended during DOFRAME: $(cat program.out)"
  sleep 0.1
done
[ -n "$tga" ] && [ "$(stat -c %s "$tga")" -eq $frame_bytes ] || fail "DOFRAME wrote no whole frame"
frame=${tga#NOVAN}
frame=${frame%.tga}
sleep 0.5
kill "$program_pid" 2>/dev/null; wait "$program_pid" 2>/dev/null
program_pid=""

"$render" NOVANIM.CFG --frames "$frame" --jobs 1 --output-dir high --quality high --antialias 2 \
  > render.out 2>&1 || fail "novanim-render --quality high: $(cat render.out)"
"$render" NOVANIM.CFG --frames "$frame" --jobs 1 --output-dir spec > render.out 2>&1 ||
  fail "novanim-render: $(cat render.out)"
cmp -s "$tga" "high/$tga" || fail "DOFRAME's high-quality $tga differs from novanim-render's"
cmp -s "$tga" "spec/$tga" && fail "the high-quality $tga is the specified picture"
echo "1 passed, 0 failed"
