#!/usr/bin/env bash
# compare_bench.sh -- NOVANIM's frame times beside a peer's (Debian's xplanet) for the same
# subjects, measured in one run with the two programs taking turns (A B A B ...), so that a drift
# of the shared machine's speed touches both alike; then the time PREVIEW takes under Xvfb and the
# speed-up of the batch renderer's --jobs.  It prints figures and ratios; it judges nothing.
#
#   bench/compare_bench.sh [BUILD_DIR] [ROUNDS]          (defaults: build, 5)
#   BEFORE=OTHER_BUILD_DIR bench/compare_bench.sh ...    also an earlier build, taking its turn
#                                                        with the two, and the ratio to it
#   PARTS="frames preview jobs memory" SIZES="1024x768 640x480" LARGE_SIZES="1920x1080 3840x2160" \
#     JOBS_FRAMES=300 JOBS_ROUNDS=3 JOBS_SIZE=1920x1080 MEMORY_SIZE=7680x4320 \
#     bench/compare_bench.sh            (the defaults spelt out; a size may be a width alone, 4:3)
#
# frames   the demo (against the peer's Earth with its star map), the matched Earth with stars and
#          Saturn with its ring, at 1024x768 and 640x480; each as one process per frame (frame 40)
#          and as ten frames in one process (frames 40-49), the figure being milliseconds a frame.
#          Each cell: the medians over ROUNDS turns, and the median of the turn-by-turn ratios.
#          Ours use a thread a core, and the demo is also timed on one thread (NOVANIM_THREADS=1).
#          At LARGE_SIZES (video frames) the demo laid out for that size, on one thread, ten frames
#          a process, against the peer's Earth at the same size.
# preview  demo frame 40 at 1024x768x24: from the Enter on PREVIEW to the moment the program and
#          the X server go quiet (their CPU time stops growing, read from /proc every millisecond).
# jobs     the demo stretched to JOBS_FRAMES frames: --jobs 1 on one thread (NOVANIM_THREADS=1),
#          --jobs 1 with a thread a core, and --jobs N (N = the cores).  Beside them, what the
#          cores give when all of them work at once: N one-thread processes side by side, each
#          drawing the first 3 x JOBS_FRAMES/N frames on its own, against one process alone doing
#          the same.  N times alone / side by side is the speed-up the machine itself gives for this
#          work (the cores share the memory, its bandwidth and the kernel's page allocator); a
#          --jobs N run does the same work and more (walks, forks), so it stays below that, and
#          their quotient is printed.  The frames go to /dev/shm when there is one (FRAMES_DIR
#          sets another folder), so that the disk's speed is not what is measured; at 1920x1080
#          the side-by-side turn holds about 6 GB of frames there at once.
# memory   the demo laid out for MEMORY_SIZE, ten frames in one process (--jobs 1, a thread a
#          core), as TGA and as PNG: the process's peak resident memory against the frame's bytes.
#
# Needs the build (novanim, novanim-render, make_demo, build/data), the packages of
# scripts/packages.d/perf.txt, and for the preview part Xvfb and xdotool.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
rounds=${2:-5}
parts=${PARTS:-frames preview jobs memory}
# A size is WIDTHxHEIGHT, or a width alone for a 4:3 frame.
full_size() { case "$1" in *x*) echo "$1" ;; *) echo "$1x$(($1 * 3 / 4))" ;; esac; }
sizes=$(for s in ${SIZES-1024x768 640x480}; do full_size "$s"; done)
large_sizes=$(for s in ${LARGE_SIZES-1920x1080 3840x2160}; do full_size "$s"; done)
before=${BEFORE:+$(cd "$BEFORE" && pwd)}
jobs_frames=${JOBS_FRAMES:-300}
jobs_rounds=${JOBS_ROUNDS:-3}
jobs_size=$(full_size "${JOBS_SIZE:-1920x1080}")
memory_size=$(full_size "${MEMORY_SIZE:-7680x4320}")
cores=$(nproc)
render="$build/novanim-render"
for f in "$render" "$build/novanim" "$build/make_demo"; do
  [ -x "$f" ] || { echo "missing $f: build it first (scripts/setup.sh)" >&2; exit 1; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/novanim-compare-XXXXXX")
# Where the frames of the --jobs and memory parts go: memory, when the machine has it.
if [ -z "${FRAMES_DIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then FRAMES_DIR=/dev/shm; fi
frames=$(mktemp -d "${FRAMES_DIR:-$work}/novanim-compare-frames-XXXXXX")
trap 'rm -rf "$work" "$frames"' EXIT

# ---- helpers

# A folder holding the data files and one scene made by make_demo: SCENE WIDTHxHEIGHT [FRAMES].
prepare() {
  local dir="$work/$1-$2${3:+-$3}"
  if [ ! -d "$dir" ]; then
    mkdir -p "$dir"
    cp -R "$build"/data/* "$dir"/
    (cd "$build/data" && "$build/make_demo" --size "$2" --scene "$1" ${3:+--frames "$3"} "$dir" > /dev/null)
  fi
  echo "$dir"
}

# Runs a command once; sets WALL_MS and CPU_MS (user + system of the command and its children).
WALL_MS=0
CPU_MS=0
children_cpu_us() {   # from the shell's own accounting of its finished children (not in $(...))
  local u s
  times > "$work/times.txt"   # this shell's, then its children's: "0m1.234s 0m0.056s"
  { read -r _; read -r u s; } < "$work/times.txt"
  CHILDREN_US=$(awk -v u="$u" -v s="$s" 'BEGIN { t = 0
      for (i = 1; i <= 2; i++) { f = i == 1 ? u : s; split(f, p, "m"); sub("s", "", p[2]); t += p[1] * 60 + p[2] }
      printf "%d", t * 1e6 }')
}
run_once() {
  local c0 c1 t0 t1
  children_cpu_us; c0=$CHILDREN_US
  t0=${EPOCHREALTIME/./}
  "$@" > /dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
  t1=${EPOCHREALTIME/./}
  children_cpu_us; c1=$CHILDREN_US
  WALL_MS=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", (b - a) / 1000 }')
  CPU_MS=$(awk -v a="$c0" -v b="$c1" 'BEGIN { printf "%.3f", (b - a) / 1000 }')
}

median() {   # numbers as arguments
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END {
      if (NR % 2) printf "%.3f", v[(NR + 1) / 2]; else printf "%.3f", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
div() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", (b > 0 ? a / b : 0) }'; }

# ---- frames against the peer

# The peer's command for a subject at a size, FRAMES frames in one process, into DIR.
peer_command() {   # subject width height frames dir
  # A fixed date, so that the peer's view (the Earth's face, Saturn's ring) is the same every run.
  local common="-geometry $2x$3 -num_times $4 -wait 0 -verbosity -1 -date 20261224.120000 -output $5/peer.bmp"
  case "$1" in
    # the globe 0.8 of the frame height across, as the matched scene's Earth
    earth) echo "xplanet -body earth -starmap BSC -radius 40 $common" ;;
    # the planet about 0.17 of the frame height across, seen from 15 degrees above the ring plane
    saturn) echo "xplanet -body saturn -radius 20 -latitude 15 $common" ;;
  esac
}

# One cell: ours and the peer's in turns, ROUNDS times.  Prints a table row.
compare_cell() {   # label scene subject WIDTHxHEIGHT frames [threads]
  local label=$1 scene=$2 subject=$3 size=$4 frames=$5 threads=${6:-}
  local width=${size%x*} height=${size#*x}
  local dir out range ours=() theirs=() ratios=() cpu_ours=() earlier=() gains=() i a b c
  dir=$(prepare "$scene" "$size")
  out="$work/out-$scene-$size"
  mkdir -p "$out"
  range=40
  [ "$frames" -gt 1 ] && range="40-$((40 + frames - 1))"
  # With a thread count, ours run with NOVANIM_THREADS set to it (1: one core does everything).
  local -a limit=()
  [ -n "$threads" ] && limit=(env "NOVANIM_THREADS=$threads")
  # --jobs 1: the frames in this one process, as the peer draws them (the renderer's default
  # would share them out over worker processes).
  local -a ours_cmd=("${limit[@]}" "$render" "$dir/NOVANIM.CFG" --jobs 1 --frames "$range" --output-dir "$out")
  local -a peer_cmd before_cmd=()
  read -r -a peer_cmd <<< "$(peer_command "$subject" "$width" "$height" "$frames" "$out")"
  [ -n "$before" ] && before_cmd=("${limit[@]}" "$before/novanim-render" "$dir/NOVANIM.CFG" --jobs 1 --frames "$range" --output-dir "$out")
  # one turn of each first, not counted: files in the page cache, the peer's star map read once
  run_once "${ours_cmd[@]}"
  run_once "${peer_cmd[@]}"
  [ -n "$before" ] && run_once "${before_cmd[@]}"
  for ((i = 0; i < rounds; i++)); do
    run_once "${ours_cmd[@]}"
    a=$(div "$WALL_MS" "$frames")
    ours+=("$a")
    cpu_ours+=("$(div "$CPU_MS" "$frames")")
    run_once "${peer_cmd[@]}"
    b=$(div "$WALL_MS" "$frames")
    theirs+=("$b")
    ratios+=("$(div "$a" "$b")")
    if [ -n "$before" ]; then
      run_once "${before_cmd[@]}"
      c=$(div "$WALL_MS" "$frames")
      earlier+=("$c")
      gains+=("$(div "$a" "$c")")
    fi
  done
  printf '%-22s %-9s %-13s %9s %9s %9s %7s' "$label" "${width}x$height" \
    "$([ "$frames" -eq 1 ] && echo "1 frame/proc" || echo "$frames frames/proc")" \
    "$(median "${ours[@]}")" "$(median "${cpu_ours[@]}")" "$(median "${theirs[@]}")" \
    "$(median "${ratios[@]}")"
  [ -n "$before" ] && printf ' %9s %7s' "$(median "${earlier[@]}")" "$(median "${gains[@]}")"
  printf '\n'
}

frames_part() {
  command -v xplanet > /dev/null || { echo "frames: xplanet is not installed (scripts/setup.sh)"; return; }
  printf 'Frames against xplanet, %d turns each, interleaved; milliseconds a frame (wall; ours also CPU)\n' "$rounds"
  printf '%-22s %-9s %-13s %9s %9s %9s %7s' scene size processes ours-ms ours-cpu peer-ms ratio
  [ -n "$before" ] && printf ' %9s %7s' before-ms /before
  printf '\n'
  [ -n "$before" ] && echo "(before: $before)"
  local size frames
  for size in $sizes; do
    for frames in 1 10; do
      compare_cell "demo vs peer Earth" demo earth "$size" "$frames"
      compare_cell "demo, one thread" demo earth "$size" "$frames" 1
      compare_cell "Earth with stars" earth earth "$size" "$frames"
      compare_cell "Saturn with ring" saturn saturn "$size" "$frames"
    done
  done
  # Video frames: the demo laid out for the size, one thread against the peer's one, ten frames
  # a process.
  for size in $large_sizes; do
    compare_cell "demo, one thread" demo earth "$size" 10 1
  done
  echo "(targets at 1024x768: the demo on one thread at most 20 ms a frame and 0.3 of the peer's Earth; Earth 0.35; Saturn 0.08)"
  [ -n "$large_sizes" ] && echo "(target at 1920x1080 and 3840x2160: the demo on one thread at most 0.12 of the peer's Earth)"
  return 0
}

# ---- PREVIEW under Xvfb

preview_part() {
  command -v Xvfb > /dev/null && command -v xdotool > /dev/null ||
    { echo "preview: Xvfb and xdotool are needed"; return; }
  local dir
  dir=$(prepare demo 1024x768)
  # A subshell: the end-to-end harness sets its own exit trap and working folder, and is written
  # for a shell that goes on after a failing command (its clean-up waits for the killed program).
  (
    set +e
    . "$here/tests/e2e/lib.sh"
    e2e_init "$build/novanim" "$dir" "$here" "$build" > /dev/null
    e2e_start 1024 24
    e2e_wait_window 1024 768
    e2e_wait_title_screen
    e2e_key space
    # Notices are let go with n, the one question ("Load project NOVANIM.CFG?") answered yes.
    e2e_reach_main_screen 12 y
    # FILE menu, eleven rows down: PREVIEW
    e2e_key alt+f Down Down Down Down Down Down Down Down Down Down Down
    pids=("$E2E_PID" "$E2E_XVFB_PID")
    exec {pause_fd}<> <(:)
    CPU_NS=0
    read_cpu() {   # sum of the CPU nanoseconds of every thread of the program and the X server
      local f total=0 ns _
      for f in /proc/"${pids[0]}"/task/*/schedstat /proc/"${pids[1]}"/task/*/schedstat; do
        read -r ns _ < "$f" 2> /dev/null || ns=0
        total=$((total + ns))
      done
      CPU_NS=$total
    }
    # Milliseconds from the key to the last millisecond in which the two worked more than
    # a third of it, once they have been quiet for 200 ms; sets BUSY_MS and BUSY_CPU_MS.
    time_until_quiet() {   # key
      local t0 now prev last cpu0 seen=0
      read_cpu; cpu0=$CPU_NS; prev=$CPU_NS
      t0=${EPOCHREALTIME/./}
      xdotool key "$1"
      last=$t0
      local prev_t=$t0
      while :; do
        read -r -t 0.001 -u "$pause_fd" _ || true
        now=${EPOCHREALTIME/./}
        read_cpu
        if (( (CPU_NS - prev) * 3 > (now - prev_t) * 1000 )); then last=$now; seen=1; fi
        prev=$CPU_NS; prev_t=$now
        (( seen && now - last > 200000 )) && break
        (( now - t0 > 20000000 )) && e2e_fail "the preview did not end within 20 s"
      done
      BUSY_MS=$(( (last - t0) / 1000 ))
      BUSY_CPU_MS=$(( (CPU_NS - cpu0) / 1000000 ))
    }
    # The frame area below the title bar (whose clock ticks) as a checksum.
    picture_sum() { e2e_region_sum 0 40 1024 700; }
    times_ms=() cpu_ms=() unsettled=0
    for ((i = 0; i < rounds; i++)); do
      time_until_quiet Return
      times_ms+=("$BUSY_MS"); cpu_ms+=("$BUSY_CPU_MS")
      # A check of the quiet moment: the picture then is the picture half a second later.
      at_quiet=$(picture_sum)
      sleep 0.5
      [ "$(picture_sum)" = "$at_quiet" ] || unsettled=$((unsettled + 1))
      # Back to the menu, which is not timed: restoring it is too light a load to stand out
      # from the program's idle polling.
      xdotool key space
      e2e_poll "$E2E_TIMEOUT" "the menu after the preview" e2e_main_screen_shows
    done
    printf '\nPREVIEW of demo frame 40 at 1024x768x24 under Xvfb, %d times\n' "$rounds"
    printf '  Enter to picture: median %s ms (each: %s)   program and X server CPU: median %s ms\n' \
      "$(median "${times_ms[@]}")" "${times_ms[*]}" "$(median "${cpu_ms[@]}")"
    [ "$unsettled" -eq 0 ] ||
      printf '  (%d of the times the picture still changed after the quiet moment)\n' "$unsettled"
    printf '  (target: within 150 ms)\n'
    e2e_key Escape
    exit 0
  )
}

# ---- --jobs scaling

# What the cores give for this work: COUNT one-thread processes side by side, each drawing the
# run's first SHARE frames into a folder of its own (none walks, none waits on another), timed from
# the first start to the last end; sets WALL_MS.
side_by_side() {   # dir count share
  local k t0 t1 pids=()
  for ((k = 0; k < $2; k++)); do
    rm -rf "$frames/out-side-$k"
  done
  t0=${EPOCHREALTIME/./}
  for ((k = 0; k < $2; k++)); do
    NOVANIM_THREADS=1 "$render" "$1/NOVANIM.CFG" --jobs 1 --frames "0-$(($3 - 1))" --quiet \
      --output-dir "$frames/out-side-$k" > /dev/null 2>&1 &
    pids+=($!)
  done
  for k in "${pids[@]}"; do
    wait "$k" || { echo "failed: a side-by-side process" >&2; exit 1; }
  done
  t1=${EPOCHREALTIME/./}
  WALL_MS=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", (b - a) / 1000 }')
  for ((k = 0; k < $2; k++)); do
    rm -rf "$frames/out-side-$k"
  done
}

jobs_part() {
  local dir out one=() threaded=() all=() ups=() thread_ups=() alone=() crowd=() limits=() shares=() i
  local share=$((3 * ((jobs_frames + cores - 1) / cores)))   # long beside the start-up
  dir=$(prepare demo "$jobs_size" "$jobs_frames")
  out="$frames/out-jobs"
  for ((i = 0; i < jobs_rounds; i++)); do
    side_by_side "$dir" 1 "$share"
    alone+=("$WALL_MS")
    side_by_side "$dir" "$cores" "$share"
    crowd+=("$WALL_MS")
    limits+=("$(awk -v n="$cores" -v a="${alone[-1]}" -v b="$WALL_MS" 'BEGIN { printf "%.3f", n * a / b }')")
    rm -rf "$out"
    run_once env NOVANIM_THREADS=1 "$render" "$dir/NOVANIM.CFG" --jobs 1 --output-dir "$out"
    one+=("$WALL_MS")
    rm -rf "$out"
    run_once "$render" "$dir/NOVANIM.CFG" --jobs 1 --output-dir "$out"
    threaded+=("$WALL_MS")
    thread_ups+=("$(div "${one[-1]}" "$WALL_MS")")
    rm -rf "$out"
    run_once "$render" "$dir/NOVANIM.CFG" --jobs "$cores" --output-dir "$out"
    all+=("$WALL_MS")
    ups+=("$(div "${one[-1]}" "$WALL_MS")")
    shares+=("$(div "${ups[-1]}" "${limits[-1]}")")
    rm -rf "$out"
  done
  printf '\nnovanim-render on the demo stretched to %d frames at %s, %d turns, interleaved, frames in %s\n' \
    "$jobs_frames" "$jobs_size" "$jobs_rounds" "${FRAMES_DIR:-$work}"
  printf '  --jobs 1, one thread:      median %s ms (%s ms a frame)\n' "$(median "${one[@]}")" \
    "$(div "$(median "${one[@]}")" "$jobs_frames")"
  printf '  --jobs 1, a thread a core: median %s ms, %sx (each: %s)\n' "$(median "${threaded[@]}")" \
    "$(median "${thread_ups[@]}")" "${thread_ups[*]}"
  printf '  --jobs %d:                 median %s ms, %sx (each: %s)\n' "$cores" "$(median "${all[@]}")" \
    "$(median "${ups[@]}")" "${ups[*]}"
  printf '  (speed-ups against --jobs 1 on one thread; target: --jobs 15 at least 14x)\n'
  printf '  the machine: frames 0-%d on one thread take %s ms in one process alone and %s ms in\n' \
    $((share - 1)) "$(median "${alone[@]}")" "$(median "${crowd[@]}")"
  printf '    each of %d side by side: all the cores at once give %sx one (each: %s)\n' \
    "$cores" "$(median "${limits[@]}")" "${limits[*]}"
  printf '  --jobs %d gives %s of what the cores give side by side (each turn: %s; target: at least 0.9)\n' \
    "$cores" "$(median "${shares[@]}")" "${shares[*]}"
}

# ---- memory at a large frame

# Runs a command; sets PEAK_KB, the largest resident memory of the command (and its children).
peak_memory() {
  PEAK_KB=$(python3 -c '
import resource, subprocess, sys
subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)' "$@") ||
    { echo "failed: $*" >&2; exit 1; }
}

memory_part() {
  command -v python3 > /dev/null || { echo "memory: python3 is needed"; return; }
  local dir out format width=${memory_size%x*} height=${memory_size#*x} frame_mb limit_mb
  dir=$(prepare demo "$memory_size")
  out="$frames/out-memory"
  frame_mb=$(awk -v w="$width" -v h="$height" 'BEGIN { printf "%.1f", 3 * w * h / 1e6 }')
  limit_mb=$(awk -v f="$frame_mb" 'BEGIN { printf "%.1f", 1.5 * f + 60 }')
  printf '
Memory: the demo laid out for %s, frames 40-49 in one process (--jobs 1), a frame %s MB
' \
    "$memory_size" "$frame_mb"
  for format in tga png; do
    rm -rf "$out"
    peak_memory "$render" "$dir/NOVANIM.CFG" --jobs 1 --frames 40-49 --format "$format" --quiet \
      --output-dir "$out"
    printf '  %s: peak %s MB, %s of the frame'"'"'s bytes (target: at most %s MB, 1.5 frames + 60 MB)\n' \
      "$format" "$(awk -v k="$PEAK_KB" 'BEGIN { printf "%.1f", k * 1024 / 1e6 }')" \
      "$(awk -v k="$PEAK_KB" -v f="$frame_mb" 'BEGIN { printf "%.2fx", k * 1024 / 1e6 / f }')" "$limit_mb"
  done
  rm -rf "$out"
}

printf 'compare_bench: %s, %d cores, load %s\n' "$(date '+%F %T')" "$cores" "$(cut -d' ' -f1-3 /proc/loadavg)"
for part in $parts; do
  "${part}_part"
done
