#!/usr/bin/env bash
# make_screenshots.sh -- the pictures of the user guide, made with the program itself: the main
# screen after start-up with the demo loaded and the PLANET menu with its list panel, under a
# virtual X display, and a frame of the demo rendered by novanim-render.
#
# Usage: tools/make_screenshots.sh [BUILD_DIR] [OUTPUT_DIR]   (defaults: build, docs/images)
# Needs Xvfb, xdotool and ImageMagick (import, convert).  NOVANIM_SHOT_ARGS gives the program's
# arguments (a screen width, a colour depth).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
out=$(mkdir -p "${2:-docs/images}" && cd "${2:-docs/images}" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/novanim-shots-XXXXXX")
cp -R "$build"/data/* "$work"/
cd "$work"

fifo="$work/display"
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
xvfb_pid=$!
read -r display_number <"$fifo"
export DISPLAY=":$display_number"
program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
  kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

pixel() {
  import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | tail -1 | grep -o '#[0-9A-F]\{6\}' | head -1
}
key() { xdotool key "$1"; sleep 0.15; }
shot() { sleep 0.5; xdotool mousemove 639 479; sleep 0.2; import -window root "$out/$1"; echo "wrote $out/$1"; }

"$build/novanim" ${NOVANIM_SHOT_ARGS:-} > program.out 2>&1 &
program_pid=$!
for _ in $(seq 1 100); do
  p=$(pixel 300 200); [ -n "$p" ] && [ "$p" != "#000000" ] && break; sleep 0.1
done
key space
clear=0
for _ in $(seq 1 100); do
  sleep 0.2
  if [ "$(pixel 185 250)" = "#000000" ]; then clear=$((clear + 1)); [ $clear -ge 5 ] && break
  else clear=0; key y; fi
done
shot main_screen.png

key alt+p
shot planet_menu.png

key Escape
"$build/novanim-render" NOVANIM.CFG --frames 60 --output-dir frames > /dev/null
convert frames/NOVAN060.tga -auto-orient "$out/demo_frame.png"
echo "wrote $out/demo_frame.png"
