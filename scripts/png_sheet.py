#!/usr/bin/env python3
"""Small PNG tools for the documentation's pictures, with no library beyond Python's own.

  png_sheet.py sheet OUT COLUMNS SCALE IN...      a contact sheet of the pictures, each scaled
                                                  down by SCALE (an integer), COLUMNS a row
  png_sheet.py zoom OUT IN X Y W H FACTOR         the rectangle (X, Y, W, H) of IN (top-left
                                                  origin) enlarged FACTOR times, pixel for pixel
"""
import struct
import sys
import zlib


def read_png(path):
    data = open(path, 'rb').read()
    assert data[:8] == b'\x89PNG\r\n\x1a\n', path + ': not a PNG'
    pos, idat, width = 8, b'', 0
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b'IHDR':
            width, height, depth, colour, _, _, interlace = struct.unpack('>IIBBBBB', body)
            assert depth == 8 and colour in (2, 6) and interlace == 0, path + ': unsupported PNG'
            channels = 4 if colour == 6 else 3
        elif kind == b'IDAT':
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line) if channels == 3 else
                    bytes(v for k, v in enumerate(line) if k % 4 != 3))
        prev = line
    return width, height, rows  # RGB rows


def write_png(path, width, height, rows):
    raw = b''.join(b'\x00' + r for r in rows)

    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))

    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)) +
                chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def shrink(width, height, rows, s):
    """Averages s x s blocks."""
    w, h = width // s, height // s
    out = []
    for y in range(h):
        line = bytearray()
        for x in range(w):
            for ch in range(3):
                total = sum(rows[y * s + j][(x * s + i) * 3 + ch] for j in range(s) for i in range(s))
                line.append(total // (s * s))
        out.append(bytes(line))
    return w, h, out


def main(argv):
    if argv[1] == 'sheet':
        out, columns, scale, inputs = argv[2], int(argv[3]), int(argv[4]), argv[5:]
        tiles = [shrink(*read_png(p), scale) for p in inputs]
        tw, th = tiles[0][0], tiles[0][1]
        gap, back = 4, bytes((18, 20, 24))
        lines = (len(tiles) + columns - 1) // columns
        width, height = columns * tw + (columns + 1) * gap, lines * th + (lines + 1) * gap
        rows = [bytearray(back * width) for _ in range(height)]
        for k, (w, h, t) in enumerate(tiles):
            ox, oy = gap + (k % columns) * (tw + gap), gap + (k // columns) * (th + gap)
            for y in range(min(h, th)):
                rows[oy + y][ox * 3:(ox + min(w, tw)) * 3] = t[y][:min(w, tw) * 3]
        write_png(out, width, height, [bytes(r) for r in rows])
    elif argv[1] == 'zoom':
        out, inp = argv[2], argv[3]
        x, y, w, h, f = (int(v) for v in argv[4:9])
        _, _, rows = read_png(inp)
        zoomed = []
        for j in range(h):
            line = b''.join(rows[y + j][(x + i) * 3:(x + i) * 3 + 3] * f for i in range(w))
            zoomed.extend([line] * f)
        write_png(out, w * f, h * f, zoomed)
    else:
        sys.exit(__doc__)


if __name__ == '__main__':
    main(sys.argv)
