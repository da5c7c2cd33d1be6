#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build in parallel for SECONDS (default 600) each, growing a
# working corpus per target from the committed seeds, and prints per target the executions, the
# coverage reached and whether anything was found.
#   fuzz/run_all.sh [SECONDS] [BUILD_FOLDER] [WORK_FOLDER] [TARGET...]
# Findings are written as WORK_FOLDER/<name>-crash-*, -leak-*, -timeout-*, -oom-*.
# FUZZ_TIMEOUT (seconds, default 10) is the time one input may take before it counts as a hang;
# raise it on a machine so loaded that every target stalls that long at once.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
seconds=${1:-600}
build=$(cd "${2:-$here/../build-fuzz}" && pwd)
work=${3:-/tmp/novanim-fuzz-work}
shift $(( $# < 3 ? $# : 3 ))
mkdir -p "$work"
work=$(cd "$work" && pwd)

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for t in "$build"/*_fuzz; do targets+=("$(basename "${t%_fuzz}")"); done
fi

# The targets' own folders go under one folder of this run, removed at its end (a target that
# ends at its time limit may not remove its own).
export TMPDIR="$work/tmp"
mkdir -p "$TMPDIR"
trap 'rm -rf "$work/tmp"' EXIT

pids=()
for name in "${targets[@]}"; do
  mkdir -p "$work/$name"
  # Paths are absolute: the targets change into a folder of their own.
  nice -n 5 "$build/${name}_fuzz" -max_total_time="$seconds" -timeout="${FUZZ_TIMEOUT:-10}" -rss_limit_mb=2048 \
    -close_fd_mask=3 -print_final_stats=1 -artifact_prefix="$work/$name-" \
    "$work/$name" "$here/corpus/$name" > "$work/$name.log" 2>&1 &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid"; done

printf '%-16s %12s %8s %8s %8s  %s\n' target executions exec/s cov ft result
for name in "${targets[@]}"; do
  log="$work/$name.log"
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$')
  rate=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | grep -o '[0-9]*$')
  last=$(grep -E '^#[0-9]+' "$log" | tail -1)
  cov=$(echo "$last" | grep -o 'cov: [0-9]*' | grep -o '[0-9]*')
  ft=$(echo "$last" | grep -o 'ft: [0-9]*' | grep -o '[0-9]*')
  result=clean
  if grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer|UndefinedBehaviorSanitizer)|runtime error|SUMMARY:' "$log"; then
    result="FOUND: $(grep -m1 -E 'SUMMARY:' "$log" | cut -c1-80)"
  fi
  printf '%-16s %12s %8s %8s %8s  %s\n' "$name" "${runs:-?}" "${rate:-?}" "${cov:-?}" "${ft:-?}" "$result"
done
