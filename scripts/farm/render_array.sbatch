#!/usr/bin/env bash
# render_array.sbatch -- renders a NOVANIM project on a Slurm cluster as a job array: the frame
# range is cut into one piece per array task, and each task renders its piece with
# novanim-render on the processors Slurm gave it.  A task renders only the frames whose files are
# missing (--skip-existing), so a task that is requeued, or the whole array submitted again after
# a failure, finishes what is left; a frame file under its final name is always whole.
#
#   sbatch --array=0-9 --cpus-per-task=4 render_array.sbatch PROJECT.CFG OUTPUT_DIR FIRST-LAST [PIECES]
#
# The range is cut into PIECES pieces, and a task renders the piece its own task id names (ids 0
# to PIECES-1).  Without PIECES the array must be 0-N, all of it: the pieces are its tasks.  With
# PIECES, any set of ids renders exactly those ids' pieces of the whole, so a resubmission of the
# tasks that failed (--array=3,7) or a stepped array (--array=0-9:2) takes the same arguments as
# the first submission and PIECES:
#
#   sbatch --array=3,7 --cpus-per-task=4 render_array.sbatch PROJECT.CFG OUTPUT_DIR 0-999 10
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

usage() {
  echo "usage: sbatch --array=0-N render_array.sbatch PROJECT.CFG OUTPUT_DIR FIRST-LAST [PIECES]" >&2
  exit 2
}
# refuse MESSAGE: a task that cannot know its piece fails, so that the array shows it.
refuse() {
  echo "task ${SLURM_ARRAY_TASK_ID:-?}: $*" >&2
  exit 2
}
number() { [[ $1 =~ ^[0-9]+$ ]] && [ ${#1} -le 9 ]; }
[ $# -eq 3 ] || [ $# -eq 4 ] || usage
project=$1
output=$2
range=$3
first=${range%-*}
last=${range#*-}
number "$first" && number "$last" && [ "$first" -le "$last" ] ||
  refuse "the frame range is FIRST-LAST, two frame numbers, the first not above the last: $range"
render=${NOVANIM_RENDER:-novanim-render}

task=$(( 10#${SLURM_ARRAY_TASK_ID:-0} ))
if [ $# -eq 4 ]; then
  pieces=$4
  number "$pieces" && [ $(( 10#$pieces )) -ge 1 ] || refuse "the number of pieces is a whole number from 1: $pieces"
  pieces=$(( 10#$pieces ))
else
  # The array's own tasks are the pieces, which holds only for a whole array of ids 0 to N.
  pieces=$(( 10#${SLURM_ARRAY_TASK_COUNT:-1} ))
  min=$(( 10#${SLURM_ARRAY_TASK_MIN:-0} ))
  max=$(( 10#${SLURM_ARRAY_TASK_MAX:-$(( pieces - 1 ))} ))
  [ "$min" -eq 0 ] && [ "$max" -eq $(( pieces - 1 )) ] ||
    refuse "the array is not 0-N whole (ids $min to $max, $pieces tasks): give the number of pieces as the fourth argument"
fi
[ "$task" -lt "$pieces" ] || refuse "task id $task is not one of the $pieces pieces (0 to $(( pieces - 1 )))"

# This task's piece: the range in equal runs of frames, one a piece (the last ones may be shorter
# or empty when there are more pieces than frames).
frames=$(( last - first + 1 ))
per_task=$(( (frames + pieces - 1) / pieces ))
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
