#!/usr/bin/env bash
# The unit suite under AddressSanitizer and UndefinedBehaviorSanitizer: configures build-asan with
# g++ and NOVANIM_SANITIZE=ON, builds it, and runs every unit test there (ctest -L unit).  A
# sanitizer report ends the test that met it with a failure.  Extra arguments go to ctest.
#   scripts/sanitize.sh [CTEST ARGS...]      (NOVANIM_ASAN_BUILD names another build folder)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${NOVANIM_ASAN_BUILD:-build-asan}
mkdir -p "$build"
cmake -S . -B "$build" -G Ninja -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ \
  -DNOVANIM_SANITIZE=ON -DNOVANIM_FUZZ=OFF -DNOVANIM_UNIT_TESTS=ON > "$build/configure.log"
cmake --build "$build" -- -j"$(nproc)" > "$build/build.log" || { tail -40 "$build/build.log"; exit 1; }
# Every report stops the test; leaks of the one process-long library start-up are not reports.
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cd "$build"
ctest -L unit -j"$(nproc)" --timeout 300 --output-on-failure "$@"
