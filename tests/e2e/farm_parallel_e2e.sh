#!/usr/bin/env bash
# farm_parallel_e2e.sh -- the README's GNU parallel recipe with local job slots: the demo's frames
# 0-99 as four jobs of 25 frames (one novanim-render each, --skip-existing), with a job log.  One
# job is killed outright while it renders: with --retries parallel runs it again at once; without,
# the run ends with that job failed and a second run with --resume-failed runs only that job,
# which renders only the frames still missing.  Both end with every frame the bytes of a
# one-process render and no temporary file.  Then the README's recipe for remote machines, as it
# stands there, with a stand-in ssh that runs each machine's jobs in a folder of its own (its
# home): the project's files reach the machines as basefiles only, the frames go to one shared
# folder.
# Arguments (from ctest): program, data folder, source folder, build folder.
set -uo pipefail
data=$(cd "$2" && pwd)
render="$(cd "$4" && pwd)/novanim-render"
work=$(mktemp -d "${TMPDIR:-/tmp}/novanim-parallel-e2e-XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
command -v parallel > /dev/null || { echo "FAIL: GNU parallel is missing (scripts/setup.sh installs it)"; exit 1; }
unset DISPLAY
mkdir -p "$work/project"
cp -r "$data"/* "$work/project/"
cd "$work"
wait_for() {
  local limit=$(( $1 * 10 )); shift
  for _ in $(seq 1 "$limit"); do "$@" && return 0; sleep 0.1; done
  return 1
}

"$render" project/NOVANIM.CFG --frames 0-99 --jobs 1 --quiet --output-dir ref 2> ref.log ||
  { cat ref.log; exit 1; }
# One line a job: its first and last frame.
seq 0 25 99 | awk '{ print $1, $1 + 24 }' > chunks

# render_all OUTPUT JOBLOG [PARALLEL OPTIONS...]: the recipe, two job slots of one process each.
render_all() {
  local out=$1 log=$2; shift 2
  parallel --will-cite --joblog "$log" --jobs 2 --colsep ' ' "$@" \
    "$render" "$work/project/NOVANIM.CFG" --frames {1}-{2} --jobs 1 --skip-existing \
    --output-dir "$work/$out" :::: chunks
}
# kill_job OUTPUT: kills the render of frames 50-74 once it has written a few of them.  The job
# takes well under a second, so it is caught as soon as it runs and held (SIGSTOP), then let go
# a few milliseconds at a time until some of its frames are there: however fast the machine, it
# is killed part-way.
kill_job() {
  local out=$1 pid="" written
  for _ in $(seq 1 12000); do
    pid=$(pgrep -f -- "--frames 50-74 .*--output-dir $work/$out\$" | head -1)
    [ -n "$pid" ] && break
    sleep 0.005
  done
  [ -n "$pid" ] || { fail "the job of frames 50-74 did not start"; return; }
  kill -STOP "$pid" 2> /dev/null
  for _ in $(seq 1 6000); do
    written=$(ls "$work/$out" 2> /dev/null | grep -cE '^NOVAN0(5[0-9]|6[0-9]|7[0-4])\.')
    if [ "$written" -ge 3 ]; then
      kill -KILL "$pid"
      return
    fi
    kill -CONT "$pid" 2> /dev/null || break
    sleep 0.002
    kill -STOP "$pid" 2> /dev/null || break
  done
  kill -KILL "$pid" 2> /dev/null
  fail "the job of frames 50-74 could not be stopped part-way ($written frames written)"
}
check_frames() {
  local out=$1 f differ=0
  for f in ref/*; do cmp -s "$f" "$out/$(basename "$f")" || differ=$((differ + 1)); done
  [ "$differ" -eq 0 ] || fail "$out: $differ of 100 frames differ from the one-process render"
  [ -z "$(ls -A "$out" | grep '^\.')" ] || fail "$out: temporary files left: $(ls -A "$out" | grep '^\.')"
}

# With --retries: the killed job is run again by the same parallel run.
render_all retried retried.joblog --retries 3 > retried.out 2>&1 &
run=$!
kill_job retried
wait $run || fail "parallel with --retries exited $?: $(tail -5 retried.out)"
grep -q "frames are there already" retried.out || fail "the retried job rendered its frames again"
check_frames retried

# Without retries: the run fails with the killed job; --resume-failed finishes it.
render_all resumed resumed.joblog > resumed.out 2>&1 &
run=$!
kill_job resumed
wait $run
status=$?
[ "$status" -eq 1 ] || fail "parallel without retries exited $status, not 1 (one job failed)"
# Job log columns: Seq Host Starttime JobRuntime Send Receive Exitval Signal Command
killed=$(awk 'NR > 1 && $8 == 9' resumed.joblog | wc -l)
[ "$killed" -eq 1 ] || fail "the job log shows $killed killed jobs: $(cat resumed.joblog)"
missing=$(( 100 - $(ls resumed | wc -l) ))
[ "$missing" -gt 0 ] || fail "the killed job left no frame missing"
render_all resumed resumed.joblog --resume-failed > resumed2.out 2>&1 ||
  fail "parallel --resume-failed exited $?: $(tail -5 resumed2.out)"
[ "$(grep -c 'frames are there already' resumed2.out)" -eq 1 ] ||
  fail "--resume-failed did not run just the failed job: $(cat resumed2.out)"
# Each job's last line in the log: exit value 0 and no signal.
done_jobs=$(awk 'NR > 1 { last[$1] = $7 ":" $8 } END { for (s in last) n += last[s] == "0:0"; print n }' resumed.joblog)
[ "$done_jobs" -eq 4 ] || fail "the job log does not end with four jobs done: $(cat resumed.joblog)"
check_frames resumed
echo "parallel: the killed job left $missing frames missing; $(grep -o '[0-9]* of 25 frames are there already' resumed2.out)"

# Remote machines: the README's recipe.  The stand-in ssh comes first on the PATH, for parallel
# and for the rsync that sends the basefiles alike.
command -v rsync > /dev/null || fail "rsync is missing (scripts/setup.sh installs it)"
mkdir -p bin hosts/render1 hosts/render2
cat > bin/ssh <<'STANDIN'
#!/usr/bin/env bash
# ssh [OPTIONS] HOST [--] COMMAND...: runs COMMAND with bash in hosts/HOST, which is its HOME.
while [ $# -gt 0 ]; do
  case "$1" in
    -[BbcDEeFIiJLlmOopQRSWw]) shift 2 ;;
    -*) shift ;;
    *) break ;;
  esac
done
host=$1; shift
[ "${1:-}" = -- ] && shift
echo "$host: $*" >> "$STANDIN_LOG"
cd "$STANDIN_HOSTS/$host" || exit 255
export HOME="$STANDIN_HOSTS/$host"
exec bash -c "$*"
STANDIN
chmod +x bin/ssh
(
  cd project &&
  export PATH="$work/bin:$PATH" STANDIN_HOSTS="$work/hosts" STANDIN_LOG="$work/ssh.log" &&
  seq 0 25 99 | awk '{ print $1, $1 + 24 }' |
    parallel --will-cite --joblog "$work/remote.joblog" --retries 3 --jobs 1 --colsep ' ' \
      -S render1,render2 --workdir novanim-project \
      --basefile NOVANIM.CFG --basefile SHIP.TGA --basefile NEBULA.TGA --basefile TURN \
      --basefile novanim1.top --basefile novanim3.dat --basefile starcats.bin \
      "$render" NOVANIM.CFG --frames {1}-{2} --skip-existing --quiet \
      --output-dir "$work/remote"
) > remote.out 2>&1 || fail "the remote recipe exited $?: $(tail -5 remote.out)"
for h in render1 render2; do
  [ -f "hosts/$h/novanim-project/NOVANIM.CFG" ] && [ -d "hosts/$h/novanim-project/TURN" ] ||
    fail "the basefiles did not reach $h: $(ls -R "hosts/$h" | head)"
  grep -q "^$h: exec perl" ssh.log || fail "no job ran on $h: $(cut -c1-100 ssh.log 2> /dev/null)"
done
jobs_done=$(awk 'NR > 1 && $7 == 0 && $8 == 0' remote.joblog 2> /dev/null | wc -l)
[ "$jobs_done" -eq 4 ] || fail "the remote recipe's job log: $(cat remote.joblog 2> /dev/null)"
[ -d remote ] && check_frames remote

echo "$((failures == 0 ? 1 : 0)) passed, $failures failed"
[ "$failures" -eq 0 ]
