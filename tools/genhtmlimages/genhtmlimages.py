#!/usr/bin/env python3
"""Draws the nine small pictures the web calendar pages use, as GIF files.

Deterministic output, so the committed files can be checked against a fresh
run: python3 tools/genhtmlimages/genhtmlimages.py resources/html
"""
import math
import os
import struct
import sys

# Palette: index 0 is transparent.
PALETTE = [
    (255, 255, 255),  # 0 transparent background
    (0, 0, 0),        # 1 black
    (0, 0, 128),      # 2 navy
    (255, 255, 255),  # 3 white
    (160, 160, 160),  # 4 grey
    (255, 204, 0),    # 5 gold
    (0, 128, 0),      # 6 green
    (192, 0, 0),      # 7 red
]


def gif(width, height, pixels):
    """A GIF89a of 8 colours with colour 0 transparent, LZW-coded with a clear
    code every few pixels so the code size never grows."""
    out = bytearray(b"GIF89a")
    out += struct.pack("<HHBBB", width, height, 0xF2, 0, 0)  # global table of 8
    for r, g, b in PALETTE:
        out += bytes((r, g, b))
    out += b"\x21\xF9\x04\x01\x00\x00\x00\x00"  # graphic control: transparent 0
    out += b"\x2C" + struct.pack("<HHHHB", 0, 0, width, height, 0)
    min_code = 3
    clear, end = 1 << min_code, (1 << min_code) + 1
    size = min_code + 1
    codes = []
    run = 0
    for p in pixels:
        if run == 0:
            codes.append(clear)
        codes.append(p)
        run = (run + 1) % ((1 << min_code) - 2)
    codes.append(end)
    bits, nbits, data = 0, 0, bytearray()
    for c in codes:
        bits |= c << nbits
        nbits += size
        while nbits >= 8:
            data.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8
    if nbits:
        data.append(bits & 0xFF)
    out.append(min_code)
    for i in range(0, len(data), 255):
        block = data[i:i + 255]
        out.append(len(block))
        out += block
    out += b"\x00\x3B"
    return bytes(out)


def canvas(w, h):
    return [[0] * w for _ in range(h)]


def flat(c):
    return [p for row in c for p in row]


def triangle(c, left, colour):
    h, w = len(c), len(c[0])
    mid = (h - 1) / 2
    for y in range(h):
        reach = int((w - 2) * (1 - abs(y - mid) / (mid + 0.5)))
        for x in range(reach + 1):
            xx = w - 2 - x if left else x + 1
            if 0 <= xx < w:
                c[y][xx] = colour
    return c


def arrow(w, h, left, colour):
    return triangle(canvas(w, h), left, colour)


def clock(w, h):
    c = canvas(w, h)
    cx, cy, r = (w - 1) / 2, (h - 1) / 2, min(w, h) / 2 - 1
    for y in range(h):
        for x in range(w):
            d = math.hypot(x - cx, y - cy)
            if d <= r:
                c[y][x] = 1 if d > r - 1.5 else 3
    for t in range(int(r * 0.8)):
        c[int(cy - t)][int(cx)] = 2          # to twelve
    for t in range(int(r * 0.6)):
        c[int(cy)][int(cx + t)] = 7          # to three
    return c


def speaker(w, h):
    c = canvas(w, h)
    for y in range(h // 3, h - h // 3):
        for x in range(3, 9):
            c[y][x] = 2
    for x in range(9, 15):
        spread = x - 8
        for y in range(h // 3 - spread, h - h // 3 + spread):
            if 0 <= y < h:
                c[y][x] = 2
    cx, cy = 14, (h - 1) / 2
    for radius in (5, 8, 11):
        for a in range(-40, 41, 4):
            x = int(cx + radius * math.cos(math.radians(a)))
            y = int(cy + radius * math.sin(math.radians(a)))
            if 0 <= x < w and 0 <= y < h:
                c[y][x] = 6
    return c


def pictures():
    yield "tl_mb.gif", 16, 16, arrow(16, 16, True, 2)
    yield "tl_mf.gif", 16, 16, arrow(16, 16, False, 2)
    yield "tl_nb.gif", 14, 15, arrow(14, 15, True, 2)
    yield "tl_nf.gif", 14, 15, arrow(14, 15, False, 2)
    yield "tl_nb-g.gif", 14, 15, arrow(14, 15, True, 4)
    yield "tl_nf-g.gif", 14, 15, arrow(14, 15, False, 4)
    yield "tl_sched.gif", 28, 26, clock(28, 26)
    yield "tl_spkr.gif", 26, 26, speaker(26, 26)
    yield "tl_spac.gif", 4, 4, canvas(4, 4)


def main():
    target = sys.argv[1] if len(sys.argv) > 1 else "."
    os.makedirs(target, exist_ok=True)
    for name, w, h, c in pictures():
        with open(os.path.join(target, name), "wb") as f:
            f.write(gif(w, h, flat(c)))


if __name__ == "__main__":
    main()
