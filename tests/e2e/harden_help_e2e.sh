#!/usr/bin/env bash
# harden_help_e2e.sh -- on-line help in the real program: F1 on the main screen shows topic 1, and
# F1 on the OPTIONS menu's HELP item (slot 10, context 7 x 20 + 10 = 150) shows the topic the
# context table names for it.
#
# The help file is compiled here by the project's help compiler from a small source whose topic
# titles tell the topics apart on the screen: each title is a row of capital I's, one count per
# topic, and every I is one upright stroke, so the strokes counted across the title line name the
# topic shown.  The program reads novanim.hlp from its working folder before the data folder.
# Arguments (from ctest): program, data folder, source folder, build folder.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"

compiler="$E2E_BUILD/make_help"
[ -x "$compiler" ] || e2e_fail "no help compiler at $compiler"
cat > help_source.txt <<'EOF'
@topic NONE IIIIIIIII
No help for this item.
@topic MAIN III
@links OPTS HELPITEM -
The main screen.
@topic OPTS IIIII
The options.
@topic HELPITEM IIIIIII
The help item.
@context OPTIONS 0 OPTS BITMAP PATH
@context OPTIONS 10 HELPITEM HELP
EOF
"$compiler" novanim.hlp help_source.txt > compiler.txt 2>&1 || e2e_fail "help compiler: $(cat compiler.txt)"

# The help window is window 2: column 10, row 8, 58 cells wide; its title line starts 4 pixels in.
# Cells are 8 x 16 at 640x480.
TITLE_X=$((10 * 8 + 4))
TITLE_Y=$((8 * 16 + 2))
TITLE_RED="255,0,0"

# title_strokes: the most runs of title-coloured pixels on one row of the title line.
title_strokes() {
    local pixels
    pixels=$(import -window root -crop "300x18+$((E2E_WIN_X + TITLE_X))+$((E2E_WIN_Y + TITLE_Y))" \
        -depth 8 txt:- 2>/dev/null)
    awk -F'[()]' -v want="$TITLE_RED" -v t="$E2E_TOLERANCE" '
        BEGIN { split(want, q, ",") }
        NR > 1 {
            split($1, xy, ","); x = xy[1] + 0; y = xy[2] + 0
            split($2, p, ","); ink = 1
            for (i = 1; i <= 3; i++) { d = p[i] - q[i]; if (d < 0) d = -d; if (d > t) ink = 0 }
            if (ink && !(y in last && last[y] == x - 1)) runs[y]++
            if (ink) last[y] = x
        }
        END { m = 0; for (y in runs) if (runs[y] > m) m = runs[y]; print m }' <<<"$pixels"
}

# wait_title STROKES WHAT: waits until the help window's title has that many strokes.
_title_has() { [ "$(title_strokes)" = "$1" ]; }
wait_title() {
    e2e_poll "$E2E_TIMEOUT" "$2 (a title of $1 strokes; seen $(title_strokes))" _title_has "$1"
}

e2e_start
e2e_wait_window 640 480
e2e_wait_title_screen
e2e_key space
e2e_reach_main_screen

# F1 on the main screen: topic 1; F1 again leaves the help.
e2e_key F1
wait_title 3 "topic 1 after F1 on the main screen"
e2e_screenshot harden-help-main.png
e2e_key F1
e2e_poll "$E2E_TIMEOUT" "the main screen after the help" e2e_main_screen_shows

# The OPTIONS menu opens on BITMAP PATH (slot 0); ten steps down is HELP (slot 10).
e2e_key alt+o F1
wait_title 5 "the topic of context 140 (OPTIONS, BITMAP PATH)"
e2e_key F1
e2e_key Down Down Down Down Down Down Down Down Down Down F1
wait_title 7 "the topic of context 150 (OPTIONS, HELP)"
e2e_screenshot harden-help-options-help.png

# Leave the help, the menu and the program.
e2e_key F1 Escape
e2e_poll "$E2E_TIMEOUT" "the main screen after the menu" e2e_main_screen_shows
e2e_leave
e2e_pass
