#!/usr/bin/env bash
# Makes the tool-made data files of data/prebuilt/ anew from their outside sources (Debian's
# pictures and fonts, through ImageMagick, libimagequant and FreeType) and puts them there, with
# the list of what they were made from (data/prebuilt/SOURCES.sha256, which the test
# data.prebuilt_current holds the sources to).  Run it on Debian 12, the release the golden
# frames were made on, after changing the map list, the font list, their tools or the picture
# script; then run the golden frames (ctest -R golden): a change that alters them is a change of
# pictures and says so in its commit.
#
#   scripts/remake_data.sh [BUILD_DIR]      (default: build-remake)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-remake}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNOVANIM_REMAKE_DATA=ON \
      -DNOVANIM_UNIT_TESTS=OFF > /dev/null
cmake --build "$build" --target novanim_data

out=data/prebuilt
mkdir -p "$out/TURN"
cp "$build/defaults_maps.ppm" "$out/"
cp "$build"/data/{nvrs.dat,novanim1.top,SHIP.TGA,HUBBLE.BMP,SHUTTLE.PCX} "$out/"
cp "$build"/data/TURN/SHIP0??.TGA "$out/TURN/"
scripts/prebuilt_sources.sh > "$out/SOURCES.sha256"
git status --short "$out"
