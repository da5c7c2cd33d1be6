#!/usr/bin/env bash
# setup_script.sh -- scripts/setup.sh picks the packages for what it was asked for and installs
# only the missing ones.  It runs against stand-ins for dpkg-query, apt-get, apt-cache, clang,
# sudo and cmake placed first on PATH (they log what they are asked and touch nothing), so the
# machine's packages and build stay as they are.
#   setup_script.sh SOURCE_DIR
set -uo pipefail
real_src=$(cd "$1" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/novanim-setup-XXXXXX")
trap 'rm -rf "$work"' EXIT
# The script runs from a copy of its source folder, so whether a build folder is configured there
# is this test's choice, whatever the real source folder holds.
src=$work/source
mkdir -p "$src/scripts"
cp "$real_src/scripts/setup.sh" "$src/scripts/"
cp -R "$real_src/scripts/packages.d" "$src/scripts/"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

fake=$work/bin
mkdir -p "$fake"
# dpkg-query: every package is installed except those listed in $work/missing.
cat > "$fake/dpkg-query" <<'FAKE'
#!/bin/bash
name=${@: -1}
echo "$name" >> "$FAKE_LOG/queried"
grep -qxF "$name" "$FAKE_LOG/missing" 2>/dev/null && exit 1
printf 'install ok installed'
FAKE
cat > "$fake/apt-get" <<'FAKE'
#!/bin/bash
echo "$*" >> "$FAKE_LOG/apt-get"
FAKE
cat > "$fake/apt-cache" <<'FAKE'
#!/bin/bash
[ "$1 $2" = "depends clang" ] && printf 'clang\n  Depends: clang-%s\n' "$FAKE_APT_CLANG"
FAKE
cat > "$fake/clang" <<'FAKE'
#!/bin/bash
[ "$1" = -dumpversion ] && echo "$FAKE_CLANG_VERSION"
FAKE
cat > "$fake/sudo" <<'FAKE'
#!/bin/bash
exec "$@"
FAKE
cat > "$fake/cmake" <<'FAKE'
#!/bin/bash
echo "$*" >> "$FAKE_LOG/cmake"
FAKE
chmod +x "$fake"/*

# The system's own tools the script uses, alone in a folder: a PATH of the stand-ins and this
# folder hides a real clang or sudo of /usr/bin.
mkdir -p "$work/sys" && for t in bash sh env dirname id awk sed grep cut head printf cat nproc mkdir rm cp ls tr sort; do
  [ -e "$work/sys/$t" ] || ln -s "$(command -v $t)" "$work/sys/$t" 2>/dev/null; done
# Stand-ins without clang; and a user who is not root on a system without sudo.
mkdir -p "$work/noclang" && cp "$fake"/* "$work/noclang/" && rm "$work/noclang/clang"
mkdir -p "$work/nosudo" && cp "$fake"/* "$work/nosudo/" && rm "$work/nosudo/sudo"
printf '#!/bin/bash\n[ "$1" = -u ] && echo 1000 || exec /usr/bin/id "$@"\n' > "$work/nosudo/id"
chmod +x "$work/nosudo/id"

# Runs setup.sh with the stand-ins; $1 = mode, $2 = missing packages, $3 = clang there (its
# version, or "" for none, apt then offering clang 19), $4 = NOVANIM_NO_INSTALL, $5 = "nosudo"
# for a user who is not root on a system without sudo.
run_setup() {
  rm -rf "$work/log" && mkdir -p "$work/log"
  printf '%s\n' $2 > "$work/log/missing"
  local path=$fake:/usr/bin:/bin
  if [ -z "$3" ]; then
    path=$work/noclang:$work/sys
  fi
  if [ "${5:-}" = nosudo ]; then
    path=$work/nosudo:$work/sys
  fi
  (cd "$work" && env PATH="$path" FAKE_LOG="$work/log" FAKE_CLANG_VERSION="$3" FAKE_APT_CLANG=19 \
     NOVANIM_NO_INSTALL="$4" bash "$src/scripts/setup.sh" "$1" > "$work/log/out" 2>&1)
  echo $? > "$work/log/status"
}
queried() { grep -qxF "$1" "$work/log/queried"; }

# ---- program: the program's packages and not the test toolchain; a build folder configured
# already keeps its unit tests
mkdir -p "$src/build" && : > "$src/build/CMakeCache.txt"
run_setup program "" 14.0.6 ""
[ "$(cat "$work/log/status")" = 0 ] || fail "program: exit $(cat "$work/log/status"): $(cat "$work/log/out")"
for p in liballegro4-dev cmake xplanet-images openuniverse-common fonts-terminus-otb libpng-dev; do
  queried "$p" || fail "program: $p not checked"
done
for p in libgtest-dev xvfb clang libclang-rt-14-dev ffmpeg; do
  queried "$p" && fail "program: test package $p checked"
done
[ -e "$work/log/apt-get" ] && fail "program: apt-get ran with nothing missing: $(cat "$work/log/apt-get")"
# The build folder (configured already when this runs) keeps its unit tests after a program set-up.
grep -q -- "-DNOVANIM_UNIT_TESTS=OFF" "$work/log/cmake" 2>/dev/null && fail "program: turned the configured build's unit tests off"
grep -q -- "-S . -B build" "$work/log/cmake" 2>/dev/null || fail "program: build not configured: $(cat "$work/log/cmake" 2>/dev/null)"
# A first program set-up, with no build folder yet, leaves the unit tests (and GoogleTest) out.
rm -rf "$src/build"
run_setup program "" 14.0.6 ""
grep -q -- "-DNOVANIM_UNIT_TESTS=OFF" "$work/log/cmake" 2>/dev/null || fail "program, first build: unit tests not left out: $(cat "$work/log/cmake" 2>/dev/null)"

# ---- test: the toolchain too, with the runtime of the clang found, or of the clang apt offers
run_setup test "" 14.0.6 ""
for p in liballegro4-dev libgtest-dev xvfb clang libclang-rt-14-dev ffmpeg; do
  queried "$p" || fail "test: $p not checked"
done
grep -q -- "-DNOVANIM_UNIT_TESTS=ON" "$work/log/cmake" 2>/dev/null || fail "test: not configured with the unit tests"
run_setup test "" 19.1.7 ""
queried libclang-rt-19-dev || fail "test with clang 19: libclang-rt-19-dev not checked"
queried libclang-rt-14-dev && fail "test with clang 19: libclang-rt-14-dev checked"
run_setup test "clang" "" ""
queried libclang-rt-19-dev || fail "test with no clang: the runtime of apt's clang 19 not checked"

# ---- only the missing packages are installed
run_setup test "xdotool libgtest-dev" 14.0.6 ""
[ "$(cat "$work/log/status")" = 0 ] || fail "install: exit $(cat "$work/log/status")"
install_line=$(grep -- "install" "$work/log/apt-get" 2>/dev/null)
[ "$(tr ' ' '\n' <<< "$install_line" | grep -v '^-' | grep -v '^install$' | sort | tr '\n' ' ')" = "libgtest-dev xdotool " ] ||
  fail "install: apt-get was asked for '$install_line'"

# ---- NOVANIM_NO_INSTALL=1: names what is missing, installs nothing, builds nothing, status 1
run_setup program "liballegro4-dev xplanet-images" 14.0.6 1
[ "$(cat "$work/log/status")" = 1 ] || fail "no-install: exit $(cat "$work/log/status")"
grep -q "liballegro4-dev xplanet-images" "$work/log/out" || fail "no-install: missing packages not named: $(cat "$work/log/out")"
[ -e "$work/log/apt-get" ] && fail "no-install: apt-get ran: $(cat "$work/log/apt-get")"
[ -e "$work/log/cmake" ] && fail "no-install: cmake ran with packages missing"
run_setup program "" 14.0.6 1
[ "$(cat "$work/log/status")" = 0 ] || fail "no-install with nothing missing: exit $(cat "$work/log/status")"
[ -e "$work/log/cmake" ] || fail "no-install with nothing missing: no build"

# ---- not root and no sudo: one line naming the missing packages and what is needed, status 1,
# nothing installed or built
run_setup test "xdotool libgtest-dev" 14.0.6 "" nosudo
[ "$(cat "$work/log/status")" = 1 ] || fail "no sudo: exit $(cat "$work/log/status")"
[ "$(wc -l < "$work/log/out")" = 1 ] || fail "no sudo: not one line: $(cat "$work/log/out")"
grep -q "root or sudo" "$work/log/out" && grep -qw xdotool "$work/log/out" && grep -qw libgtest-dev "$work/log/out" ||
  fail "no sudo: the line does not name root or sudo and the packages: $(cat "$work/log/out")"
grep -q "command not found" "$work/log/out" && fail "no sudo: $(cat "$work/log/out")"
[ -e "$work/log/apt-get" ] && fail "no sudo: apt-get ran: $(cat "$work/log/apt-get")"
[ -e "$work/log/cmake" ] && fail "no sudo: cmake ran with packages missing"
# With nothing missing, no sudo is needed.
run_setup program "" 14.0.6 "" nosudo
[ "$(cat "$work/log/status")" = 0 ] || fail "no sudo, nothing missing: exit $(cat "$work/log/status"): $(cat "$work/log/out")"

echo "$((failures == 0 ? 1 : 0)) passed, $failures failed"
[ "$failures" -eq 0 ]
