#!/usr/bin/env bash
# render_bench.sh -- frames per second of novanim-render on the demo project, at 640x480 and at
# 1024x768, with one job and with one job per core, and the time of Debian's xplanet rendering the
# textured Earth with its star map at 1024x768 for comparison.  Prints figures; it is no test.
#
# Usage: bench/render_bench.sh [BUILD_DIR]      (default: build)
# Needs the build (novanim-render, make_demo, build/data) and, for the comparison, the packages
# xplanet and xplanet-images; without xplanet the comparison is skipped.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
render="$build/novanim-render"
make_demo="$build/make_demo"
for f in "$render" "$make_demo"; do
  [ -x "$f" ] || { echo "missing $f: build it first (cmake --build $build)" >&2; exit 1; }
done
cores=$(nproc)
work=$(mktemp -d "${TMPDIR:-/tmp}/novanim-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

now() { date +%s.%N; }
calc() { awk "BEGIN { printf \"%.6f\", $* }"; }

# One folder per frame size holding the data files, the sample pictures and the demo made at that
# size by the program's own code.
prepare() {  # width height
  local dir="$work/$1x$2"
  mkdir -p "$dir"
  cp -R "$build"/data/* "$dir"/
  (cd "$build/data" && "$make_demo" --width "$1" "$dir" > /dev/null)
  echo "$dir"
}

# Seconds for one run of the demo's 100 frames.
time_run() {  # dir jobs
  local out="$1/out-$2"
  rm -rf "$out"
  local t0 t1
  t0=$(now)
  "$render" "$1/NOVANIM.CFG" --jobs "$2" --output-dir "$out" > /dev/null
  t1=$(now)
  local n
  n=$(ls "$out" | grep -ci '\.tga$' || true)
  [ "$n" -eq 100 ] || { echo "expected 100 TGA frames in $out, found $n" >&2; exit 1; }
  calc "$t1 - $t0"
}

printf 'novanim-render, demo project, 100 frames, %d cores\n' "$cores"
printf '%-10s %6s %10s %10s %10s\n' size jobs seconds fps speed-up
declare -A single_seconds
for size in "640 480" "1024 768"; do
  set -- $size
  dir=$(prepare "$1" "$2")
  one=$(time_run "$dir" 1)
  single_seconds[$1]=$one
  all=$(time_run "$dir" "$cores")
  for run in "1 $one" "$cores $all"; do
    set -- $run
    fps=$(calc "100 / $2")
    up=$(calc "$one / $2")
    printf '%-10s %6d %10.2f %10.1f %9.2fx\n' "${size/ /x}" "$1" "$2" "$fps" "$up"
  done
  target=$(calc "0.8 * $cores")
  printf '%-10s %6s %10s %10s %9.2fx  (goal: at least %.1fx)\n' "" "" "" "" \
         "$(calc "$one / $all")" "$target"
done

if command -v xplanet > /dev/null && [ -f /usr/share/xplanet/images/earth.jpg ]; then
  xdir="$work/xplanet"
  mkdir -p "$xdir"
  t0=$(now)
  xplanet -num_times 10 -wait 0 -geometry 1024x768 -body earth -starmap BSC \
          -output "$xdir/earth.bmp" -verbosity -1 > /dev/null 2>&1
  t1=$(now)
  n=$(ls "$xdir" | wc -l)
  [ "$n" -eq 10 ] || { echo "xplanet wrote $n frames, expected 10" >&2; exit 1; }
  xp=$(calc "($t1 - $t0) / 10")
  ours=$(calc "${single_seconds[1024]} / 100")
  printf '\nxplanet, textured Earth with star map, 1024x768, 10 frames in one process\n'
  printf '  xplanet:        %.4f s per frame\n' "$xp"
  printf '  novanim-render: %.4f s per demo frame (one job, 1024x768)\n' "$ours"
  printf '  ratio:          %.2f (goal: below 1)\n' "$(calc "$ours / $xp")"
else
  printf '\nxplanet comparison skipped: apt-get install xplanet xplanet-images\n'
fi
