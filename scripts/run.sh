#!/usr/bin/env bash
# Sets up and builds, prepares the working folder work/ with the program's data files (a file the
# user already has there is never overwritten), and starts the program in it.
# Arguments are passed to the program (a screen width 800/1024 and/or a colour depth 15/16/24).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
mkdir -p work
for f in build/data/*; do
  [ -f "$f" ] || continue
  name=$(basename "$f")
  [ -e "work/$name" ] || cp "$f" "work/$name"
done
cd work
exec ../build/novanim "$@"
