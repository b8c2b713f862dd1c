#!/usr/bin/env python3
"""Draws the game's icon into content/icons/gym.png (Python 3 standard library only): a white
dumbbell on an orange rounded square, 128 x 128 RGBA, smoothed by 4 x 4 supersampling. The
window shows it, and `cmake --install` puts it beside the .desktop file. Deterministic.

Usage: python3 tools/make_icon.py [output file]   (default: content/icons/gym.png)
"""
import os
import struct
import sys
import zlib

SIZE = 128
SAMPLES = 4

ORANGE = (245, 140, 40)
ORANGE_DARK = (214, 98, 22)
WHITE = (255, 255, 255)
GREY = (60, 64, 78)


def in_round_rect(x, y, x0, y0, x1, y1, r):
    if x < x0 or x > x1 or y < y0 or y > y1:
        return False
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def colour_at(x, y):
    """The icon's colour at a point in 0..1 units (y down), or None outside it."""
    if not in_round_rect(x, y, 0.02, 0.02, 0.98, 0.98, 0.2):
        return None
    # The dumbbell: a bar, two plates a side, drawn over a soft shadow.
    parts = [(0.18, 0.46, 0.82, 0.54, 0.03),                         # bar
             (0.20, 0.30, 0.30, 0.70, 0.04), (0.70, 0.30, 0.80, 0.70, 0.04),  # big plates
             (0.11, 0.37, 0.20, 0.63, 0.03), (0.80, 0.37, 0.89, 0.63, 0.03)]  # small plates
    for x0, y0, x1, y1, r in parts:
        if in_round_rect(x, y, x0, y0, x1, y1, r):
            return GREY if (x0, y0) == (0.18, 0.46) else WHITE
    for x0, y0, x1, y1, r in parts:
        if in_round_rect(x - 0.025, y - 0.035, x0, y0, x1, y1, r):
            return ORANGE_DARK
    return ORANGE


def render():
    rows = []
    n = SAMPLES * SAMPLES
    for py in range(SIZE):
        row = bytearray([0])  # PNG filter: none
        for px in range(SIZE):
            r = g = b = a = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    c = colour_at((px + (sx + 0.5) / SAMPLES) / SIZE, (py + (sy + 0.5) / SAMPLES) / SIZE)
                    if c:
                        r, g, b, a = r + c[0], g + c[1], b + c[2], a + 1
            # Colour averaged over the covered samples (straight alpha), coverage as alpha.
            row += bytes((r // a, g // a, b // a, 255 * a // n) if a else (0, 0, 0, 0))
        rows.append(bytes(row))
    return b"".join(rows)


def png(width, height, raw):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "content", "icons", "gym.png")
    os.makedirs(os.path.dirname(out), exist_ok=True)
    with open(out, "wb") as f:
        f.write(png(SIZE, SIZE, render()))
    print(f"wrote {out}")


if __name__ == "__main__":
    main()
