#!/usr/bin/env bash
# batch_install_e2e.sh -- `cmake --install` of the build into a fresh prefix: the programs and the
# map tool land in bin/ (nothing else does), the data files, sample pictures and demo in
# share/novanim/, the licence and the credits in share/doc/novanim/, and the installed
# batch renderer, started in a folder holding only a project and its pictures, finds its data
# files there and renders the same frames as the build does; the installed data folder is never
# written.
# Arguments (from ctest): program, data folder, source folder, build folder.
set -uo pipefail
data=$(cd "$2" && pwd)
build=$(cd "$4" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/novanim-install-e2e-XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cmake --install "$build" --prefix "$work/prefix" > "$work/install.log" 2>&1 ||
  { cat "$work/install.log"; echo "FAIL: cmake --install"; exit 1; }
for f in novanim novanim-render novanim-maps; do
  [ -x "$work/prefix/bin/$f" ] || fail "bin/$f not installed"
done
for f in "$work/prefix/bin"/*; do
  case "$(basename "$f")" in novanim|novanim-*) ;; *) fail "bin/$(basename "$f") is not a novanim program" ;; esac
done
for f in LICENSE CREDITS README.md GPL-2; do
  [ -s "$work/prefix/share/doc/novanim/$f" ] || fail "share/doc/novanim/$f not installed"
done
"$work/prefix/bin/novanim-maps" --help | head -1 | grep -q "^Usage: novanim-maps " ||
  fail "the installed map tool does not call itself novanim-maps"
for f in $(cd "$data" && find . -type f | sed 's|^\./||'); do
  [ -f "$work/prefix/share/novanim/$f" ] || fail "share/novanim/$f not installed"
done

# A user's own folder: the demo and its pictures, no data files.
mkdir -p "$work/space"
cp -R "$data/NOVANIM.CFG" "$data"/*.TGA "$data/TURN" "$work/space/"
cd "$work/space"
unset NOVANIM_DATA DISPLAY
"$work/prefix/bin/novanim-render" NOVANIM.CFG --frames 20-21 --output-dir installed > "$work/out.log" 2>&1 ||
  fail "the installed renderer failed: $(cat "$work/out.log")"
grep -q "not found\|Error reading\|Cannot find" "$work/out.log" && fail "a data file was not found: $(cat "$work/out.log")"
mkdir -p "$work/reference-data" && cp -R "$data"/* "$work/reference-data/"
"$build/novanim-render" "$work/reference-data/NOVANIM.CFG" --frames 20-21 --output-dir "$work/reference" > /dev/null 2>&1 ||
  fail "the build's renderer failed"
for f in NOVAN020.tga NOVAN021.tga; do
  cmp -s "installed/$f" "$work/reference/$f" || fail "$f from the install differs from the build's"
done

# The installed data folder is never written: a project in it with no --output-dir (or with one
# into it) is refused with one line naming --output-dir, before any frame or folder is made; with
# --output-dir elsewhere it renders.
installed=$work/prefix/share/novanim
before=$(cd "$installed" && find . | LC_ALL=C sort)
mkdir -p "$work/elsewhere" && cd "$work/elsewhere"
for output in "" "--output-dir $installed" "--output-dir $installed/frames" "--output-dir $installed/TURN/../frames"; do
  # shellcheck disable=SC2086
  "$work/prefix/bin/novanim-render" "$installed/NOVANIM.CFG" --frames 40 $output > "$work/refused.log" 2>&1
  status=$?
  [ "$status" = 1 ] || fail "a run into the installed data folder (${output:-no --output-dir}): status $status"
  [ "$(wc -l < "$work/refused.log")" = 1 ] && grep -q -- "--output-dir" "$work/refused.log" ||
    fail "a run into the installed data folder (${output:-no --output-dir}) said: $(cat "$work/refused.log")"
done
[ "$(cd "$installed" && find . | LC_ALL=C sort)" = "$before" ] || fail "the installed data folder was written"
"$work/prefix/bin/novanim-render" "$installed/NOVANIM.CFG" --frames 40 --output-dir frames > "$work/out.log" 2>&1 &&
  [ -s frames/NOVAN040.tga ] || fail "the installed demo with --output-dir elsewhere: $(cat "$work/out.log")"

echo "$((failures == 0 ? 1 : 0)) passed, $failures failed"
[ "$failures" -eq 0 ]
