#!/usr/bin/env bash
# make_pictures.sh -- the only maker of the sample pictures a new user finds in the data folder:
# spacecraft on black in the three picture formats the program reads, a frame-numbered sequence
# of one of them turning, and a nebula backdrop at the first frame size.
#
#   make_pictures.sh SOURCE_DIR OUTPUT_DIR NEBULA_TOOL
#
# SOURCE_DIR holds the public-domain NASA pictures iss.png, hubble.png and shuttle.png (Debian's
# xplanet-images puts them in /usr/share/xplanet/images).  Every picture is checked after it is
# written, so a converter that picks another depth or layout fails the build instead of the user.
set -euo pipefail
src=$1
out=$2
nebula_tool=$3
mkdir -p "$out"

for f in iss.png hubble.png shuttle.png; do
  [ -r "$src/$f" ] || { echo "make_pictures: $src/$f is missing (install xplanet-images)" >&2; exit 1; }
done

# Header checks: TGA type 2 with 24 bits per pixel, rows stored top first (descriptor 32); BMP with 8 bits per pixel; PCX version 5,
# 8 bits per pixel in one plane (the form the backdrop reader and the library decode).
byte() { od -An -tu1 -j "$2" -N1 "$1" | tr -d ' '; }
check_tga() {
  [ "$(byte "$1" 2)" = 2 ] && [ "$(byte "$1" 16)" = 24 ] && [ "$(byte "$1" 17)" = 32 ] ||
    { echo "make_pictures: $1 is not an uncompressed top-first 24-bit TGA" >&2; exit 1; }
}
check_bmp() {
  # The backdrop reader takes the rows right after a full 256-entry palette (offset 1078).
  [ "$(head -c2 "$1")" = BM ] && [ "$(byte "$1" 28)" = 8 ] &&
    [ "$(od -An -tu4 -j10 -N4 "$1" | tr -d ' ')" = 1078 ] ||
    { echo "make_pictures: $1 is not an 8-bit BMP with a full palette" >&2; exit 1; }
}
check_pcx() {
  [ "$(byte "$1" 0)" = 10 ] && [ "$(byte "$1" 1)" = 5 ] && [ "$(byte "$1" 3)" = 8 ] &&
    [ "$(byte "$1" 65)" = 1 ] ||
    { echo "make_pictures: $1 is not an 8-bit one-plane PCX" >&2; exit 1; }
}

# Opaque, flattened onto black: black is the bitmap renderer's background colour.
flat=(-background black -alpha remove -alpha off)
# The converter's default TGA marks its rows as bottom first but stores them top first, which
# every other reader shows upside down; asking for top-left order writes rows and mark alike.
tga=(-orient TopLeft -type TrueColor -compress None)

# The space station: the first BACKDROP and BITMAP FILE, so the first frame needs it.
convert "$src/iss.png" "${flat[@]}" "${tga[@]}" "TGA:$out/SHIP.TGA"
check_tga "$out/SHIP.TGA"

# The telescope as a 256-colour BMP and the shuttle as a 256-colour PCX.
convert "$src/hubble.png" "${flat[@]}" -colors 256 -type Palette -compress None "BMP3:$out/HUBBLE.BMP"
check_bmp "$out/HUBBLE.BMP"
convert "$src/shuttle.png" "${flat[@]}" -colors 256 -type Palette "PCX:$out/SHUTTLE.PCX"
check_pcx "$out/SHUTTLE.PCX"

# The station turning once over 100 frames, TURN/SHIP000.TGA to TURN/SHIP099.TGA (what FILE
# SEARCH looks for beside TURN/SHIP.TGA), on a square black field wide enough for the picture at
# any angle.  They live in a folder of their own: in the working folder the hundred names would
# fill the BITMAP panel's 48 entries, TGA files first, and hide the BMP and PCX pictures.
mkdir -p "$out/TURN"
for i in $(seq 0 99); do
  name=$(printf '%s/TURN/SHIP%03d.TGA' "$out" "$i")
  angle=$(awk -v i="$i" 'BEGIN { printf "%.1f", i * 3.6 }')
  convert "$src/iss.png" "${flat[@]}" -gravity center -extent 124x124 \
    -virtual-pixel black -distort SRT "$angle" "${tga[@]}" "TGA:$name"
  check_tga "$name"
done

# The backdrop: a nebula in a star field at the first frame size.
"$nebula_tool" "$out/NEBULA.TGA" 640 480
check_tga "$out/NEBULA.TGA"
