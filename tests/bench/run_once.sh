#!/usr/bin/env bash
# run_once.sh -- runs one benchmark program once over every benchmark it holds, with the least
# measuring time (the figures mean nothing here): it must end with status 0 and no benchmark may
# report an error (a benchmark that cannot set itself up says "ERROR OCCURRED" and is skipped,
# which would otherwise pass).
#   run_once.sh BENCHMARK_PROGRAM
set -uo pipefail
out=$("$1" --benchmark_min_time=0.001 2>&1)
status=$?
echo "$out"
[ "$status" -eq 0 ] || { echo "FAIL: $(basename "$1") ended with status $status"; exit 1; }
grep -q "ERROR OCCURRED" <<< "$out" && { echo "FAIL: a benchmark of $(basename "$1") reported an error"; exit 1; }
grep -qE '^BM_|^[a-z_]+/' <<< "$out" || { echo "FAIL: $(basename "$1") ran no benchmark"; exit 1; }
exit 0
