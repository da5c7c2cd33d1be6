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
# Only the project folder's own data files count: a copy of the renderer in a bare folder has no
# data folder beside it, and NOVANIM_DATA names none.
mkdir -p "$work/bin"
cp "$render" "$work/bin/novanim-render"
render="$work/bin/novanim-render"
export NOVANIM_DATA="$work/none"
cd "$work"

# fresh NAME: a copy of the demo folder (project, pictures, data files) under NAME.
fresh() {
  rm -rf "$1"
  mkdir -p "$1"
  cp -R "$data"/* "$1/"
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

# run NAME ARGS...: novanim-render on NAME/NOVANIM.CFG; status in $status, standard error in
# $err (a file), standard output in $out.  Progress goes to standard error too, so the runs whose
# lines are counted are --quiet.
run() {
  local name=$1; shift
  out=$("$render" "$name/NOVANIM.CFG" "$@" 2> "$work/stderr.txt"); status=$?
  err="$work/stderr.txt"
}

# A damaged data file that the demo's first frame needs (the map file cut inside Saturn's map or
# its offset pointing anywhere, the star catalogue empty or cut short): exit 1 with exactly one
# line, naming the file, and no frame written, in one process and in several.
damage() {
  case $1 in
    map-cut) head -c 1089599 "$data/novanim1.top" > damaged/novanim1.top ;;
    map-offset) put_i32 damaged/novanim1.top $((196 + 4 * 8)) 2147483647 ;;
    map-negative) put_i32 damaged/novanim1.top $((196 + 4 * 8)) -1 ;;
    stars-empty) : > damaged/starcats.bin ;;
    stars-cut) head -c 30000 "$data/starcats.bin" > damaged/starcats.bin ;;
  esac
}
for case in map-cut map-offset map-negative stars-empty stars-cut; do
  fresh damaged
  damage "$case"
  file=novanim1.top
  [ "${case%%-*}" = stars ] && file=starcats.bin
  for jobs in 1 3; do
    rm -rf damaged/out
    run damaged --frames 0-2 --jobs $jobs --quiet --output-dir damaged/out
    [ "$status" -eq 1 ] || fail "$case, $jobs job(s): exit $status: $(cat "$err")"
    [ "$(wc -l < "$err")" -eq 1 ] || fail "$case, $jobs job(s): not one line: $(cat "$err")"
    grep -q "frame 00[0-2]: $file is damaged" "$err" ||
      fail "$case, $jobs job(s): the line does not name $file: $(cat "$err")"
    ls damaged/out/*.tga > /dev/null 2>&1 && fail "$case, $jobs job(s): frames were written"
  done
done

# Missing, both are files the program goes on without: one warning line each, naming it, and the
# frames rendered whole (the reference run from the demo's folder shows they are the same files
# DOALL writes when the files are there but, with stars or maps missing, differ from them).
fresh whole
run whole --frames 0-1 --quiet --output-dir whole/out
[ "$status" -eq 0 ] || fail "the demo: exit $status: $(cat "$err")"
[ -s "$err" ] && fail "the demo warned: $(cat "$err")"
for missing in novanim1.top starcats.bin "novanim1.top starcats.bin"; do
  fresh missing
  for f in $missing; do rm missing/$f; done
  run missing --frames 0-1 --quiet --output-dir missing/out
  [ "$status" -eq 0 ] || fail "without $missing: exit $status: $(cat "$err")"
  set -- $missing
  [ "$(wc -l < "$err")" -eq $# ] || fail "without $missing: not $# line(s): $(cat "$err")"
  for f in $missing; do
    grep -q "warning: $f not found" "$err" || fail "without $missing: no warning naming $f: $(cat "$err")"
  done
  for frame in 000 001; do
    size=$(stat -c %s missing/out/NOVAN$frame.tga 2>/dev/null || echo 0)
    [ "$size" -eq $((18 + 3 * 640 * 480)) ] || fail "without $missing: NOVAN$frame.tga is $size bytes"
    cmp -s missing/out/NOVAN$frame.tga whole/out/NOVAN$frame.tga &&
      fail "without $missing: frame $frame is the same as with it"
  done
done

echo "$((failures == 0 ? 1 : 0)) passed, $failures failed"
[ "$failures" -eq 0 ]
