#!/usr/bin/env bash
# soak.sh -- a long run of the batch renderer: FRAMES frames (default 1000, frames 0 on) of the
# demo project NOVANIM.CFG in one process, with its resident memory sampled while it runs.
# Prints the memory at the start, after the first tenth and at the end, the growth per frame
# after the first tenth (a least-squares slope), the frame rate, and checks every frame file:
# each TGA whole (its header's size, 24 bits, 18 + 3 x width x height bytes).
# Exits 1 when the memory grows by more than LIMIT_KB_PER_FRAME (default 1) a frame, a frame file
# is missing or short, or the renderer fails.
#   bench/soak.sh [RENDERER] [DATA_FOLDER] [FRAMES]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
renderer=$(realpath "${1:-$here/build/novanim-render}")
data=$(realpath "${2:-$here/build/data}")
frames=${3:-1000}
limit=${LIMIT_KB_PER_FRAME:-1}
[ -x "$renderer" ] || { echo "soak: no renderer at $renderer" >&2; exit 1; }
[ -f "$data/NOVANIM.CFG" ] || { echo "soak: no demo project in $data" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/novanim-soak.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp -R "$data"/* "$work"/
cd "$work"
last=$((frames - 1))

start=$(date +%s.%N)
"$renderer" NOVANIM.CFG --frames "0-$last" --output-dir out > render.log 2>&1 &
pid=$!
# Samples "frames written, resident KB" while the renderer runs.
: > samples.txt
while kill -0 "$pid" 2>/dev/null; do
    rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
    done_frames=$( (find out -name '*.tga' 2>/dev/null || true) | wc -l)
    [ -n "$rss" ] && echo "$done_frames $rss" >> samples.txt
    sleep 0.2
done
status=0
wait "$pid" || status=$?
end=$(date +%s.%N)
if [ "$status" -ne 0 ]; then
    echo "soak: the renderer failed (status $status):" >&2
    tail -5 render.log >&2
    exit 1
fi

# Every frame file whole.
bad=0
count=0
for f in out/*.tga; do
    count=$((count + 1))
    # image type (byte 2), width and height (bytes 12 and 14), bits per pixel (byte 16)
    read -r type bits w h <<< "$(echo $(od -An -t u1 -j 2 -N 1 "$f") $(od -An -t u1 -j 16 -N 1 "$f") \
                                     $(od -An -t u2 -j 12 -N 2 "$f") $(od -An -t u2 -j 14 -N 2 "$f"))"
    size=$(stat -c %s "$f")
    if [ "$type" != 2 ] || [ "$bits" != 24 ] || [ "$size" -lt $((18 + 3 * w * h)) ]; then
        echo "soak: $f is not a whole frame (type $type, $bits bits, ${w}x${h}, $size bytes)" >&2
        bad=$((bad + 1))
    fi
done

awk -v frames="$frames" -v count="$count" -v bad="$bad" -v limit="$limit" \
    -v seconds="$(echo "$end - $start" | bc)" '
    { f[NR] = $1; r[NR] = $2 }
    END {
        if (NR == 0) { print "soak: no memory samples"; exit 1 }
        warm = frames / 10
        first = r[1]; at_warm = ""; n = 0; sx = sy = sxx = sxy = 0
        for (i = 1; i <= NR; i++) {
            if (f[i] >= warm) {
                if (at_warm == "") at_warm = r[i]
                n++; sx += f[i]; sy += r[i]; sxx += f[i] * f[i]; sxy += f[i] * r[i]
            }
        }
        slope = (n > 1 && n * sxx - sx * sx > 0) ? (n * sxy - sx * sy) / (n * sxx - sx * sx) : 0
        printf "frames rendered       %d of %d (%d not whole)\n", count, frames, bad
        printf "time                  %.1f s, %.1f frames/s\n", seconds, frames / seconds
        printf "resident memory       start %d KB, after %d frames %d KB, end %d KB\n", first, warm, at_warm, r[NR]
        printf "growth after warm-up  %.3f KB per frame (limit %s), %d KB in all\n", slope, limit, r[NR] - at_warm
        if (count != frames || bad > 0) { print "soak: FAILED: frame files missing or not whole"; exit 1 }
        if (slope > limit) { print "soak: FAILED: memory grows with every frame"; exit 1 }
        print "soak: passed"
    }' samples.txt
