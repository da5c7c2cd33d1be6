#!/usr/bin/env bash
# quality_bench.sh -- the high-quality picture's frame times beside the peer's (Debian's xplanet)
# at video sizes: the demo laid out for the size, drawn in high quality with ANTIALIAS K (the
# batch renderer's --quality high --antialias K), against the peer's Earth with its star map at
# the same size.  One core each (NOVANIM_THREADS=1, --jobs 1; the peer has one thread), ten frames
# a process, the programs taking turns (A B C A B C ...) so that a drift of the shared machine's
# speed touches all alike.  It prints milliseconds a frame and the ratios; it judges nothing.
#
#   bench/quality_bench.sh [BUILD_DIR] [ROUNDS]            (defaults: build, 3)
#   SIZES="1920x1080" KS="1 2 3" bench/quality_bench.sh    (the defaults spelt out)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
rounds=${2:-3}
sizes=${SIZES:-1920x1080}
ks=${KS:-1 2 3}
render="$build/novanim-render"
for f in "$render" "$build/make_demo"; do
  [ -x "$f" ] || { echo "missing $f: build it first (scripts/setup.sh)" >&2; exit 1; }
done
command -v xplanet > /dev/null || { echo "xplanet is not installed (scripts/setup.sh)" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/novanim-quality-XXXXXX")
trap 'rm -rf "$work"' EXIT
frames=10

median() {   # numbers as arguments
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END {
      if (NR % 2) printf "%.1f", v[(NR + 1) / 2]; else printf "%.1f", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
# Milliseconds a frame of one run of the command.
ms_a_frame() {
  local t0 t1
  t0=${EPOCHREALTIME/./}
  "$@" > /dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
  t1=${EPOCHREALTIME/./}
  awk -v a="$t0" -v b="$t1" -v n="$frames" 'BEGIN { printf "%.3f", (b - a) / 1000 / n }'
}

printf 'High quality against xplanet, one core each, %d frames a process, %d turns, interleaved\n' \
  "$frames" "$rounds"
printf '%-10s %-24s %10s %10s %7s\n' size drawing ours-ms peer-ms ratio
for size in $sizes; do
  width=${size%x*} height=${size#*x}
  dir="$work/demo-$size"
  mkdir -p "$dir" "$work/out"
  cp -R "$build"/data/* "$dir"/
  (cd "$build/data" && "$build/make_demo" --size "$size" --scene demo "$dir" > /dev/null)
  peer=(xplanet -body earth -starmap BSC -radius 40 -geometry "${width}x$height" -num_times "$frames"
        -wait 0 -verbosity -1 -date 20261224.120000 -output "$work/out/peer.bmp")
  declare -A ours=()
  peer_ms=()
  run_ours() {   # K (0: the specified picture)
    local -a quality=(--quality high --antialias "$1")
    [ "$1" = 0 ] && quality=(--quality spec --antialias 1)
    ms_a_frame env NOVANIM_THREADS=1 "$render" "$dir/NOVANIM.CFG" --jobs 1 --frames 40-49 \
      --output-dir "$work/out" "${quality[@]}"
  }
  # One turn of each first, not counted: the files in the page cache.
  for k in 0 $ks; do run_ours "$k" > /dev/null; done
  ms_a_frame "${peer[@]}" > /dev/null
  for ((i = 0; i < rounds; i++)); do
    for k in 0 $ks; do ours[$k]="${ours[$k]:-} $(run_ours "$k")"; done
    peer_ms+=("$(ms_a_frame "${peer[@]}")")
  done
  theirs=$(median "${peer_ms[@]}")
  for k in 0 $ks; do
    # shellcheck disable=SC2086
    mine=$(median ${ours[$k]})
    label="high quality, K = $k"
    [ "$k" = 0 ] && label="specified picture"
    printf '%-10s %-24s %10s %10s %7s\n' "$size" "$label" "$mine" "$theirs" \
      "$(awk -v a="$mine" -v b="$theirs" 'BEGIN { printf "%.2f", a / b }')"
  done
  unset ours
done
echo "(targets at 1920x1080: high quality with K = 2 at most 0.3 of the peer's Earth, K = 3 at most 0.5)"
