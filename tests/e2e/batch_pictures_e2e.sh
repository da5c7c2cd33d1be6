#!/usr/bin/env bash
# batch_pictures_e2e.sh -- backdrops in the forms people's own tools write them, made here with
# ImageMagick as a newcomer would: a PNG with alpha, a JPEG, a 32-bit TGA (with alpha, written
# here from the same pixels), a run-length 8-bit
# BMP (convert ... -compress RLE BMP3:), PCX of 24 and 32 bits.  Each renders (novanim-render, a
# project with only the backdrop) the frame that the same pixels written by ImageMagick as a plain
# 24-bit TGA render, byte for byte (the JPEG within a level, ImageMagick's decoding and the
# program's may round apart); a GIF is refused in one line naming it, the reason and the kinds.
# Arguments (from ctest): program, data folder, source folder, build folder.
set -uo pipefail
data=$(cd "$2" && pwd)
render="$(cd "$4" && pwd)/novanim-render"
work=$(mktemp -d "${TMPDIR:-/tmp}/novanim-pictures-e2e-XXXXXX")
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/batch_lib.sh"
unset DISPLAY
cd "$work" || exit 1
cp "$data"/novanim*.* "$data"/starcats.bin "$data"/nvrs.dat . 2>/dev/null

# project NAME BACKDROP: the demo's frame size and settings, no objects, BACKDROP set.
project() {
    /usr/bin/python3 - "$data/NOVANIM.CFG" "$1.CFG" "$2" "$1" <<'PY'
import struct, sys
data = bytearray(open(sys.argv[1], 'rb').read()[:920]) + bytes(8)   # no objects
for offset, text in ((600, sys.argv[4]), (640, sys.argv[3])):        # PROJECT NAME, BACKDROP
    data[offset:offset + 40] = text.encode().ljust(40, b'\0')
open(sys.argv[2], 'wb').write(data)
PY
}

# tga_of_ppm PPM TGA [BITS]: a binary PPM (P6, 8 bits) as an uncompressed TGA, bottom row first,
# of 24 bits or of 32 (with an alpha of one half).
tga_of_ppm() {
    /usr/bin/python3 - "$1" "$2" "${3:-24}" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
fields, at = [], 0
while len(fields) < 4:                      # magic, width, height, maximum, between blanks
    while data[at:at + 1].isspace():
        at += 1
    start = at
    while not data[at:at + 1].isspace():
        at += 1
    fields.append(data[start:at])
magic, w, h, top = fields[0], int(fields[1]), int(fields[2]), int(fields[3])
assert magic == b'P6' and top == 255
pixels = data[at + 1:at + 1 + 3 * w * h]
rows = [pixels[3 * w * y:3 * w * (y + 1)] for y in range(h)]
bits = int(sys.argv[3])
out = bytearray(struct.pack('<BBBHHBHHHHBB', 0, 0, 2, 0, 0, 0, 0, 0, w, h, bits, 8 if bits == 32 else 0))
alpha = (128,) if bits == 32 else ()
for row in reversed(rows):
    out += bytes(b for i in range(w) for b in (row[3 * i + 2], row[3 * i + 1], row[3 * i]) + alpha)
open(sys.argv[2], 'wb').write(out)
PY
}

# frame NAME BACKDROP: renders frame 0 of a project with that backdrop; prints the frame's name.
frame() {
    project "$1" "$2"
    "$render" "$1.CFG" --frames 0 --format tga --quiet --output-dir "out" >"$1.log" 2>&1 ||
        { fail "$2 as a backdrop: $(cat "$1.log")"; return 1; }
    echo "out/${1:0:5}000.tga"
}

convert "$data/NEBULA.TGA" -resize 300x200\! -alpha set -channel A -fx 'i/w' +channel ANY.PNG
convert ANY.PNG -quality 95 ANY.JPG
convert ANY.PNG -alpha off ANY.ppm && tga_of_ppm ANY.ppm TRUE32.TGA 32
convert ANY.PNG -colors 256 -type Palette -compress RLE BMP3:RLE8.BMP
convert ANY.PNG -alpha off -type TrueColor PCX24.PCX
convert ANY.PNG -alpha set PCX32.PCX
[ "$(head -c 31 RLE8.BMP | tail -c 1 | od -An -tu1 | tr -d ' ')" = 1 ] || fail "RLE8.BMP is not run-length compressed"
[ "$(head -c 66 PCX24.PCX | tail -c 1 | od -An -tu1 | tr -d ' ')" = 3 ] || fail "PCX24.PCX has no 3 planes"
[ "$(head -c 66 PCX32.PCX | tail -c 1 | od -An -tu1 | tr -d ' ')" = 4 ] || fail "PCX32.PCX has no 4 planes"

n=0
for picture in ANY.PNG TRUE32.TGA RLE8.BMP PCX24.PCX PCX32.PCX ANY.JPG; do
    n=$((n + 1))
    # ImageMagick's own reading of the picture (its colours as stored, alpha left out), as the
    # plain 24-bit TGA every version has read, written here: ImageMagick 6 writes its TGA rows
    # top first under a header that says bottom first.
    # (A TGA's own pixels are the PPM it was made from: ImageMagick 6 reads a TGA's rows in the
    # opposite order its header says, as it writes them.)
    source=$picture
    [ "$picture" = TRUE32.TGA ] && source=ANY.ppm
    convert "$source" -alpha off "REF$n.ppm" && tga_of_ppm "REF$n.ppm" "REF$n.TGA"
    got=$(frame "PICT$n" "$picture") || continue
    want=$(frame "REFS$n" "REF$n.TGA") || continue
    if [ "$picture" = ANY.JPG ]; then
        differing=$(compare -metric AE -fuzz 1% "$got" "$want" null: 2>&1)
        [ "$differing" = 0 ] || fail "$picture: $differing pixels more than a level away from ImageMagick's reading"
    else
        cmp -s "$got" "$want" || fail "$picture: not the frame of its pixels as a plain TGA ($(compare -metric AE "$got" "$want" null: 2>&1) pixels differ)"
    fi
    lit=$(convert "$got" -format '%[fx:mean]' info:)
    awk -v m="$lit" 'BEGIN { exit !(m > 0.01) }' || fail "$picture: the frame is black"
done

# A GIF is no picture the program reads: refused by name, with the reason and the kinds read.
convert ANY.PNG ANY.GIF
project GIF ANY.GIF
expect 1 "ANY.GIF: not a picture of a kind read. Pictures read: TGA, BMP, PCX, PNG, JPEG." -- \
    "$render" GIF.CFG --frames 0 --output-dir out

echo "$((failures == 0 ? 1 : 0)) passed, $failures failed"
[ "$failures" -eq 0 ]
