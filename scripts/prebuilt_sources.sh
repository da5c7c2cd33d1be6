#!/usr/bin/env bash
# Prints the SHA-256 of what the files of data/prebuilt/ are made from (the lists, tools and
# script of this source tree) and of the files themselves, in the form of data/prebuilt/SOURCES.sha256.
set -euo pipefail
cd "$(dirname "$0")/.."
sources=(data/maps/novanim1.maps tools/make_maps.cpp data/fonts/nvrs_fonts.txt tools/make_fonts.cpp
         tools/make_pictures.sh)
made=$(cd data/prebuilt && find . -type f ! -name SOURCES.sha256 ! -name README.md | sed 's|^\./|data/prebuilt/|' | LC_ALL=C sort)
sha256sum "${sources[@]}" $made
