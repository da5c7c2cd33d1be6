#!/usr/bin/env bash
# prebuilt_current.sh -- the committed tool-made data files of data/prebuilt/ are the ones made
# from this source tree's map list, font list, tools and picture script, and none was changed
# by hand: each of them and each of their sources has the hash data/prebuilt/SOURCES.sha256
# lists, and no file there is left out of the list.
#   prebuilt_current.sh SOURCE_DIR
set -uo pipefail
cd "$1" || exit 1
now=$(bash scripts/prebuilt_sources.sh) || { echo "FAIL: cannot hash the sources"; exit 1; }
if [ "$now" != "$(cat data/prebuilt/SOURCES.sha256)" ]; then
  echo "FAIL: data/prebuilt/ was made from other sources, or changed (< as made, > now):"
  diff data/prebuilt/SOURCES.sha256 <(echo "$now") | grep '^[<>]'
  echo "Make them anew with scripts/remake_data.sh (on Debian 12) and run the golden frames."
  exit 1
fi
echo "data/prebuilt: $(wc -l < data/prebuilt/SOURCES.sha256) files as made from their sources"
