#!/usr/bin/env bash
# menus_e2e.sh -- the real program under a virtual X display, driven by keys and clicks: every menu
# opens from its ALT key and one from a click on the menu bar, a PROJECT NAME is typed, SAVE
# PROJECT writes it and the FILE menu's list shows it (F9 writes the page to notes.txt), and F10
# writes a screen copy that an independent reader opens at the screen's size.
#
# Arguments (from ctest): program, data folder, source folder, build folder.
set -euo pipefail
program=$1
data_dir=$2
build_dir=${4:-$(dirname "$program")}

work=$(mktemp -d /tmp/novanim-menus-e2e.XXXXXX)
shots="$build_dir/e2e-shots"
mkdir -p "$shots"
cp "$data_dir"/* "$work"/ 2>/dev/null || true
cd "$work"

# ---- the display and the program (both ended by their own process ids)
display_fifo="$work/display"
mkfifo "$display_fifo"
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$display_fifo" >/dev/null 2>&1 &
xvfb_pid=$!
read -r display_number <"$display_fifo"
export DISPLAY=":$display_number"
program_pid=""
cleanup() {
    # The graphics library's signal handler may not end the program on TERM; KILL always does.
    [ -n "$program_pid" ] && kill -KILL "$program_pid" 2>/dev/null || true
    kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

"$program" >"$work/program.out" 2>&1 &
program_pid=$!

fail() {
    echo "FAIL: $*" >&2
    import -window root "$shots/menus-failure.png" 2>/dev/null || true
    exit 1
}

# Colour of one screen pixel as #RRGGBB.
pixel() {
    import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | tail -1 | grep -o '#[0-9A-F]\{6\}' | head -1
}

# Waits (up to 10 s) until pixel (x, y) shows the colour, or (with "!") anything but it.
wait_pixel() {
    local x=$1 y=$2 want=$3 what=$4 got
    for _ in $(seq 1 100); do
        got=$(pixel "$x" "$y" || true)
        if [ "${want#!}" != "$want" ]; then
            [ -n "$got" ] && [ "$got" != "${want#!}" ] && return 0
        else
            [ "$got" = "$want" ] && return 0
        fi
        kill -0 "$program_pid" 2>/dev/null || fail "program ended while waiting for $what"
        sleep 0.1
    done
    fail "$what: pixel ($x, $y) is ${got:-nothing}, wanted $want"
}

# One key; the program drops a key that follows the last too closely, so leave a gap.
key() {
    xdotool key "$1"
    sleep 0.15
}

# A click the program sees: it reads the buttons by polling, so hold the button a moment.
click() {
    xdotool mousemove "$1" "$2" mousedown 1
    sleep 0.15
    xdotool mouseup 1
    sleep 0.2
}

# Interface colours at 640x480 (8x16 cells): the palette entries times 4.
BLACK="#000000"
WINDOW_GREY="#AEAEAE"    # P8 (43, 43, 43) as the 8-bit mode shows it, window fill and open menu mark
BOX_AREA_X=185           # inside the message box window (x 160-479, y 80-335), outside every
BOX_AREA_Y=250           # value field and side panel of the menus

# ---- title screen, then every start-up message until the main screen shows no box
wait_pixel 300 200 "!$BLACK" "title screen"
key space
# Boxes follow one another; the main screen is reached when no box has shown for a while.
clear_polls=0
for _ in $(seq 1 60); do
    sleep 0.2
    if [ "$(pixel $BOX_AREA_X $BOX_AREA_Y)" = "$BLACK" ]; then
        clear_polls=$((clear_polls + 1))
        [ $clear_polls -ge 5 ] && break
    else
        clear_polls=0
        key n
    fi
done
[ $clear_polls -ge 5 ] || fail "a start-up message stays open"

# The menu bar entry of menu m is marked open by a grey fill right of its label.
entry_columns=(1 9 17 25 33 41 49 65)
menu_keys=(alt+f alt+s alt+p alt+r alt+c alt+b alt+l alt+o)
mark_x() { echo $(( ${entry_columns[$1]} * 8 + 7 * 8 + 1 )); }
MARK_Y=38

for m in 0 1 2 3 4 5 6 7; do
    key "${menu_keys[$m]}"
    wait_pixel "$(mark_x $m)" $MARK_Y "$WINDOW_GREY" "menu $m open from ${menu_keys[$m]}"
done
import -window root "$shots/menus-options.png"

# PLANET by a click on its menu bar entry.
click $(( 17 * 8 + 20 )) $(( 2 * 16 + 8 ))
wait_pixel "$(mark_x 2)" $MARK_Y "$WINDOW_GREY" "PLANET open from a click on the menu bar"
[ "$(pixel "$(mark_x 7)" $MARK_Y)" != "$WINDOW_GREY" ] || fail "OPTIONS still marked after the click"

# ---- FILE: type a PROJECT NAME (slot 8), then SAVE PROJECT (slot 10)
key alt+f
wait_pixel "$(mark_x 0)" $MARK_Y "$WINDOW_GREY" "FILE open"
for _ in 1 2 3 4 5 6 7 8; do key Down; done
key Return
for _ in $(seq 1 14); do key Delete; done
for c in S P A C E 1; do key "$c"; done
import -window root "$shots/menus-typing.png"
key Return
key Down
key Down
key Return
wait_pixel $BOX_AREA_X $BOX_AREA_Y "!$WINDOW_GREY" "the question before saving"
key y
wait_pixel $BOX_AREA_X $BOX_AREA_Y "$WINDOW_GREY" "the FILE menu after saving"
[ -f SPACE1.CFG ] || fail "SAVE PROJECT wrote no SPACE1.CFG (files: $(ls))"

# The FILE list shows the new file: F9 writes the page as drawn.
key F9
sleep 0.3
grep -q "SPACE1.CFG" notes.txt || fail "the FILE menu's list does not hold SPACE1.CFG: $(cat notes.txt 2>/dev/null)"
import -window root "$shots/menus-file.png"

# ---- F10: the screen copy, and the notice that reports it
key F10
wait_pixel $BOX_AREA_X $BOX_AREA_Y "!$WINDOW_GREY" "the Save View notice"
size=$(identify -format '%w %h' NVNMVIEW.PCX 2>/dev/null || true)
[ "$size" = "640 480" ] || fail "NVNMVIEW.PCX reads as '${size}', wanted 640 480"
key space
key Escape
echo "menus e2e: all menus opened, project saved and listed, screen copy 640x480"
