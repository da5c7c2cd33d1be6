#!/usr/bin/env bash
# jobs_before_after.sh -- the batch renderer's --jobs time on the demo stretched to FRAMES frames,
# for this build and an earlier one, taking turns (A B A B ...) so that a drift of the shared
# machine's speed touches both alike.  It prints the medians and their ratio; it judges nothing.
#
#   bench/jobs_before_after.sh BEFORE_BUILD [BUILD_DIR] [ROUNDS]     (defaults: build, 3)
#   FRAMES=300 JOBS=N SIZE=1024 bench/jobs_before_after.sh ...       (defaults: 300, the cores, 1024)
#
# The demo is made once by this build's make_demo; both renderers read the same project and
# data files, and the two runs' frame files are compared byte for byte.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
before=$(cd "${1:?usage: jobs_before_after.sh BEFORE_BUILD [BUILD_DIR] [ROUNDS]}" && pwd)
build=$(cd "${2:-$here/build}" && pwd)
rounds=${3:-3}
frames=${FRAMES:-300}
jobs=${JOBS:-$(nproc)}
size=${SIZE:-1024}
for f in "$build/novanim-render" "$build/make_demo" "$before/novanim-render"; do
  [ -x "$f" ] || { echo "missing $f" >&2; exit 1; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/novanim-jobs-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/demo"
cp -R "$build"/data/* "$work/demo"/
(cd "$build/data" && "$build/make_demo" --width "$size" --frames "$frames" "$work/demo" > /dev/null)

run_ms() {   # renderer output-folder
  rm -rf "$2"
  local t0 t1
  t0=${EPOCHREALTIME/./}
  "$1" "$work/demo/NOVANIM.CFG" --jobs "$jobs" --quiet --output-dir "$2" > /dev/null 2>&1 \
    || { echo "failed: $1" >&2; exit 1; }
  t1=${EPOCHREALTIME/./}
  echo $(((t1 - t0) / 1000))
}
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

declare -a now_ms before_ms
for ((i = 0; i < rounds; i++)); do
  before_ms+=("$(run_ms "$before/novanim-render" "$work/out-before")")
  now_ms+=("$(run_ms "$build/novanim-render" "$work/out-now")")
done
same=yes
diff -rq "$work/out-before" "$work/out-now" > /dev/null || same=NO
printf 'novanim-render --jobs %d, demo %d frames at %dx%d, %d rounds, %d cores\n' "$jobs" "$frames" \
  "$size" $((size * 3 / 4)) "$rounds" "$(nproc)"
printf '  before (%s): median %s ms  (%s)\n' "$before" "$(median "${before_ms[@]}")" "${before_ms[*]}"
printf '  now    (%s): median %s ms  (%s)\n' "$build" "$(median "${now_ms[@]}")" "${now_ms[*]}"
awk -v a="$(median "${now_ms[@]}")" -v b="$(median "${before_ms[@]}")" \
  'BEGIN { printf "  now / before: %.3f\n", a / b }'
echo "  frame files the same: $same"
