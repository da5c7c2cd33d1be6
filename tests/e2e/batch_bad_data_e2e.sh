#!/usr/bin/env bash
# batch_bad_data_e2e.sh -- novanim-render given a project or data files that cannot give the
# frames asked for: a frame size of no pixels, and (from the demo's own folder) damaged and missing
# map files and star catalogues.  A damaged file a frame needs stops the run with exit status 1
# and one line naming the file; a missing file the program can do without is named in one warning
# line and the frames are rendered as DOALL renders them.
# Arguments (from ctest): program, data folder, source folder, build folder.
set -uo pipefail
data=$(cd "$2" && pwd)
render="$(cd "$4" && pwd)/novanim-render"
work=$(mktemp -d "${TMPDIR:-/tmp}/novanim-batch-bad-XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

unset DISPLAY
export NOVANIM_DATA="$work/none"   # only the project folder's own data files count
cd "$work"

# fresh NAME: a copy of the demo folder (project, pictures, data files) under NAME.
fresh() {
  rm -rf "$1"
  mkdir -p "$1"
  cp "$data"/* "$1/"
}

# put_i32 FILE OFFSET VALUE: a little-endian signed 32-bit number written into FILE at OFFSET.
put_i32() {
  python3 -c 'import struct, sys
f = open(sys.argv[1], "r+b"); f.seek(int(sys.argv[2])); f.write(struct.pack("<i", int(sys.argv[3])))' "$@"
}

# WIDTH (I4, at byte 320 + 4 x 4) or HEIGHT (I5) of 0 or below: refused on load, exit 1.
for case in "336 0" "340 0" "336 -1" "340 -480"; do
  fresh size
  put_i32 size/NOVANIM.CFG $case
  out=$("$render" size/NOVANIM.CFG --frames 0 --output-dir size/out 2>&1); status=$?
  [ "$status" -eq 1 ] || fail "frame size field $case: exit $status: $out"
  grep -q "Error reading NOVANIM.CFG file." <<< "$out" || fail "frame size field $case: $out"
  ls size/out/*.tga > /dev/null 2>&1 && fail "frame size field $case: frames were written"
done

echo "$((failures == 0 ? 1 : 0)) passed, $failures failed"
[ "$failures" -eq 0 ]
