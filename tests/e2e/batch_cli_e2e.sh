#!/usr/bin/env bash
# batch_cli_e2e.sh -- novanim-render as a user runs it, without a display: help and version, the
# demo rendered in one and in several processes giving the same files, a later range giving the
# same frames as the whole run, and the clear failures (exit status and message) for a missing or
# malformed project, a missing picture and an output folder that cannot be written.
# Arguments (from ctest): program, data folder, source folder, build folder.
set -uo pipefail
data=$(cd "$2" && pwd)
render="$(cd "$4" && pwd)/novanim-render"
work=$(mktemp -d "${TMPDIR:-/tmp}/novanim-batch-e2e-XXXXXX")
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/batch_lib.sh"

unset DISPLAY
mkdir -p "$work/demo"
cp -R "$data"/* "$work/demo/"
[ -f "$work/demo/NOVANIM.CFG" ] || { echo "FAIL: the demo project is not in $data"; exit 1; }
cd "$work"

expect 0 "Usage: novanim-render \[OPTION\]... PROJECT.CFG" -- "$render" --help
expect 0 "Usage: novanim-render" -- "$render" -h
expect 0 "^novanim-render [0-9]" -- "$render" -V
expect 2 "unrecognized option '--fast'" -- "$render" demo/NOVANIM.CFG --fast
expect 2 "Try 'novanim-render --help'" -- "$render" demo/NOVANIM.CFG -x
expect 0 "^novanim-render [0-9]" -- "$render" --version
expect 2 "no project file given" -- "$render"
expect 2 "--jobs" -- "$render" demo/NOVANIM.CFG --jobs 0
expect 2 "--frames" -- "$render" demo/NOVANIM.CFG --frames 9-3

# The demo in one process, in four, and a range starting inside the run.
expect 0 "frame 011 written: 12/12 frames" -- "$render" demo/NOVANIM.CFG --frames 0-11 --jobs 1 --output-dir one
expect 0 "12/12 frames" -- "$render" demo/NOVANIM.CFG --frames 0-11 --jobs 4 --output-dir four
expect 0 "4/4 frames" -- "$render" demo/NOVANIM.CFG --frames 8-11 --output-dir late
[ "$(ls one | wc -l)" -eq 12 ] || fail "one process wrote $(ls one | wc -l) files, expected 12"
cmp_dirs() {
  local f
  for f in "$2"/*; do cmp -s "$f" "$1/$(basename "$f")" || fail "$f differs from $1/$(basename "$f")"; done
}
cmp_dirs one four
cmp_dirs one late
size=$(stat -c %s one/NOVAN000.tga)
[ "$size" -eq $((18 + 3 * 640 * 480)) ] || fail "NOVAN000.tga is $size bytes"

# Without --output-dir the frames go where DOALL puts them: the project's folder.
expect 0 "1/1 frames" -- "$render" demo/NOVANIM.CFG --frames 5
cmp -s demo/NOVAN005.tga one/NOVAN005.tga || fail "frame 5 in the project folder differs"

# Started from another folder that holds a data file of its own, the renderer still reads the
# project folder's data files, as the program started in that folder would.
mkdir -p elsewhere
: > elsewhere/novanim1.top
(cd elsewhere && "$render" ../demo/NOVANIM.CFG --frames 3 --output-dir out > ../elsewhere.log 2>&1) ||
  fail "rendering from another folder: $(cat elsewhere.log)"
cmp -s elsewhere/out/NOVAN003.tga one/NOVAN003.tga || fail "frame 3 rendered from another folder differs"

# Failures.
expect 1 "cannot find project file nosuch.cfg" -- "$render" nosuch.cfg
head -c 500 demo/NOVANIM.CFG > demo/SHORT.CFG
expect 1 "Error reading SHORT.CFG file." -- "$render" demo/SHORT.CFG
mkdir -p nopics
cp demo/NOVANIM.CFG demo/*.dat demo/*.top demo/*.bin demo/NEBULA.TGA nopics/
expect 1 "Error reading TURN/SHIP.TGA file." -- "$render" nopics/NOVANIM.CFG --frames 0-3 --output-dir nopics/out
touch plain
expect 1 "cannot write into output folder $work/plain/sub" -- "$render" demo/NOVANIM.CFG --frames 0 --output-dir plain/sub
# A PROJECT NAME that would put the frames in another folder is refused, with or without
# --output-dir, and nothing is written.
cp demo/NOVANIM.CFG demo/ESCAPE.CFG
printf '../zz\0' | dd of=demo/ESCAPE.CFG bs=1 seek="$(grep -obUaP "NOVANIM\x00" demo/ESCAPE.CFG | head -1 | cut -d: -f1)" conv=notrunc 2>/dev/null
expect 1 "PROJECT NAME \"../zz\".*OUTPUT PATH" -- "$render" demo/ESCAPE.CFG --frames 40
expect 1 "PROJECT NAME \"../zz\"" -- "$render" demo/ESCAPE.CFG --frames 40 --output-dir escape
ls "$work"/zz* > /dev/null 2>&1 && fail "a frame was written outside the project's folder"
[ -e escape ] && [ -n "$(ls escape)" ] && fail "a frame was written into escape/"
# One whose frame files would be hidden (a dot first) is refused the same way.
cp demo/NOVANIM.CFG demo/HIDDEN.CFG
printf '.zz\0' | dd of=demo/HIDDEN.CFG bs=1 seek="$(grep -obUaP "NOVANIM\x00" demo/HIDDEN.CFG | head -1 | cut -d: -f1)" conv=notrunc 2>/dev/null
expect 1 "PROJECT NAME \".zz\" would make the frame files hidden" -- "$render" demo/HIDDEN.CFG --frames 40 --output-dir hidden
[ -e hidden ] && [ -n "$(ls -A hidden)" ] && fail "a frame was written into hidden/: $(ls -A hidden)"

# A range outside the project's frames is rendered with a warning.
expect 0 "warning: frames 98-101 reach outside the project's frames 0-99" -- "$render" demo/NOVANIM.CFG --frames 98-101 --output-dir beyond

# A frame file that cannot be written whole (a full disk, here a file size limit) stops the run.
out=$( (trap '' XFSZ; ulimit -f 200; "$render" demo/NOVANIM.CFG --frames 0-2 --output-dir full) 2>&1)
status=$?
[ "$status" -eq 1 ] || fail "a failed frame write exited $status: $out"
grep -q "cannot write .*full/NOVAN000.tga" <<< "$out" || fail "a failed frame write was not named: $out"
[ -f full/NOVAN001.tga ] && fail "the run went on after a failed frame write"
[ -e full/NOVAN000.tga ] && fail "a part of the frame that failed is left under its name"
[ -n "$(ls -A full)" ] && fail "a failed frame write left files: $(ls -A full)"
# The same limit with the file size signal as the shell leaves it (it would kill the process):
# the write fails with its reason, and nothing is left.
out=$( (ulimit -f 200; "$render" demo/NOVANIM.CFG --frames 0-2 --output-dir limited) 2>&1)
status=$?
[ "$status" -eq 1 ] || fail "a frame write past the file size limit exited $status: $out"
grep -q "cannot write .*limited/NOVAN000.tga (File too large)" <<< "$out" ||
  fail "a frame write past the file size limit did not say why: $out"
[ -n "$(ls -A limited 2> /dev/null)" ] && fail "a frame write past the file size limit left files: $(ls -A limited)"

# Memory limits (a cluster job's): from a limit where no thread can start to one where the frames
# themselves find no memory, the run never aborts.  It renders the reference's bytes on the
# threads it could start, or ends with a line saying so and status 1, nothing half-written left.
"$render" demo/NOVANIM.CFG --frames 0-1 --jobs 1 --quiet --output-dir memref 2> /dev/null || fail "the memory reference run"
rendered=0; ran_out=0
for limit in 12000 16000 20000 25000 30000 40000 60000 100000; do
  out=$( (ulimit -v $limit; "$render" demo/NOVANIM.CFG -j 1 -f 0-1 -o "mem$limit") 2>&1)
  status=$?
  case $status in
    0) rendered=$((rendered + 1))
       for f in NOVAN000.tga NOVAN001.tga; do
         cmp -s "memref/$f" "mem$limit/$f" || fail "ulimit -v $limit: $f differs from the reference"
       done ;;
    1) # the line says it: memory ran out, the frame image could not be had, or a picture
       # could not be held
       grep -qE "^novanim-render: (out of memory: the run stops here|cannot create the frame image|frame [0-9]+: Image loading error! .*: too large for the memory\.)" <<< "$out" ||
         fail "ulimit -v $limit: exit 1 without a line saying memory ran out: $out"
       ran_out=$((ran_out + 1)) ;;
    127) ;;   # the system's loader could not even map the program's libraries
    *) fail "ulimit -v $limit: exit status $status: $(tail -3 <<< "$out")" ;;
  esac
  grep -q "terminate called" <<< "$out" && fail "ulimit -v $limit: $out"
  [ -n "$(ls -A "mem$limit" 2> /dev/null | grep '^\.')" ] && fail "ulimit -v $limit left temporary files"
done
[ "$rendered" -gt 0 ] && [ "$ran_out" -gt 0 ] ||
  fail "memory limits: $rendered runs rendered, $ran_out ran out of memory (both kinds expected)"

# A frame put in place behind the drawing of the next (its name taken by a folder that is not
# empty): the run stops with that frame's line, the frames before it whole, none after it.
mkdir -p taken/NOVAN002.tga/inside
out=$("$render" demo/NOVANIM.CFG --frames 0-4 --jobs 1 --output-dir taken 2>&1)
status=$?
[ "$status" -eq 1 ] || fail "a frame that could not be put in place exited $status: $out"
grep -q "frame 002: cannot write .*taken/NOVAN002.tga (" <<< "$out" ||
  fail "the frame that could not be put in place was not named: $out"
[ "$(ls taken)" = "$(printf 'NOVAN000.tga\nNOVAN001.tga\nNOVAN002.tga')" ] ||
  fail "frames around the one that could not be put in place: $(ls -A taken)"
[ -n "$(ls -A taken | grep '^\.')" ] && fail "temporary files left: $(ls -A taken)"

echo "$((failures == 0 ? 1 : 0)) passed, $failures failed"
[ "$failures" -eq 0 ]
