#!/usr/bin/env bash
# batch_summary_e2e.sh -- novanim-render ends a run with one closing line on standard error: the
# frames written and those --skip-existing found there already, the time and the frames a second,
# and the video's name when it made one; nothing of it with --quiet, and nothing on standard
# output.
# Arguments (from ctest): program, data folder, source folder, build folder.
set -uo pipefail
data=$(cd "$2" && pwd)
render="$(cd "$4" && pwd)/novanim-render"
work=$(mktemp -d "${TMPDIR:-/tmp}/novanim-summary-e2e-XXXXXX")
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/batch_lib.sh"
unset DISPLAY
mkdir -p "$work/demo"
cp -R "$data"/* "$work/demo/"
cd "$work" || exit 1

# last_line ARGS...: the run's last line on standard error (its standard output must be empty).
last_line() {
    "$render" "$@" >stdout.txt 2>stderr.txt || { fail "$* failed: $(cat stderr.txt)"; return; }
    [ -s stdout.txt ] && fail "$* wrote on standard output: $(cat stdout.txt)"
    tail -n 1 stderr.txt
}
number='[0-9]+\.[0-9]'

line=$(last_line demo/NOVANIM.CFG --frames 10-13 --jobs 2 --output-dir out)
grep -Eq "^novanim-render: 4 frames written in $number s, $number frames a second$" <<<"$line" ||
    fail "the closing line of 4 frames is '$line'"

line=$(last_line demo/NOVANIM.CFG --frames 10-14 --skip-existing --output-dir out)
grep -Eq "^novanim-render: 1 frame written, 4 skipped \(there already\) in $number s, $number frames a second$" <<<"$line" ||
    fail "the closing line after --skip-existing is '$line'"

last_line demo/NOVANIM.CFG --frames 10-11 --quiet --output-dir quiet >/dev/null
[ -s stderr.txt ] && fail "--quiet still says: $(cat stderr.txt)"

if command -v ffmpeg >/dev/null; then
    line=$(last_line demo/NOVANIM.CFG --frames 0-2 --format png --output-dir clip --video clip.mp4)
    grep -Eq "^novanim-render: 3 frames written in $number s, $number frames a second; video clip.mp4$" <<<"$line" ||
        fail "the closing line with a video is '$line'"
    [ -s clip.mp4 ] || fail "no clip.mp4"
else
    fail "no ffmpeg for the video's closing line"
fi

echo "$((failures == 0 ? 1 : 0)) passed, $failures failed"
[ "$failures" -eq 0 ]
