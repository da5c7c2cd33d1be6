#!/usr/bin/env bash
# farm_slurm_e2e.sh -- the demo rendered on a real one-node Slurm cluster started here: munged,
# slurmctld and slurmd on localhost, with a configuration written into a temporary folder (ports
# chosen free, so that several runs of this test on one machine do not meet), run as root and
# stopped at the end.  The shipped job array (scripts/farm/render_array.sbatch) renders frames
# 0-99 in two tasks; one task is requeued while it renders, and its second run renders only the
# frames its first did not write.  Then the range in ten pieces named by task ids: a stepped array
# for the even pieces and a list of ids for the odd ones, and ids that name no piece without the
# number of pieces.  Every frame is compared with a one-process render.
# Arguments (from ctest): program, data folder, source folder, build folder.
set -uo pipefail
data=$(cd "$2" && pwd)
source_dir=$(cd "$3" && pwd)
render="$(cd "$4" && pwd)/novanim-render"
array_script="$source_dir/scripts/farm/render_array.sbatch"
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
failures=0

for tool in munged slurmctld slurmd sbatch squeue sinfo scontrol; do
  command -v "$tool" > /dev/null || { echo "FAIL: $tool is missing (scripts/setup.sh installs slurm-wlm and munge)"; exit 1; }
done
# slurmd starts each task as its user: only root may run the node daemon.
[ "$(id -u)" -eq 0 ] || { echo "FAIL: the Slurm test needs root, as on the CI machine"; exit 1; }

