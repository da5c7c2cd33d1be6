#!/usr/bin/env bash
# batch_formats_e2e.sh -- novanim-render's --format and --video: PNG frames that an independent
# reader (pypng) decodes to the TGA frames' pixels exactly, the same PNG bytes whatever --jobs,
# only the formats asked for, a video that ffprobe finds H.264 yuv420p with the frame count, size
# (an odd frame padded to even) and rate asked for, and the clear failures: a wrong word, --fps
# without --video, a video with no TGA or PNG frames to read, no ffmpeg, and ffmpeg failing (no
# video file left behind).
# Arguments (from ctest): program, data folder, source folder, build folder.
set -uo pipefail
data=$(cd "$2" && pwd)
src=$(cd "$3" && pwd)
render="$(cd "$4" && pwd)/novanim-render"
work=$(mktemp -d "${TMPDIR:-/tmp}/novanim-formats-e2e-XXXXXX")
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/batch_lib.sh"

unset DISPLAY
mkdir -p "$work/demo"
cp -R "$data"/* "$work/demo/"
cd "$work"

# ---- PNG frames: the TGA's pixels, the same bytes in one process and in three
expect 0 "6/6 frames" -- "$render" demo/NOVANIM.CFG --frames 20-25 --format tga --format png --output-dir both
expect 0 "6/6 frames" -- "$render" demo/NOVANIM.CFG --frames 20-25 --jobs 3 --format PNG --output-dir three
/usr/bin/python3 "$src/tests/e2e/png_compare.py" both NOVAN020 NOVAN022 NOVAN025 > png.log 2>&1 ||
  fail "PNG and TGA frames differ: $(cat png.log)"
for n in 20 21 22 23 24 25; do
  cmp -s "both/NOVAN0$n.png" "three/NOVAN0$n.png" || fail "NOVAN0$n.png differs between one process and three"
done
[ -z "$(ls three | grep -v '\.png$')" ] || fail "--format png wrote more than PNG: $(ls three | tr '\n' ' ')"
tga=$(stat -c %s both/NOVAN020.tga); png=$(stat -c %s both/NOVAN020.png)
[ "$png" -lt $((tga / 2)) ] || fail "NOVAN020.png is $png bytes, the TGA $tga"
expect 0 "1/1 frames" -- "$render" demo/NOVANIM.CFG --frames 7 --format bmp --output-dir bmp
[ "$(ls bmp)" = NOVAN007.bmp ] || fail "--format bmp wrote $(ls bmp | tr '\n' ' ')"

expect 2 "--format wants tga, bmp or png: gif" -- "$render" demo/NOVANIM.CFG --format gif
expect 2 "option '--format' requires an argument" -- "$render" demo/NOVANIM.CFG --format
expect 2 "--fps wants a number from 1 to 240" -- "$render" demo/NOVANIM.CFG --video v.mp4 --fps 0
expect 2 "no --video given" -- "$render" demo/NOVANIM.CFG --fps 30
expect 2 "TGA or PNG frames" -- "$render" demo/NOVANIM.CFG --video v.mp4 --format bmp
[ -e v.mp4 ] && fail "a refused command line left v.mp4"

# ---- the video: an odd frame size (321 x 241, WIDTH and HEIGHT in the project file), 4 jobs
/usr/bin/python3 - demo/NOVANIM.CFG odd/ODD.CFG <<'PY'
import struct, sys, os
data = bytearray(open(sys.argv[1], 'rb').read())
# WIDTH and HEIGHT are ints 4 and 5, after the 40 doubles of the parameter set
struct.pack_into('<ii', data, 40 * 8 + 4 * 4, 321, 241)
os.makedirs(os.path.dirname(sys.argv[2]), exist_ok=True)
open(sys.argv[2], 'wb').write(data)
PY
cp -R demo/*.TGA demo/TURN odd/
expect 0 "12/12 frames" -- "$render" odd/ODD.CFG --frames 3-14 --jobs 4 --video clips/odd.mp4 --fps 12 --output-dir odd/frames
probe=$(ffprobe -v error -count_frames -select_streams v:0 \
  -show_entries stream=codec_name,width,height,pix_fmt,r_frame_rate,nb_read_frames -of default=nw=1 clips/odd.mp4 2>&1)
for want in codec_name=h264 width=322 height=242 pix_fmt=yuv420p r_frame_rate=12/1 nb_read_frames=12; do
  grep -qx "$want" <<< "$probe" || fail "the video is not $want: $(tr '\n' ' ' <<< "$probe")"
done
[ -z "$(ls -A clips | grep -v '^odd.mp4$')" ] || fail "the video's folder holds more: $(ls -A clips)"
# The default rate, and the TGA frames when there are no PNG ones, in a folder whose name holds
# a '%' and a blank (ffmpeg's picture pattern would read "%d" as the frame number).
expect 0 "3/3 frames" -- "$render" demo/NOVANIM.CFG --frames 0-2 --video rate.mkv --output-dir "rate 100%d"
probe=$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=r_frame_rate,nb_read_frames,width,height \
  -of default=nw=1 rate.mkv 2>&1)
for want in r_frame_rate=25/1 nb_read_frames=3 width=640 height=480; do
  grep -qx "$want" <<< "$probe" || fail "rate.mkv is not $want: $(tr '\n' ' ' <<< "$probe")"
done

# ---- no ffmpeg: said before any frame is drawn
mkdir -p nopath
expect 1 "needs the ffmpeg program" -- env PATH="$work/nopath" "$render" demo/NOVANIM.CFG --frames 0-1 --video none.mp4 --output-dir none
[ -e none.mp4 ] && fail "a video was written without ffmpeg"
[ -n "$(ls -A none 2>/dev/null)" ] && fail "frames were rendered before ffmpeg was found missing"

# ---- ffmpeg failing half way: no video, not even part of one, and exit status 1
mkdir -p badbin
cat > badbin/ffmpeg <<'FAKE'
#!/bin/sh
for last; do :; done
printf 'part of a video' > "$last"
exit 1
FAKE
chmod +x badbin/ffmpeg
expect 1 "ffmpeg could not make" -- env PATH="$work/badbin:$PATH" "$render" demo/NOVANIM.CFG --frames 0-1 --video bad.mp4 --output-dir bad
[ -e bad.mp4 ] && fail "a failed ffmpeg left bad.mp4"
[ -z "$(ls -A . | grep -i 'novanim-video')" ] || fail "a failed ffmpeg left its temporary file: $(ls -A)"

echo "$((failures == 0 ? 1 : 0)) passed, $failures failed"
[ "$failures" -eq 0 ]
