#!/usr/bin/env bash
# Sets up and builds (with the program's packages only, not the test toolchain), prepares the
# working folder work/ with the program's data files (a file the user already has there is never
# overwritten), and starts the program in it.
# Arguments are passed to the program: a screen width (800 or 1024; 640 when none is given) and/or
# a colour depth (8, 15, 16 or 24).  Without a depth the program is started in 24-bit colour,
# where its previews show the colours of the frames; 8 asks for the program's own 8-bit default.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh program
mkdir -p work
# Files and folders (the turning sequence is in TURN/), never over a file already there.
cp -Rn build/data/. work/

depth_given=no
for a in "$@"; do
  case "$a" in 8|15|16|24) depth_given=yes ;; esac
done
[ "$depth_given" = yes ] || set -- "$@" 24
cd work
exec ../build/novanim "$@"
