#!/usr/bin/env bash
# ui_typing_e2e.sh -- keys typed faster than the program reads them are all kept, in order: runs of
# 40 keys at 5 ms a key into PROJECT NAME and BITMAP FILE (characters, the same character twice,
# Delete and BackSpace among them) give exactly the values they spell, as SAVE PROJECT writes
# them.  A held arrow key still moves the highlight, thinned: fewer moves than the display sent
# repeats, and none left over once the key is let go.
# Arguments (from ctest): program, data folder, source folder, build folder.

# The display repeats a held key after 200 ms, every 20 ms: quicker than the throttle passes them.
E2E_XVFB_ARGS="-ardelay 200 -arinterval 20"
. "$(dirname "$0")/lib.sh"
e2e_init "$@"
e2e_start 640 24
e2e_wait_window 640 480
e2e_wait_title_screen
e2e_key space
e2e_reach_main_screen

# fast KEY...: the keys in one go, 5 ms apart.
fast() { xdotool key --delay 5 "$@"; }
times() { local i; for ((i = 0; i < $1; i++)); do echo "$2"; done; }
letters() { local i; for ((i = 0; i < ${#1}; i++)); do
    case "${1:i:1}" in .) echo period ;; *) echo "${1:i:1}" ;; esac; done; }

# BITMAP FILE, the BITMAP menu's first item: 40 keys, then Enter.
e2e_key alt+b Return
mapfile -t keys < <(times 14 Delete; letters TTEST22.TGA; times 4 BackSpace; letters 0.BMP
                    times 3 BackSpace; letters PCX)
[ "${#keys[@]}" -eq 40 ] || e2e_fail "the BITMAP FILE run is ${#keys[@]} keys"
fast "${keys[@]}" Return
sleep 0.5

# PROJECT NAME, the FILE menu's ninth item: 40 keys, then Enter.
e2e_key alt+f Down Down Down Down Down Down Down Down Return
mapfile -t keys < <(times 14 Delete; letters BOOKKEEPER11; times 6 BackSpace; letters EPER770)
[ "${#keys[@]}" -eq 39 ] || e2e_fail "the PROJECT NAME run is ${#keys[@]} keys"
fast "${keys[@]}" Return
sleep 0.5
e2e_box_open && e2e_fail "typing opened a box"

# SAVE PROJECT, two items down; the file's name and its BITMAP FILE are the typed values.
e2e_key Down Down Return
e2e_wait_question
e2e_answer_box y
e2e_wait_no_box
[ -f BOOKKEEPER770.CFG ] || e2e_fail "no BOOKKEEPER770.CFG: PROJECT NAME lost keys ($(ls ./*.CFG))"
grep -qa 'TTEST220\.PCX' BOOKKEEPER770.CFG ||
    e2e_fail "BITMAP FILE is not TTEST220.PCX: $(strings BOOKKEEPER770.CFG | grep -i 'tga\|bmp\|pcx')"

# ---- a held Down key in the FILE menu (17 items, the highlight on SAVE PROJECT, the 11th)
# The highlighted item's label is red; item i's label is on screen row 4 + i.
RED="252,0,0"
highlighted() {
    local i
    for ((i = 0; i < 17; i++)); do
        e2e_region_has 12 $(((4 + i) * 16 + 3)) 88 10 "$RED" && { echo "$i"; return; }
    done
    echo none
}
before=$(highlighted)
[ "$before" = 10 ] || e2e_fail "SAVE PROJECT is not highlighted but item $before"
xdotool keydown Down
sleep 0.5
xdotool keyup Down
sleep 0.3
after=$(highlighted)
sleep 0.5
settled=$(highlighted)
[ "$after" = "$settled" ] || e2e_fail "the highlight went on moving after the key was let go ($after, then $settled)"
moves=$(((after - before + 17) % 17))
# 500 ms held: the press and about 15 repeats from the display; the throttle passes one repeat in
# eight polls, about one in two of them.
[ "$moves" -ge 2 ] || e2e_fail "a held Down moved the highlight $moves items: no repeats"
[ "$moves" -le 13 ] || e2e_fail "a held Down moved the highlight $moves items: the repeats were not thinned"
echo "held Down for 0.5 s: $moves moves"
e2e_screenshot ui-typing.png

e2e_key Escape
e2e_leave
e2e_pass
