#!/usr/bin/env bash
# desktop_man.sh -- the desktop files and manual pages are well formed and say what the programs
# do: desktop-file-validate passes the desktop entry, the icon is a well-formed SVG, groff finds
# nothing to warn about in any manual page, and every option novanim-render --help lists is in
# its manual page and its bash completion (so an option added to one and not the others fails),
# and every NOVANIM_ environment variable the sources read is in both programs' pages.
#   desktop_man.sh SOURCE_DIR NOVANIM_RENDER
set -uo pipefail
src=$1
render=$2
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

out=$(desktop-file-validate "$src/docs/desktop/novanim.desktop" 2>&1) || fail "desktop entry: $out"
[ -z "$out" ] || fail "desktop entry: $out"
python3 -c 'import sys, xml.etree.ElementTree as t; r = t.parse(sys.argv[1]).getroot(); sys.exit(r.tag != "{http://www.w3.org/2000/svg}svg")' \
  "$src/docs/desktop/novanim.svg" || fail "novanim.svg is not an SVG document"
grep -q '^Icon=novanim$' "$src/docs/desktop/novanim.desktop" || fail "the desktop entry does not name the icon novanim"

for page in "$src"/docs/man/*.1; do
  warnings=$(groff -man -ww -z "$page" 2>&1)
  [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
  name=$(basename "$page" .1)
  head -3 "$page" | grep -qi "^\.TH $name 1 " || fail "$(basename "$page") has no .TH line for $name"
  # A whole date (year, month and day), which every manual page reader can parse; a bare year is not.
  head -3 "$page" | grep -qiE "^\.TH $name 1 \"[0-9]{4}-(0[1-9]|1[0-2])-(0[1-9]|[12][0-9]|3[01])\" " ||
    fail "$(basename "$page"): the .TH date is not a whole date YYYY-MM-DD: $(grep -m1 '^\.TH' "$page")"
done

help=$("$render" --help) || fail "novanim-render --help failed"
options=$(grep -oE -- '--[a-z][a-z-]*' <<< "$help" | sort -u)
[ -n "$options" ] || fail "novanim-render --help names no option"
# The manual page writes a dash as \-; compare with it taken out.
man_text=$(sed 's/\\-/-/g' "$src/docs/man/novanim-render.1")
for o in $options; do
  grep -qF -- "$o" <<< "$man_text" || fail "novanim-render.1 does not describe $o"
  grep -qE -- "(^|[ \"])$o( |\"|\))" "$src/docs/completion/novanim-render" || fail "the completion does not offer $o"
done

# Every environment variable the programs read is in the ENVIRONMENT section of both programs'
# manual pages (the row threads and the data folder search are shared by both).
variables=$(grep -rohE '"NOVANIM_[A-Z_]+"' "$src/src" | tr -d '"' | sort -u)
[ -n "$variables" ] || fail "no NOVANIM_ variable found in the sources"
for page in novanim novanim-render; do
  environment=$(sed -n '/^\.SH ENVIRONMENT/,/^\.SH /p' "$src/docs/man/$page.1")
  for v in $variables; do
    grep -qx "\.B $v" <<< "$environment" || fail "$page.1 does not describe $v under ENVIRONMENT"
  done
done

# The completion itself: loaded into bash, it offers the options and only folders after
# --output-dir.
work=$(mktemp -d "${TMPDIR:-/tmp}/novanim-completion-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/frames" && touch "$work/DEMO.CFG" "$work/other.txt"
got=$(cd "$work" && bash -c '
  source "$1"
  COMP_WORDS=(novanim-render --out); COMP_CWORD=1; _novanim_render; echo "${COMPREPLY[*]}"
  COMP_WORDS=(novanim-render --output-dir ""); COMP_CWORD=2; _novanim_render; echo "${COMPREPLY[*]}"
  COMP_WORDS=(novanim-render ""); COMP_CWORD=1; _novanim_render; echo "${COMPREPLY[*]}"
  COMP_WORDS=(novanim-render --format p); COMP_CWORD=2; _novanim_render; echo "${COMPREPLY[*]}"
' _ "$src/docs/completion/novanim-render")
[ "$(sed -n 1p <<< "$got")" = "--output-dir" ] || fail "--out completes to '$(sed -n 1p <<< "$got")'"
[ "$(sed -n 2p <<< "$got")" = "frames" ] || fail "--output-dir completes to '$(sed -n 2p <<< "$got")'"
[ "$(sed -n 3p <<< "$got" | tr ' ' '\n' | sort | tr '\n' ' ')" = "DEMO.CFG frames " ] ||
  fail "the project argument completes to '$(sed -n 3p <<< "$got")'"
[ "$(sed -n 4p <<< "$got")" = "png" ] || fail "--format p completes to '$(sed -n 4p <<< "$got")'"

echo "$((failures == 0 ? 1 : 0)) passed, $failures failed"
[ "$failures" -eq 0 ]