work=$(mktemp -d /tmp/novanim-slurm-XXXXXX)
chmod 755 "$work"
daemons=()
cleanup() {
  local pid
  for pid in "${daemons[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${daemons[@]}"; do
    for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null
  done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
show_logs() {
  local f
  for f in "$work"/*.log; do echo "--- $(basename "$f")"; tail -n 15 "$f"; done
}
# wait_for SECONDS COMMAND...: runs the command every 0.1 s until it succeeds; 1 on timeout.
wait_for() {
  local limit=$(( $1 * 10 )); shift
  for _ in $(seq 1 "$limit"); do "$@" && return 0; sleep 0.1; done
  return 1
}
port_free() { ! (exec 3<> "/dev/tcp/127.0.0.1/$1") 2> /dev/null; }
free_port() {
  local p
  for _ in $(seq 1 50); do
    p=$(( 20000 + RANDOM % 30000 ))
    port_free "$p" && port_free $((p + 1)) && { echo "$p"; return 0; }
  done
  return 1
}

# Authentication: a fresh key and a daemon of our own on its own socket.
dd if=/dev/urandom of="$work/munge.key" bs=1024 count=1 2> /dev/null
chmod 400 "$work/munge.key"
munged --foreground --force --key-file="$work/munge.key" --socket="$work/munge.socket" \
  --pid-file="$work/munged.pid" --log-file="$work/munged.log" --seed-file="$work/munged.seed" \
  > /dev/null 2>&1 &
daemons+=($!)
wait_for 10 test -S "$work/munge.socket" || { echo "FAIL: munged did not start"; show_logs; exit 1; }

port=$(free_port) || { echo "FAIL: no free port"; exit 1; }
host=$(hostname -s)
mkdir -p "$work/state" "$work/spool"
export SLURM_CONF="$work/slurm.conf"
cat > "$SLURM_CONF" <<EOF
ClusterName=novanimtest
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$port
SlurmdPort=$((port + 1))
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$work/munge.socket
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
SlurmctldLogFile=$work/slurmctld.log
SlurmdLogFile=$work/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SwitchType=switch/none
MpiDefault=none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
SchedulerType=sched/backfill
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
ReturnToService=2
MailProg=/bin/true
SlurmdParameters=config_overrides
NodeName=n1 NodeHostname=$host NodeAddr=127.0.0.1 CPUs=4 State=UNKNOWN
PartitionName=render Nodes=n1 Default=YES MaxTime=INFINITE State=UP
EOF
slurmctld -D -c -f "$SLURM_CONF" > "$work/slurmctld.out.log" 2>&1 &
daemons+=($!)
slurmd -D -N n1 -f "$SLURM_CONF" > "$work/slurmd.out.log" 2>&1 &
daemons+=($!)
node_idle() { [ "$(sinfo -h -n n1 -o %t 2> /dev/null)" = idle ]; }
wait_for 60 node_idle || { echo "FAIL: the node never became idle"; sinfo; show_logs; exit 1; }

# The project on the "shared" folder with its data files, and the reference of one process.
mkdir -p "$work/shared/project"
chmod -R 755 "$work/shared"
cp -r "$data"/* "$work/shared/project/"
"$render" "$work/shared/project/NOVANIM.CFG" --frames 0-99 --jobs 1 --quiet --output-dir "$work/ref" \
  2> "$work/ref.log" || { echo "FAIL: the reference render"; cat "$work/ref.log"; exit 1; }

job=$(cd "$work/shared" && sbatch --parsable --array=0-1 --cpus-per-task=1 \
        --export=ALL,NOVANIM_RENDER="$render" "$array_script" project/NOVANIM.CFG frames 0-99) ||
  { echo "FAIL: sbatch"; show_logs; exit 1; }
job=${job%%;*}

# Task 1 renders frames 50-99: requeue it once it has written a few of them.
task1_started() { [ "$(ls "$work/shared/frames" 2> /dev/null | grep -c 'NOVAN0[5-9][0-9]')" -ge 3 ]; }
if wait_for 60 task1_started; then
  scontrol requeue "${job}_1" || fail "scontrol requeue ${job}_1"
  before_requeue=$(ls "$work/shared/frames" | grep -c 'NOVAN0[5-9][0-9]')
  # A requeued task waits before it may start again; let it start at once.
  task1_pending() { squeue -h -j "${job}_1" -t PD -o %i 2> /dev/null | grep -q .; }
  wait_for 30 task1_pending || fail "task 1 did not go back to pending"
  scontrol update jobid="${job}_1" StartTime=now || fail "scontrol update StartTime"
else
  fail "task 1 did not start writing frames"
fi
array_done() { [ -z "$(squeue -h -j "$job" 2> /dev/null)" ]; }
wait_for 120 array_done || { fail "the array did not finish"; squeue; show_logs; }

states=$(scontrol show job "$job" 2> /dev/null | grep -o 'JobState=[A-Z]*' | sort | uniq -c | tr -s ' ')
[ "$(scontrol show job "$job" | grep -c 'JobState=COMPLETED')" -eq 2 ] ||
  fail "the two tasks did not both complete: $states"
differ=0
for f in "$work"/ref/*; do
  cmp -s "$f" "$work/shared/frames/$(basename "$f")" || differ=$((differ + 1))
done
[ "$(ls "$work/shared/frames" | wc -l)" -eq 100 ] || fail "the array wrote $(ls "$work/shared/frames" | wc -l) frames"
[ "$differ" -eq 0 ] || fail "$differ of 100 frames differ from the one-process render"
[ -z "$(ls -A "$work/shared/frames" | grep '^\.')" ] || fail "temporary files left: $(ls -A "$work/shared/frames")"
log1="$work/shared/novanim-${job}_1.log"
grep -q "stopped by SIGTERM" "$log1" || fail "task 1's first run was not stopped by the requeue: $(cat "$log1")"
grep -q "frames are there already" "$log1" || fail "task 1's second run rendered its frames again: $(cat "$log1")"
echo "slurm: 2 tasks, task 1 requeued after ${before_requeue:-?} of its 50 frames; $(grep -o '[0-9]* of 50 frames are there already' "$log1")"

# Pieces named by the task ids: the range in ten pieces of ten frames, a stepped array for the even
# pieces, then the odd ones as a resubmission of some ids would name them.  Each array must render
# exactly its pieces; together they are the one-process render.
# submit_and_wait VARIABLE ARRAY ARGUMENTS...: submits the array script, sets VARIABLE to its job
# id and waits for the array to end.
submit_and_wait() {
  local variable=$1 spec=$2 id; shift 2
  id=$(cd "$work/shared" && sbatch --parsable --array="$spec" --cpus-per-task=1 \
         --export=ALL,NOVANIM_RENDER="$render" "$array_script" "$@") || { fail "sbatch --array=$spec"; return 1; }
  id=${id%%;*}
  printf -v "$variable" %s "$id"
  finished() { [ -z "$(squeue -h -j "$id" 2> /dev/null)" ]; }
  wait_for 120 finished || fail "the array $spec did not finish"
}
task_states() { scontrol show job "$1" 2> /dev/null | grep -o 'JobState=[A-Z]*' | sort | uniq -c | tr -s ' '; }
pieces_written() { ls "$work/shared/$1" 2> /dev/null | sed -n 's/^NOVAN0\([0-9]\)[0-9]\..*/\1/p' | sort -u | tr -d '\n'; }
submit_and_wait stepped 0-9:2 project/NOVANIM.CFG pieces 0-99 10
[ "$(task_states "$stepped")" = " 5 JobState=COMPLETED" ] || fail "the stepped array: $(task_states "$stepped")"
[ "$(pieces_written pieces)" = 02468 ] && [ "$(ls "$work/shared/pieces" | wc -l)" -eq 50 ] ||
  fail "the stepped array 0-9:2 wrote the frames of pieces $(pieces_written pieces) ($(ls "$work/shared/pieces" | wc -l) frames), not those of 0 2 4 6 8"
submit_and_wait odd 1,3,5,7,9 project/NOVANIM.CFG pieces 0-99 10
[ "$(task_states "$odd")" = " 5 JobState=COMPLETED" ] || fail "the array 1,3,5,7,9: $(task_states "$odd")"
differ=0
for f in "$work"/ref/*; do
  cmp -s "$f" "$work/shared/pieces/$(basename "$f")" || differ=$((differ + 1))
done
[ "$differ" -eq 0 ] && [ "$(ls "$work/shared/pieces" | wc -l)" -eq 100 ] ||
  fail "the two arrays of pieces: $differ of 100 frames differ from the one-process render"
# Without the number of pieces, ids that are not a whole array 0-N cannot name a piece: each such
# task fails, and nothing is written.
submit_and_wait unnamed 3,7 project/NOVANIM.CFG unnamed 0-99
[ "$(task_states "$unnamed")" = " 2 JobState=FAILED" ] || fail "the array 3,7 without pieces: $(task_states "$unnamed")"
[ ! -e "$work/shared/unnamed" ] || fail "the array 3,7 without pieces wrote $(ls "$work/shared/unnamed" | wc -l) frames"
grep -q "give the number of pieces" "$work/shared/novanim-${unnamed}_7.log" ||
  fail "task 7 without pieces said: $(cat "$work/shared/novanim-${unnamed}_7.log")"
echo "slurm: pieces 0-9:2 then 1,3,5,7,9 of 10: $differ frames differ from the one-process render; 3,7 without pieces:$(task_states "$unnamed")"
[ "$failures" -eq 0 ] || show_logs

echo "$((failures == 0 ? 1 : 0)) passed, $failures failed"
[ "$failures" -eq 0 ]
