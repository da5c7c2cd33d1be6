#!/usr/bin/env bash
# Installs the Debian packages that are missing (only those), then configures and builds into
# build/.  Safe to run again.
#
#   scripts/setup.sh [program|test]
#
# program (what scripts/run.sh asks for): what building and running the program needs.
# test (what scripts/test.sh asks for, and the default): the test, sanitizer and fuzz toolchain
#   too.
# NOVANIM_NO_INSTALL=1 installs nothing: it checks, names every missing package and stops with
# status 1 when one is missing.  On a system without dpkg the packages are not checked at all
# (the README lists what to install there) and the build says what it cannot find.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-test}
case "$mode" in
  program|test) ;;
  *) echo "usage: scripts/setup.sh [program|test]" >&2; exit 2 ;;
esac

program_packages=(
  build-essential cmake ninja-build pkg-config
  liballegro4-dev
  libfreetype-dev fonts-dejavu-core
  xplanet-images imagemagick
)
test_packages=(
  libgtest-dev libbenchmark-dev
  xvfb xdotool x11-utils
)
# Each part of the project may list further Debian packages in scripts/packages.d/*.txt, one a
# line; a second word "test" marks a package only the tests need.
for list in scripts/packages.d/*.txt; do
  [ -f "$list" ] || continue
  while read -r p kind _; do
    case "$p" in
      ''|'#'*) ;;
      *) if [ "${kind:-}" = test ]; then test_packages+=("$p"); else program_packages+=("$p"); fi ;;
    esac
  done < "$list"
done

# The sanitizer runtime of the fuzz build belongs to the clang that is there, or else to the one
# the clang package would bring (clang 14 on Debian 12, clang 19 on Debian 13).
clang_runtime_package() {
  local major=""
  if command -v clang > /dev/null 2>&1; then
    major=$(clang -dumpversion 2>/dev/null | cut -d. -f1)
  elif command -v apt-cache > /dev/null 2>&1; then
    major=$(apt-cache depends clang 2>/dev/null | sed -n 's/.*Depends: clang-\([0-9][0-9]*\)$/\1/p' | head -1)
  fi
  [ -n "$major" ] && echo "libclang-rt-$major-dev"
}

packages=("${program_packages[@]}")
if [ "$mode" = test ]; then
  packages+=("${test_packages[@]}")
  runtime=$(clang_runtime_package || true)
  if [ -n "$runtime" ]; then
    packages+=("$runtime")
  else
    echo "setup: cannot tell which clang will be used; install clang and its libclang-rt-N-dev" >&2
  fi
fi

if command -v dpkg-query > /dev/null 2>&1; then
  missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  # One name may be listed by several parts.
  if [ ${#missing[@]} -gt 0 ]; then
    mapfile -t missing < <(printf '%s\n' "${missing[@]}" | awk '!seen[$0]++')
  fi
  if [ ${#missing[@]} -gt 0 ]; then
    if [ "${NOVANIM_NO_INSTALL:-0}" = 1 ]; then
      echo "setup: missing Debian packages (NOVANIM_NO_INSTALL=1, so not installing): ${missing[*]}" >&2
      echo "setup: install them with: sudo apt-get install ${missing[*]}" >&2
      exit 1
    fi
    sudo_cmd=()
    if [ "$(id -u)" -ne 0 ]; then
      if ! command -v sudo > /dev/null 2>&1; then
        echo "setup: installing the missing Debian packages needs root or sudo (there is no sudo here); as root run: apt-get install ${missing[*]}" >&2
        exit 1
      fi
      sudo_cmd=(sudo)
    fi
    echo "Installing: ${missing[*]}"
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
  elif [ "${NOVANIM_NO_INSTALL:-0}" = 1 ]; then
    echo "setup: every package for '$mode' is installed"
  fi
else
  echo "setup: no dpkg here, so packages are not checked; the README's 'Other systems' lists them" >&2
fi

# The program alone builds without the unit tests (and so without GoogleTest) unless the build
# folder already has them; the test command always builds them.
tests_option=()
if [ "$mode" = test ]; then
  tests_option=(-DNOVANIM_UNIT_TESTS=ON)
elif [ ! -f build/CMakeCache.txt ]; then
  tests_option=(-DNOVANIM_UNIT_TESTS=OFF)
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${tests_option[@]}" > build-configure.log 2>&1 || {
  cat build-configure.log; exit 1; }
cmake --build build -j "$(nproc)"
