#!/usr/bin/env bash
# tools_help.sh -- the data tools' command lines: --help prints the usage on the standard output
# and exits 0, and neither --help nor a wrong command line writes any file (make_nebula once
# wrote a picture named --help, make_demo took --help for its output folder).
#   tools_help.sh MAKE_NEBULA MAKE_DEMO MAKE_MAPS
set -uo pipefail
nebula=$1
demo=$2
maps=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/novanim-tools-help-XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# tool | arguments | exit status | what the standard output starts with ("" = anything)
cases=(
  "$nebula|--help|0|Usage: make_nebula "
  "$nebula|-h|0|Usage: make_nebula "
  "$nebula|--frobnicate|2|"
  "$nebula|out.tga 640|2|"
  "$nebula|out.tga 64x 48|2|"
  "$nebula|out.tga 0 48|2|"
  "$nebula|out.tga 5000 48|2|"
  "$demo|--help|0|Usage: make_demo "
  "$demo|--width|2|"
  "$demo|--width 700 .|2|"
  "$demo|--frobnicate .|2|"
  "$demo|--scene mars .|2|"
  "$demo|--frames 99 .|2|"
  "$demo|--frames 12x .|2|"
  "$demo|a b|2|"
  "$demo||2|"
  "$maps|--help|0|Usage: make_maps "
  "$maps|--frobnicate a b|1|"
  "$maps|only-one|2|"
)
for c in "${cases[@]}"; do
  IFS='|' read -r tool args status start <<< "$c"
  dir=$work/run
  rm -rf "$dir" && mkdir -p "$dir"
  # shellcheck disable=SC2086
  out=$(cd "$dir" && "$tool" $args 2> "$work/err")
  got=$?
  name="$(basename "$tool") $args"
  [ "$got" = "$status" ] || fail "$name: exit $got, wanted $status ($(cat "$work/err"))"
  [ -z "$start" ] || [[ $out == "$start"* ]] || fail "$name: output starts '${out:0:40}'"
  [ "$status" = 0 ] || [ -s "$work/err" ] || fail "$name: no message on the error output"
  [ -z "$(ls -A "$dir")" ] || fail "$name: wrote $(ls -A "$dir" | tr '\n' ' ')"
done

# A file name that starts with a dash goes after "--" and is written whole.
(cd "$work" && "$nebula" -- -dash.tga 8 6) || fail "make_nebula -- -dash.tga failed"
[ "$(stat -c %s "$work/-dash.tga" 2>/dev/null)" = $((18 + 8 * 6 * 3)) ] || fail "-dash.tga is not an 8x6 TGA"

echo "$((failures == 0 ? 1 : 0)) passed, $failures failed"
[ "$failures" -eq 0 ]
