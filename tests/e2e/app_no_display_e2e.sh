#!/usr/bin/env bash
# app_no_display_e2e.sh -- the real program with no display at all (DISPLAY unset, as over ssh):
# --help and --version answer on standard output and end with status 0 without a screen (and
# without the fonts file, which a screen start-up needs first); otherwise it ends with status
# 255 and "Critical error\n\nUnable to set graphics mode: " with a reason that names the missing
# display, never an empty one.
# Arguments (from ctest): program, data folder, source folder, build folder.
set -uo pipefail
program=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/novanim-no-display-XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
cd "$work"

# Each run is bounded: a program that opened a screen instead would hang the test.
run() { env -u DISPLAY -u NOVANIM_DATA HOME="$work" timeout 20 "$program" "$@" > out.txt 2> err.txt; echo $? > status.txt; }

run --help
[ "$(cat status.txt)" = 0 ] || fail "--help: status $(cat status.txt): $(cat out.txt err.txt)"
head -1 out.txt | grep -q '^Usage: novanim ' || fail "--help: no usage line: $(head -3 out.txt)"
for part in 800 1024 24 NOVANIM_DATA share/novanim 'man novanim'; do
  grep -qF -- "$part" out.txt || fail "--help does not tell of $part"
done
grep -q "Critical error" out.txt && fail "--help tried a screen: $(cat out.txt)"
[ -s err.txt ] && fail "--help wrote to standard error: $(cat err.txt)"
cp out.txt usage.txt
run 1024 --help 24
cmp -s out.txt usage.txt || fail "--help after the numbers differs"

run --version
[ "$(cat status.txt)" = 0 ] || fail "--version: status $(cat status.txt)"
grep -qxE 'novanim [0-9]+\.[0-9]+\.[0-9]+' out.txt || fail "--version said: $(cat out.txt)"
[ "$(wc -l < out.txt)" = 1 ] || fail "--version said more than one line: $(cat out.txt)"

run 800 16
[ "$(cat status.txt)" = 255 ] || fail "no display: status $(cat status.txt), expected 255"
printf 'Critical error\n\nUnable to set graphics mode: ' > expected.txt
prefix=$(wc -c < expected.txt)
head -c "$prefix" out.txt | cmp -s - expected.txt || fail "no display, the program said: $(cat out.txt)"
reason=$(tail -c +"$((prefix + 1))" out.txt)
grep -q "DISPLAY" <<< "$reason" || fail "no display: the reason does not name the missing display: '$reason'"

echo "$((failures == 0 ? 1 : 0)) passed, $failures failed"
[ "$failures" -eq 0 ]
