#!/usr/bin/env bash
# make_quality_pictures.sh -- the README's side-by-side picture of the two qualities: one frame of
# the demo, laid out for WIDTHxHEIGHT, rendered as specified (left) and in high quality with
# ANTIALIAS K (right), by the batch renderer's --quality and --antialias.  With PEER=1 it also
# writes xplanet's Earth and Saturn at the same size beside it (peer_earth.png, peer_saturn.png)
# to look at the pictures against; those are not part of the README.
#
# Usage: tools/make_quality_pictures.sh [BUILD_DIR] [OUTPUT_DIR]   (defaults: build, docs/images)
#        SIZE=800x600 FRAME=40 K=3 PEER=0 (the defaults)
# Needs ImageMagick (convert) and, with PEER=1, xplanet.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
out=$(mkdir -p "${2:-docs/images}" && cd "${2:-docs/images}" && pwd)
size=${SIZE:-800x600}
frame=${FRAME:-40}
k=${K:-3}
work=$(mktemp -d "${TMPDIR:-/tmp}/novanim-quality-XXXXXX")
trap 'rm -rf "$work"' EXIT
cp -R "$build"/data/* "$work"/
(cd "$build/data" && "$build/make_demo" --size "$size" --scene demo "$work" > /dev/null)
cd "$work"
"$build/novanim-render" NOVANIM.CFG --frames "$frame" --format png --output-dir spec --quiet \
  --quality spec --antialias 1
"$build/novanim-render" NOVANIM.CFG --frames "$frame" --format png --output-dir high --quiet \
  --quality high --antialias "$k"
name=$(cd spec && ls ./*.png | head -1)
# A thin white gap between the two.
convert spec/"$name" -size 8x"${size#*x}" xc:white high/"$name" +append \
  -define png:exclude-chunks=date,time "$out/quality_side_by_side.png"
echo "wrote $out/quality_side_by_side.png (left: as specified; right: high quality, ANTIALIAS $k)"
if [ "${PEER:-0}" = 1 ]; then
  w=${size%x*} h=${size#*x}
  xplanet -body earth -starmap BSC -radius 40 -geometry "${w}x$h" -num_times 1 -wait 0 \
    -verbosity -1 -date 20261224.120000 -output "$out/peer_earth.png"
  xplanet -body saturn -radius 20 -latitude 15 -geometry "${w}x$h" -num_times 1 -wait 0 \
    -verbosity -1 -date 20261224.120000 -output "$out/peer_saturn.png"
  echo "wrote $out/peer_earth.png and $out/peer_saturn.png (xplanet, to compare)"
fi
