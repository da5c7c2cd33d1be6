#!/usr/bin/env bash
# batch_formats_e2e.sh -- novanim-render's --format and --video: PNG frames that an independent
# reader (pypng) decodes to the TGA frames' pixels exactly, the same PNG bytes whatever --jobs,
# only the formats asked for, a video that ffprobe finds H.264 yuv420p with the frame count, size
# (an odd frame padded to even) and rate asked for, and the clear failures: a wrong word, --fps
# without --video, a video with no TGA or PNG frames to read, no ffmpeg, and ffmpeg failing (no
# video file left behind); a video target that cannot be had (a container that cannot hold the
# stream, a folder that cannot be made) found before the first frame; a stop while the video is
# made (one stop line, ffmpeg ended with the renderer, no temporary video left, a stale one removed
# by the next run).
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
# the one-frame try before the frames goes well; the video itself fails half way
for last; do :; done
printf 'part of a video' > "$last"
case "$*" in *.try.tga*) exit 0 ;; esac
exit 1
FAKE
chmod +x badbin/ffmpeg
expect 1 "ffmpeg could not make" -- env PATH="$work/badbin:$PATH" "$render" demo/NOVANIM.CFG --frames 0-1 --video bad.mp4 --output-dir bad
[ -e bad.mp4 ] && fail "a failed ffmpeg left bad.mp4"
[ -z "$(ls -A . | grep -i 'novanim-video')" ] || fail "a failed ffmpeg left its temporary file: $(ls -A)"

# ---- a video target that cannot be had is found before the first frame: a container that
# cannot hold H.264 (the ffmpeg found says why), a folder that cannot be made
expect 1 "ffmpeg cannot make $work/webmclips/a.webm as H.264 (yuv420p) video: .*WebM" -- \
  "$render" demo/NOVANIM.CFG --frames 0-3 --video webmclips/a.webm --output-dir webm
[ -n "$(ls -A webm 2> /dev/null)" ] && fail "frames were drawn for a .webm video: $(ls -A webm)"
[ -n "$(ls -A webmclips 2> /dev/null)" ] && fail "the try of a .webm video left $(ls -A webmclips)"
touch plainfile
expect 1 "cannot write the video into $work/plainfile/sub" -- \
  "$render" demo/NOVANIM.CFG --frames 0-3 --video plainfile/sub/a.mp4 --output-dir unmade
[ -n "$(ls -A unmade 2> /dev/null)" ] && fail "frames were drawn for a video that cannot be written"

# ---- a stop while the video is made: a stand-in ffmpeg that writes its file and hangs.  The
# renderer ends by the signal with one stop line, ffmpeg (in a process group of its own) ends with
# it, and its temporary file goes; a renderer killed outright takes ffmpeg with it, and the next
# run into that folder removes the temporary file left.
mkdir -p hangbin
cat > hangbin/ffmpeg <<'FAKE'
#!/bin/sh
for last; do :; done
printf 'part of a video' > "$last"
case "$*" in *.try.tga*) exit 0 ;; esac
echo $$ > "$HANG_PIDS"
exec sleep 600
FAKE
chmod +x hangbin/ffmpeg
video_stop() {   # video_stop SIGNAL: the renderer's exit status in stop_status
  local out="stop$1" pid i pids="$work/hang$1.pid"
  rm -f "$pids"
  HANG_PIDS="$pids" PATH="$work/hangbin:$PATH" "$render" demo/NOVANIM.CFG --frames 0-3 --quiet \
    --video "$out/v.mp4" --output-dir "$out/frames" 2> "$out.err" &
  pid=$!
  for i in $(seq 1 200); do [ -s "$pids" ] && break; sleep 0.05; done
  [ -s "$pids" ] || { fail "SIG$1: ffmpeg did not start"; kill -KILL $pid; wait $pid; stop_status=none; return; }
  kill -"$1" $pid
  wait $pid
  stop_status=$?
  for i in $(seq 1 50); do kill -0 "$(cat "$pids")" 2> /dev/null || break; sleep 0.1; done
  kill -0 "$(cat "$pids")" 2> /dev/null && { fail "SIG$1: ffmpeg outlives the renderer"; kill -KILL "$(cat "$pids")"; }
}
for sig in TERM:143 INT:130 HUP:129; do
  name=${sig%%:*}; want=${sig#*:}
  video_stop "$name"
  [ "$stop_status" = "$want" ] || fail "SIG$name while the video is made: exit status $stop_status, not $want"
  [ "$(cat "stop$name.err")" = "novanim-render: stopped by SIG$name: 4 of 4 frames written, the video not made" ] ||
    fail "SIG$name while the video is made said: $(cat "stop$name.err")"
  [ -z "$(ls -A "stop$name" | grep -v '^frames$')" ] || fail "SIG$name left $(ls -A "stop$name")"
done
video_stop KILL
[ "$stop_status" = 137 ] || fail "SIGKILL while the video is made: exit status $stop_status"
left=$(ls -A stopKILL | grep -c '^\.~novanim-video\.')
[ "$left" -eq 1 ] || fail "a killed renderer left $left temporary videos: $(ls -A stopKILL)"
expect 0 "" -- "$render" demo/NOVANIM.CFG --frames 0-1 --quiet --video stopKILL/v.mp4 --output-dir stopKILL/frames
[ -z "$(ls -A stopKILL | grep '^\.~novanim-video\.')" ] || fail "the next run left the stale temporary video: $(ls -A stopKILL)"
[ -s stopKILL/v.mp4 ] || fail "the next run made no video"

echo "$((failures == 0 ? 1 : 0)) passed, $failures failed"
[ "$failures" -eq 0 ]
