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
exit $fail
