#!/usr/bin/env python3
"""The browser build's icons, cut from the game's own garage picture.

Usage: tools/make_icons.py [BINARY] [OUT]   (defaults: build/beastway, web/icons)

Takes a screenshot of the garage at 2400x1080, where the car on its turntable sits between the
side panels, crops a square around it and scales it down: icon-192.png and icon-512.png (the car
filling the square), maskable-512.png (the car inside the middle 70 %, on the page's background,
so a launcher's round or squircle mask never cuts it) and favicon-48.png. Plain Python: reads and
writes PNG with zlib alone, so it needs no imaging package.
"""
import os
import struct
import subprocess
import sys
import tempfile
import zlib

SHOT = (2400, 1080)
CROP = (840, 200, 660)  # left, top, side: the car between the title and the buttons
BACKGROUND = (0x10, 0x14, 0x1C)


def read_png(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", f"{path}: not a PNG"
    pos, chunks, header = 8, [], None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            chunks.append(body)
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    assert depth == 8 and colour in (2, 6) and not interlace, f"{path}: unexpected PNG kind"
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(b"".join(chunks))
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        prev = line
    return rows


def write_png(path, rows):
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\0" + bytes(v for px in row for v in px) for row in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(
            ">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def scaled(rows, left, top, side, size):
    """The square (left, top, side) averaged down to size x size pixels."""
    out = []
    for y in range(size):
        y0, y1 = top + y * side // size, top + (y + 1) * side // size
        line = []
        for x in range(size):
            x0, x1 = left + x * side // size, left + (x + 1) * side // size
            n = (y1 - y0) * (x1 - x0)
            sums = [0, 0, 0]
            for yy in range(y0, y1):
                row = rows[yy]
                for xx in range(x0, x1):
                    px = row[xx]
                    sums[0] += px[0]
                    sums[1] += px[1]
                    sums[2] += px[2]
            line.append(tuple((s + n // 2) // n for s in sums))
        out.append(line)
    return out


def padded(rows, size, inner):
    """rows (inner x inner) centred on a size x size square of the page's background."""
    pad = (size - inner) // 2
    out = [[BACKGROUND] * size for _ in range(size)]
    for y in range(inner):
        out[pad + y][pad:pad + inner] = rows[y]
    return out


def main():
    binary = sys.argv[1] if len(sys.argv) > 1 else "build/beastway"
    out = sys.argv[2] if len(sys.argv) > 2 else "web/icons"
    os.makedirs(out, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        shot = os.path.join(tmp, "garage.png")
        env = dict(os.environ, SDL_VIDEODRIVER=os.environ.get("SDL_VIDEODRIVER", "offscreen"))
        subprocess.run([binary, "--screenshot", shot, "--scene", "Menu", "--frames", "40",
                        "--size", f"{SHOT[0]}x{SHOT[1]}"], check=True, env=env)
        rows = read_png(shot)
    left, top, side = CROP
    write_png(os.path.join(out, "icon-512.png"), scaled(rows, left, top, side, 512))
    write_png(os.path.join(out, "icon-192.png"), scaled(rows, left, top, side, 192))
    write_png(os.path.join(out, "favicon-48.png"), scaled(rows, left, top, side, 48))
    inner = 512 * 70 // 100
    write_png(os.path.join(out, "maskable-512.png"),
              padded(scaled(rows, left, top, side, inner), 512, inner))


if __name__ == "__main__":
    main()
