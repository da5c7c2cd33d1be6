#!/usr/bin/env bash
# batch_stop_e2e.sh -- novanim-render stopped at random moments: 21 runs of the demo, in one and
# in four processes, ended by SIGKILL, SIGINT and SIGTERM, leave only whole frames (each the
# reference's bytes) and missing ones; SIGINT and SIGTERM end with a line and 130/143 and leave no
# temporary file, the line counting exactly the frames on the disk (with two files a frame, those
# with both); no worker outlives a run; --skip-existing then completes every run to the
# reference.  Also: workers of a killed parent stop (even with SIGPIPE ignored), concurrent runs
# into one folder all succeed, and a symbolic link at a frame's name is replaced, not followed.
# Arguments (from ctest): program, data folder, source folder, build folder.
set -uo pipefail
data=$(cd "$2" && pwd)
render="$(cd "$4" && pwd)/novanim-render"
work=$(mktemp -d "${TMPDIR:-/tmp}/novanim-stop-e2e-XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
unset DISPLAY
cp -r "$data"/* "$work/"
cd "$work"

# The bytes of one process (DOALL's, as batch_doall_e2e shows).
# The stopped runs render the demo's first 60 frames.
"$render" NOVANIM.CFG --frames 0-59 --jobs 1 --quiet --output-dir ref 2> ref.log || { cat ref.log; exit 1; }
[ "$(ls ref | wc -l)" -eq 60 ] || { echo "FAIL: the reference has $(ls ref | wc -l) frames"; exit 1; }

temporaries() { find "$1" -name '.~novanim.*' | wc -l; }
# Every frame file in folder $1 is the reference's; prints how many there are.
check_frames() {
  local f n=0
  for f in "$1"/*; do
    [ -e "$f" ] || continue
    n=$((n + 1))
    cmp -s "$f" "ref/$(basename "$f")" || fail "$f differs from the reference"
  done
  echo "$n"
}
# Processes of a run still there (their command line names the run's folder).
leftovers() { pgrep -f -- "--output-dir $1\$" | wc -l; }
# Whether the run's processes are all gone within 5 s: one caught in a disk write the kernel is
# holding back (the frames fill the page cache much faster than the disk takes them) ends only
# when the write returns, which on a busy machine can take longer than a moment.
all_gone() {
  local tries
  for tries in $(seq 1 50); do
    [ "$(leftovers "$1")" -eq 0 ] && return 0
    sleep 0.1
  done
  return 1
}

signals=(KILL INT TERM)
stopped=0; finished=0; kill_temporaries=0; present=0
for i in $(seq 0 20); do
  sig=${signals[$((i % 3))]}
  jobs=$(( (i / 3) % 2 == 0 ? 1 : 4 ))
  out="run$i"
  "$render" NOVANIM.CFG --frames 0-59 --jobs $jobs --output-dir "$out" 2> "$out.log" &
  pid=$!
  sleep "0.$(( RANDOM % 40 + 5 ))"
  kill -$sig $pid 2>/dev/null
  wait $pid 2>/dev/null
  status=$?
  all_gone "$out" || fail "run $i ($sig, $jobs jobs): processes outlive it: $(pgrep -af -- "--output-dir $out\$")"
  files=$(check_frames "$out")
  present=$((present + files))
  if [ "$status" -eq 0 ]; then
    finished=$((finished + 1))
    [ "$files" -eq 60 ] || fail "run $i ended with 0 but wrote $files frames"
  else
    stopped=$((stopped + 1))
    case $sig in
      KILL) [ "$status" -eq 137 ] || fail "run $i (SIGKILL) exited $status"
            kill_temporaries=$((kill_temporaries + $(temporaries "$out"))) ;;
      INT|TERM)
        want=$([ $sig = INT ] && echo 130 || echo 143)
        [ "$status" -eq "$want" ] || fail "run $i (SIG$sig, $jobs jobs) exited $status, not $want: $(tail -2 "$out.log")"
        [ "$(temporaries "$out")" -eq 0 ] || fail "run $i (SIG$sig) left a temporary file"
        line=$(grep "stopped by SIG$sig: [0-9]* of 60 frames written" "$out.log")
        if [ -z "$line" ]; then
          fail "run $i (SIG$sig) did not say how many frames were written: $(tail -2 "$out.log")"
        else
          said=$(sed 's/.*: \([0-9]*\) of 60.*/\1/' <<< "$line")
          # The count is the frames on the disk, one put in place just before the signal too.
          [ "$said" -eq "$files" ] || fail "run $i ($jobs jobs) said $said frames, $files are there"
        fi ;;
    esac
  fi
  # Run again: only the missing frames are rendered, and the folder ends complete.
  "$render" NOVANIM.CFG --frames 0-59 --skip-existing --quiet --output-dir "$out" 2> "$out.resume.log" ||
    fail "resuming run $i: $(cat "$out.resume.log")"
  [ "$(check_frames "$out")" -eq 60 ] || fail "run $i resumed to $(ls "$out" | wc -l) frames"
  [ "$(temporaries "$out")" -eq 0 ] || fail "resuming run $i left temporary files"
done
echo "stopped runs: $stopped of 21 ($finished finished first); frames left: $present whole, 0 differing; temporary files left by SIGKILL: $kill_temporaries, all removed by the resume"

# Two files a frame (TGA and PNG): the stop line counts the frames whose two files are both there;
# a frame may be left with one of them (whole), and the resume completes it.
"$render" NOVANIM.CFG --frames 0-59 --jobs 1 --quiet --format tga --format png --output-dir ref2 2> ref2.log ||
  { cat ref2.log; exit 1; }
both_there() {   # frames of folder $1 with both files, each the reference's
  local n=0 f base
  for f in "$1"/*.tga; do
    [ -e "$f" ] || continue
    base=$(basename "$f" .tga)
    cmp -s "$f" "ref2/$base.tga" || fail "$f differs from the reference"
    if [ -e "$1/$base.png" ]; then
      cmp -s "$1/$base.png" "ref2/$base.png" || fail "$1/$base.png differs from the reference"
      n=$((n + 1))
    fi
  done
  for f in "$1"/*.png; do
    [ -e "$f" ] && { cmp -s "$f" "ref2/$(basename "$f")" || fail "$f differs from the reference"; }
  done
  echo "$n"
}
for i in $(seq 0 7); do
  sig=$([ $((i % 2)) -eq 0 ] && echo INT || echo TERM)
  jobs=$([ $((i / 2 % 2)) -eq 0 ] && echo 1 || echo 4)
  out="two$i"
  "$render" NOVANIM.CFG --frames 0-59 --jobs $jobs --format tga --format png --output-dir "$out" 2> "$out.log" &
  pid=$!
  sleep "0.$(( RANDOM % 50 + 10 ))"
  kill -$sig $pid 2>/dev/null
  wait $pid 2>/dev/null
  status=$?
  all_gone "$out" || fail "two-file run $i: processes outlive it"
  whole=$(both_there "$out")
  [ "$(temporaries "$out")" -eq 0 ] || fail "two-file run $i (SIG$sig) left a temporary file"
  if [ "$status" -ne 0 ]; then
    said=$(sed -n 's/.*stopped by SIG[A-Z]*: \([0-9]*\) of 60 frames written.*/\1/p' "$out.log")
    [ "$said" = "$whole" ] || fail "two-file run $i (SIG$sig, $jobs jobs) said ${said:-nothing}, $whole frames have both files: $(tail -1 "$out.log")"
  fi
  "$render" NOVANIM.CFG --frames 0-59 --skip-existing --quiet --format tga --format png --output-dir "$out" 2> /dev/null ||
    fail "resuming two-file run $i"
  [ "$(both_there "$out")" -eq 60 ] || fail "two-file run $i resumed to $(both_there "$out") whole frames"
done

# A parent killed outright: its workers stop too, also when a write to the gone parent would not
# raise SIGPIPE.
for pipe_signal in default ignored; do
  out="orphans-$pipe_signal"
  if [ $pipe_signal = ignored ]; then
    (trap '' PIPE; exec "$render" NOVANIM.CFG --frames 0-59 --jobs 4 --quiet --output-dir "$out" 2>/dev/null) &
  else
    "$render" NOVANIM.CFG --frames 0-59 --jobs 4 --quiet --output-dir "$out" 2>/dev/null &
  fi
  pid=$!
  sleep 0.3
  kill -KILL $pid; wait $pid 2>/dev/null
  all_gone "$out" || fail "workers outlive their killed parent (SIGPIPE $pipe_signal)"
  before=$(ls "$out" | wc -l); sleep 0.5
  [ "$(ls "$out" | wc -l)" -eq "$before" ] || fail "frames appear after the parent died (SIGPIPE $pipe_signal)"
  check_frames "$out" > /dev/null
done

# Three runs of one range into one folder at once: all succeed, the frames are right.
pids=()
for k in 1 2 3; do
  "$render" NOVANIM.CFG --frames 0-29 --jobs 2 --output-dir shared > /dev/null 2> "shared$k.log" &
  pids+=($!)
done
for k in 0 1 2; do
  wait "${pids[$k]}" || fail "concurrent run $((k + 1)) failed: $(cat "shared$((k + 1)).log")"
done
grep -l "cannot write" shared?.log > /dev/null && fail "a concurrent run reported a failed write"
[ "$(check_frames shared)" -eq 30 ] || fail "concurrent runs left $(ls shared | wc -l) frames"
[ "$(temporaries shared)" -eq 0 ] || fail "concurrent runs left temporary files"

# A symbolic link where a frame goes is replaced by the frame; what it pointed to is kept.
mkdir -p linked
echo "keep me" > precious.txt
ln -s "$work/precious.txt" linked/NOVAN007.tga
"$render" NOVANIM.CFG --frames 7 --quiet --output-dir linked 2> linked.log || fail "render over a link: $(cat linked.log)"
[ "$(cat precious.txt)" = "keep me" ] || fail "the link's target was overwritten"
[ -L linked/NOVAN007.tga ] && fail "the link is still there"
cmp -s linked/NOVAN007.tga ref/NOVAN007.tga || fail "the frame at the link's name is not the reference"

# Standard output carries nothing; progress and messages are on standard error.
"$render" NOVANIM.CFG --frames 3-4 --output-dir streams > streams.out 2> streams.err || fail "streams run"
[ -s streams.out ] && fail "standard output is not empty: $(head -2 streams.out)"
grep -q "2/2 frames" streams.err || fail "no progress on standard error: $(cat streams.err)"
"$render" NOVANIM.CFG --frames 3-4 --quiet --output-dir streams > streams.out 2> streams.err || fail "quiet run"
[ -s streams.err ] && fail "--quiet still printed: $(cat streams.err)"

echo "$((failures == 0 ? 1 : 0)) passed, $failures failed"
[ "$failures" -eq 0 ]
