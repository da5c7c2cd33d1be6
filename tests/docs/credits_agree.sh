#!/usr/bin/env bash
# credits_agree.sh -- the two short credits (the README's "Credits and licence" section and the
# help's DATA SOURCES page) name every source of CREDITS: each entry's licence and each item of
# its "Named:" line, so a source added to or changed in one place and forgotten in another fails.
#   credits_agree.sh SOURCE_DIR
set -euo pipefail
src=$1
fail=0

# Text with backticks dropped and every run of white space (line breaks too) made one space, so
# a name wrapped over two help lines or set in code type still matches.
flatten() { tr -d '`' | tr -s ' \t\n' '   '; }

readme=$(awk '/^## Credits and licence/ { on = 1; next } /^## / { on = 0 } on' "$src/README.md" | flatten)
help=$(awk '/^@topic SOURCES / { on = 1; next } /^@topic / { on = 0 } on && !/^@/' "$src"/data/help/*.txt | flatten)
[ -n "$readme" ] || { echo "README.md has no 'Credits and licence' section"; exit 1; }
[ -n "$help" ] || { echo "the help has no SOURCES topic"; exit 1; }

entries=0
names=()
while IFS= read -r line; do
  case "$line" in
    '== '*) entries=$((entries + 1)) ;;
    'Licence: '*) names+=("${line#Licence: }") ;;
    'Named: '*)
      IFS=';' read -ra items <<< "${line#Named: }"
      for item in "${items[@]}"; do
        item=$(echo "$item" | sed 's/^ *//; s/ *$//')
        [ -n "$item" ] && names+=("$item")
      done ;;
  esac
done < "$src/CREDITS"
[ "$entries" -ge 7 ] || { echo "CREDITS holds $entries entries; the data comes from seven sources"; exit 1; }

for name in "${names[@]}"; do
  grep -qF -- "$name" <<< "$readme" || { echo "README credits do not name: $name"; fail=1; }
  grep -qF -- "$name" <<< "$help" || { echo "help DATA SOURCES does not name: $name"; fail=1; }
done

# Every Debian package the build takes data from is credited: the package names in the font
# list and the map list.
for pkg in xplanet-images openuniverse-common fonts-terminus-otb fonts-dejavu-core xfonts-base; do
  grep -q "$pkg" "$src/CREDITS" || { echo "CREDITS does not name the data package $pkg"; fail=1; }
done
# The package's machine-readable copyright (docs/debian/copyright.in) names every source too, and
# for every licence of CREDITS (in the short names of the copyright format) puts files under it
# and gives a paragraph with its text.
copyright_file=$src/docs/debian/copyright.in
copyright=$(flatten < "$copyright_file")
for name in "${names[@]}"; do
  grep -q "^Licence: $name\$" "$src/CREDITS" && continue
  grep -qF -- "$name" <<< "$copyright" || { echo "the package's copyright does not name: $name"; fail=1; }
done
licences=$(sed -n 's/^Licence: //p' "$src/CREDITS" | sed 's/^not copyrighted$/public-domain/; s/^public domain$/public-domain/; s/^BSD-3-Clause$/BSD-3-clause/')
for short in $(printf "%s\n" Expat $licences | sort -u); do
  lines=$(awk -v l="License: $short" '$0 == l && !files { on = 1; next } /^Files:/ { files = 1 } /^$/ { files = 0; on = 0 } on && /^ / { n++ } END { print n + 0 }' "$copyright_file")
  [ "$lines" -gt 0 ] || { echo "the copyright has no paragraph with the text of $short"; fail=1; }
  awk -v l="$short" '/^Files:/ { f = 1 } /^$/ { f = 0 } f && /^License:/ { sub(/^License: /, ""); n = split($0, a, / and /); for (i = 1; i <= n; i++) if (a[i] == l) found = 1 } END { exit !found }' "$copyright_file" ||
    { echo "no file of the copyright is under $short"; fail=1; }
done
exit $fail
