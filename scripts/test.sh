#!/usr/bin/env bash
# Sets up and builds, then runs the whole test suite headless: the unit tests need no display; the
# end-to-end tests start their own Xvfb servers (one is also started here for anything that only
# needs $DISPLAY); then the sanitizer build and the fuzz corpus replay.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh test

display_number=$(( 90 + RANDOM % 400 ))
while [ -e "/tmp/.X11-unix/X${display_number}" ] || [ -e "/tmp/.X${display_number}-lock" ]; do
  display_number=$(( display_number + 1 ))
done
Xvfb ":${display_number}" -screen 0 1280x1024x24 -nolisten tcp > build/xvfb.log 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
for _ in $(seq 1 100); do
  [ -e "/tmp/.X11-unix/X${display_number}" ] && break
  sleep 0.05
done
export DISPLAY=":${display_number}"

# The whole suite of the normal build: unit tests and the end-to-end tests of the real program.
(cd build && ctest --output-on-failure -j "$(nproc)" "$@")

# The unit suite again under AddressSanitizer and UndefinedBehaviorSanitizer, then every fuzz
# target over its committed corpus, so a regression that only a sanitizer sees fails too.
scripts/sanitize.sh
scripts/fuzz_replay.sh
