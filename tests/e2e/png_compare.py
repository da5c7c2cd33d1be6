#!/usr/bin/env python3
# png_compare.py -- decodes PNG frames with pypng, a PNG reader independent of the program's
# libpng writer, and compares every pixel with the TGA frame of the same name.
#   png_compare.py FOLDER NAME...     (NAME without extension; exit 1 on the first difference)
import sys
import png

def read_tga(path):
    with open(path, 'rb') as f:
        data = f.read()
    id_len, cmap_type, kind = data[0], data[1], data[2]
    w = data[12] | data[13] << 8
    h = data[14] | data[15] << 8
    if kind != 2 or cmap_type != 0 or data[16] != 24:
        raise SystemExit(f'{path}: not an uncompressed 24-bit TGA')
    top_first = data[17] & 0x20
    pixels = data[18 + id_len:]
    if len(pixels) < w * h * 3:
        raise SystemExit(f'{path}: {len(pixels)} pixel bytes for {w}x{h}')
    rows = []
    for y in range(h):
        src_row = y if top_first else h - 1 - y
        row = pixels[src_row * w * 3:(src_row + 1) * w * 3]
        rgb = bytearray(w * 3)
        rgb[0::3] = row[2::3]
        rgb[1::3] = row[1::3]
        rgb[2::3] = row[0::3]
        rows.append(bytes(rgb))
    return w, h, rows

def main():
    folder = sys.argv[1]
    for name in sys.argv[2:]:
        w, h, tga_rows = read_tga(f'{folder}/{name}.tga')
        reader = png.Reader(filename=f'{folder}/{name}.png')
        pw, ph, png_rows, info = reader.read()
        if (pw, ph) != (w, h):
            raise SystemExit(f'{name}.png is {pw}x{ph}, the TGA {w}x{h}')
        if info['bitdepth'] != 8 or info['planes'] != 3 or info.get('alpha') or info.get('greyscale'):
            raise SystemExit(f'{name}.png is not 8-bit RGB: {info}')
        for y, row in enumerate(png_rows):
            if bytes(row) != tga_rows[y]:
                x = next(i for i in range(len(row)) if row[i] != tga_rows[y][i]) // 3
                raise SystemExit(f'{name}: pixel ({x}, {y}) differs between PNG and TGA')
        print(f'{name}: {w}x{h}, every pixel equal')

main()
