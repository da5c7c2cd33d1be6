#!/usr/bin/env bash
# viewing_frames.sh -- what the README and the manual pages tell about looking at the frames
# works: every `convert ... -auto-orient` command they show, run as written on a TGA frame of the
# demo, gives the very pixels of the PNG frame novanim-render --format png writes, and each of
# them names --format png.
#   viewing_frames.sh SOURCE_DIR NOVANIM_RENDER DATA_DIR
set -uo pipefail
src=$1
render=$2
data=$3
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

work=$(mktemp -d "${TMPDIR:-/tmp}/novanim-viewing-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/png"
"$render" "$data/NOVANIM.CFG" --frames 40 --format tga --output-dir "$work" --quiet &&
    "$render" "$data/NOVANIM.CFG" --frames 40 --format png --output-dir "$work/png" --quiet ||
    { echo "FAIL: the demo's frame 40 was not rendered"; exit 1; }

# The convert commands of the README's code blocks (indented lines) and of the pages' examples
# (between .EX and .EE, with the page's \- made -).
readme_commands=$(grep -E '^    convert .*-auto-orient' "$src/README.md" | sed 's/^ *//; s/ *#.*$//')
[ -n "$readme_commands" ] || fail "the README shows no convert command with -auto-orient"
grep -qF -- '--format png' "$src/README.md" || fail "the README does not name --format png"
for page in novanim.1 novanim-render.1; do
    text=$(sed 's/\\-/-/g' "$src/docs/man/$page")
    commands=$(awk '/^\.EX/ { on = 1; next } /^\.EE/ { on = 0 } on' <<<"$text" | grep -E '^convert .*-auto-orient')
    [ -n "$commands" ] || fail "$page shows no convert command with -auto-orient"
    grep -qF -- '--format png' <<<"$text" || fail "$page does not name --format png"
    readme_commands+=$'\n'"$commands"
done

while IFS= read -r command; do
    [ -n "$command" ] || continue
    rm -f "$work/NOVAN040.png"
    (cd "$work" && eval "$command") || { fail "'$command' failed"; continue; }
    differing=$(compare -metric AE "$work/NOVAN040.png" "$work/png/NOVAN040.png" null: 2>&1)
    [ "$differing" = 0 ] || fail "'$command' gives a picture $differing pixels away from the PNG frame"
done <<<"$readme_commands"

echo "$((failures == 0 ? 1 : 0)) passed, $failures failed"
[ "$failures" -eq 0 ]
