#!/usr/bin/env bash
# render_array.sbatch -- renders a NOVANIM project on a Slurm cluster as a job array: the frame
# range is cut into one piece per array task, and each task renders its piece with
# novanim-render on the processors Slurm gave it.  A task renders only the frames whose files are
# missing (--skip-existing), so a task that is requeued, or the whole array submitted again after
# a failure, finishes what is left; a frame file under its final name is always whole.
#
#   sbatch --array=0-9 --cpus-per-task=4 render_array.sbatch PROJECT.CFG OUTPUT_DIR FIRST-LAST
#
# PROJECT.CFG and OUTPUT_DIR are on a folder every node sees; the project's folder holds its
# pictures and its own copies of the data files (novanim1.top, novanim3.dat, starcats.bin), so that
# every node reads the same ones.  NOVANIM_RENDER names the renderer when it is not on the PATH
# (give its full path on the nodes).  Each task's lines go to novanim-JOB_TASK.log, a requeued
# task's after those of its first try.
#SBATCH --job-name=novanim
#SBATCH --requeue
#SBATCH --cpus-per-task=1
#SBATCH --output=novanim-%A_%a.log
#SBATCH --open-mode=append
set -euo pipefail

if [ $# -ne 3 ]; then
  echo "usage: sbatch --array=0-N render_array.sbatch PROJECT.CFG OUTPUT_DIR FIRST-LAST" >&2
  exit 2
fi
project=$1
output=$2
range=$3
first=${range%-*}
last=${range#*-}
render=${NOVANIM_RENDER:-novanim-render}

# This task's piece: the range in equal runs of frames, one a task (the last ones may be shorter
# or empty when the array has more tasks than frames).
tasks=${SLURM_ARRAY_TASK_COUNT:-1}
task=$(( ${SLURM_ARRAY_TASK_ID:-0} - ${SLURM_ARRAY_TASK_MIN:-0} ))
frames=$(( last - first + 1 ))
per_task=$(( (frames + tasks - 1) / tasks ))
from=$(( first + task * per_task ))
to=$(( from + per_task - 1 ))
[ "$to" -gt "$last" ] && to=$last
if [ "$from" -gt "$last" ]; then
  echo "task $task: no frames left for it"
  exit 0
fi
echo "task $task on $(hostname): frames $from-$to, ${SLURM_CPUS_PER_TASK:-1} processes"
exec "$render" "$project" --frames "$from-$to" --jobs "${SLURM_CPUS_PER_TASK:-1}" \
  --skip-existing --output-dir "$output"
