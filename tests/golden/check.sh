#!/usr/bin/env bash
# check.sh -- the golden frames: renders every committed project of tests/golden/projects/ with the
# batch renderer (one process, which gives the bytes of DOALL) and compares the SHA-256 of every
# frame file with tests/golden/frames.sha256.  The pictures and data files the frames are made from
# are hashed too (inputs.sha256), so that a changed input is told apart from a changed renderer.
#
#   check.sh RENDERER DATA_DIR            compare; exit 1 and name every differing file
#   check.sh RENDERER DATA_DIR --update   write both hash lists anew (only for a change that is
#                                         meant to change pictures; say why in its commit)
set -euo pipefail
renderer=$1
data=$2
mode=${3:-check}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/novanim-golden.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The inputs: the data files every frame reads and the sample pictures the projects name.
# The turning sequence lives in the data folder's TURN/; the committed projects name it beside
# them (SHIP.TGA with FILE SEARCH), so it is hashed and linked under its plain names.
inputs=(novanim1.top novanim3.dat starcats.bin NEBULA.TGA SHIP.TGA HUBBLE.BMP SHUTTLE.PCX)
sequence=()
for n in $(seq -w 0 99); do sequence+=("SHIP0$n.TGA"); done
{ (cd "$data" && sha256sum "${inputs[@]}"); (cd "$data/TURN" && sha256sum "${sequence[@]}"); } \
    > "$work/inputs.sha256"

# One folder a project, rendered side by side; each run is one process over the whole range.
pids=()
for cfg in "$here"/projects/*.CFG; do
    name=$(basename "$cfg" .CFG)
    dir="$work/$name"
    mkdir -p "$dir"
    cp "$cfg" "$dir/"
    for f in NEBULA.TGA SHIP.TGA HUBBLE.BMP SHUTTLE.PCX TURN/SHIP0??.TGA; do
        ln -s "$data"/$f "$dir/" 2>/dev/null || true
    done
    ( cd "$dir" && NOVANIM_DATA="$data" "$renderer" "$name.CFG" --jobs 1 > render.log 2>&1 \
        || { echo "golden: $name failed to render:"; cat render.log; exit 1; } ) &
    pids+=($!)
done
failed=0
for pid in "${pids[@]}"; do
    wait "$pid" || failed=1
done
[ "$failed" -eq 0 ] || exit 1

(cd "$work" && find . -type f \( -name '*.tga' -o -name '*.bmp' \) | sed 's|^\./||' | LC_ALL=C sort \
    | xargs sha256sum) > "$work/frames.sha256"

if [ "$mode" = "--update" ]; then
    cp "$work/inputs.sha256" "$here/inputs.sha256"
    cp "$work/frames.sha256" "$here/frames.sha256"
    echo "golden: wrote $(wc -l < "$here/frames.sha256") frame hashes"
    exit 0
fi

status=0
if ! diff -q "$here/inputs.sha256" "$work/inputs.sha256" > /dev/null; then
    echo "golden: the input files differ from those the hashes were made from:"
    diff "$here/inputs.sha256" "$work/inputs.sha256" | sed -n 's/^> [0-9a-f]*  /  /p'
    status=1
fi
if ! diff -q "$here/frames.sha256" "$work/frames.sha256" > /dev/null; then
    echo "golden: frame files differ from the committed hashes (< committed, > now):"
    diff "$here/frames.sha256" "$work/frames.sha256" | grep '^[<>]' | head -40
    status=1
fi
[ "$status" -eq 0 ] && echo "golden: $(wc -l < "$here/frames.sha256") frame files as committed"
exit "$status"
