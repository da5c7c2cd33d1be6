#!/usr/bin/env bash
# Replays every fuzz target's committed corpus (fuzz/corpus/<name>/) once: configures build-fuzz
# with clang (libFuzzer, ASan, UBSan), builds only the fuzz targets, and runs ctest -L fuzz.  The
# targets read the data folder of the main build (build/data) when it is there, so the data tools
# do not run instrumented; otherwise the fuzz build makes its own.  Extra arguments go to ctest.
#   scripts/fuzz_replay.sh [CTEST ARGS...]   (NOVANIM_FUZZ_BUILD names another build folder)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${NOVANIM_FUZZ_BUILD:-build-fuzz}
data=""
if [ -f build/data/nvrs.dat ] && [ -f build/data/novanim1.top ]; then
  data=$(pwd)/build/data
fi
mkdir -p "$build"
cmake -S . -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DNOVANIM_FUZZ=ON -DNOVANIM_UNIT_TESTS=OFF -DNOVANIM_FUZZ_DATA_DIR="$data" > "$build/configure.log"
if [ -n "$data" ]; then
  cmake --build "$build" --target fuzz_targets -- -j"$(nproc)" > "$build/build.log" || { tail -40 "$build/build.log"; exit 1; }
else
  cmake --build "$build" -- -j"$(nproc)" > "$build/build.log" || { tail -40 "$build/build.log"; exit 1; }
fi
cd "$build"
ctest -L fuzz -j"$(nproc)" --timeout 300 --output-on-failure "$@"
