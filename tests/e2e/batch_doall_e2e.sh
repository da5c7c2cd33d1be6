#!/usr/bin/env bash
# batch_doall_e2e.sh -- the batch renderer writes the same bytes as DOALL in the program: the real
# program under a virtual X display loads the demo project at start-up, SAVE AS BMP is switched on
# and the project saved, DOALL renders all 100 frames as TGA and BMP; then novanim-render renders
# the saved project with several jobs, and every file is compared byte for byte.  The program,
# sent SIGTERM after its DOALL, ends by it with its stop line.
# Arguments (from ctest): program, data folder, source folder, build folder.
set -uo pipefail
program="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
data=$(cd "$2" && pwd)
render="$(cd "$4" && pwd)/novanim-render"
work=$(mktemp -d "${TMPDIR:-/tmp}/novanim-doall-e2e-XXXXXX")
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

# The LIST menu's page, written to notes.txt with F9, shows the demo's objects once it is loaded.
key alt+l; sleep 0.3
key F9; sleep 0.3
objects=$(grep -o '([0-9]* defined)' notes.txt 2>/dev/null | head -1)
[ "$objects" = "(7 defined)" ] || fail "the demo project is not loaded (LIST shows '${objects:-nothing}')"

# OPTIONS: SAVE AS BMP (slot 3) on.  FILE: SAVE PROJECT (slot 10), then DOALL (slot 13).
key alt+o; sleep 0.3
key Down; key Down; key Down; key Return
key alt+f; sleep 0.3
for _ in $(seq 1 10); do key Down; done
key Return; sleep 0.3
key y; sleep 0.3
key Down; key Down; key Down
key Return; sleep 0.3
key y

# DOALL writes each frame's BMP, then its TGA: the run is over when the last TGA is whole.
for _ in $(seq 1 1800); do
  [ -f NOVAN099.tga ] && [ "$(stat -c %s NOVAN099.tga)" -eq $frame_bytes ] && break
  kill -0 "$program_pid" 2>/dev/null || fail "the program ended during DOALL: $(cat program.out)"
  sleep 0.1
done
[ -f NOVAN099.tga ] || fail "DOALL wrote no NOVAN099.tga (files: $(ls | grep -v '^SHIP' | tr '\n' ' '))"
sleep 0.5
# SIGTERM after the whole DOALL: the program ends by the signal with its stop line.
kill "$program_pid" 2>/dev/null; wait "$program_pid" 2>/dev/null
status=$?
program_pid=""
[ "$status" -eq 143 ] || fail "SIGTERM after DOALL: exit status $status, not 143: $(cat program.out)"
grep -q "^novanim: stopped by SIGTERM$" program.out || fail "SIGTERM after DOALL: no stop line: $(cat program.out)"
[ "$(ls NOVAN*.bmp 2>/dev/null | wc -l)" -eq 100 ] || fail "DOALL wrote $(ls NOVAN*.bmp 2>/dev/null | wc -l) BMP files"

"$render" NOVANIM.CFG --jobs 4 --output-dir batch > render.out 2>&1 || fail "novanim-render: $(cat render.out)"
differ=0
for f in NOVAN*.tga NOVAN*.bmp; do
  cmp -s "$f" "batch/$f" || { differ=$((differ + 1)); echo "differs: $f"; }
done
[ "$(ls batch | wc -l)" -eq 200 ] || fail "novanim-render wrote $(ls batch | wc -l) files, expected 200"
[ $differ -eq 0 ] || fail "$differ of 200 files differ between DOALL and novanim-render"
echo "1 passed, 0 failed"
