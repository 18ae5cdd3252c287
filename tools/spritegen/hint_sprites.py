#!/usr/bin/env python3
"""Writes the tutorial hint's sprites as PNG files: the hand (a fist), its pointing index finger, the finger
mark and the left-right arrows.

Usage: python3 tools/spritegen/hint_sprites.py [--out assets/sprites/hints]

White shapes with a dark outline on a transparent background: the renderers tint and fade them, and the
outline keeps them readable over light wood and bright skies alike. Edges are smoothed by sampling each pixel
4 x 4 times. The output is deterministic and committed, so the game never needs this tool to run. Standard
library only.
"""

import argparse
import math
import os
import struct
import zlib

SUPERSAMPLE = 4
FILL = (255, 255, 255)
OUTLINE = (48, 40, 40)
OUTLINE_WIDTH = 0.06  # of the image's smaller side


def rounded_box(px, py, cx, cy, half_w, half_h, radius):
    """Signed distance from (px, py) to a box centred at (cx, cy) with rounded corners."""
    qx = abs(px - cx) - half_w + radius
    qy = abs(py - cy) - half_h + radius
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - radius


def circle(px, py, cx, cy, radius):
    return math.hypot(px - cx, py - cy) - radius


def triangle(px, py, a, b, c):
    """Signed distance to a triangle (negative inside), for the arrow heads."""
    def edge(p0, p1):
        ex, ey = p1[0] - p0[0], p1[1] - p0[1]
        wx, wy = px - p0[0], py - p0[1]
        t = max(0.0, min(1.0, (wx * ex + wy * ey) / (ex * ex + ey * ey)))
        dx, dy = wx - ex * t, wy - ey * t
        return dx * dx + dy * dy, ex * wy - ey * wx

    results = [edge(a, b), edge(b, c), edge(c, a)]
    distance = math.sqrt(min(r[0] for r in results))
    crosses = [r[1] for r in results]
    inside = all(x >= 0 for x in crosses) or all(x <= 0 for x in crosses)
    return -distance if inside else distance


def render(width, height, shape):
    """Pixels of `shape` (a signed distance in units of the smaller side, y up from the bottom), filled with
    FILL inside an OUTLINE band."""
    side = float(min(width, height))
    rows = []
    for row in range(height):
        pixels = bytearray()
        for column in range(width):
            fill = outline = 0
            for sy in range(SUPERSAMPLE):
                for sx in range(SUPERSAMPLE):
                    x = (column + (sx + 0.5) / SUPERSAMPLE) / side
                    y = (height - row - (sy + 0.5) / SUPERSAMPLE) / side
                    d = shape(x, y)
                    if d <= -OUTLINE_WIDTH / 2:
                        fill += 1
                    elif d <= OUTLINE_WIDTH / 2:
                        outline += 1
            samples = SUPERSAMPLE * SUPERSAMPLE
            covered = fill + outline
            if covered == 0:
                pixels += bytes((0, 0, 0, 0))
                continue
            colour = [(FILL[i] * fill + OUTLINE[i] * outline) // covered for i in range(3)]
            pixels += bytes(colour + [255 * covered // samples])
        rows.append(bytes(pixels))
    return rows


def write_png(path, width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + row for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", header))
        out.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        out.write(chunk(b"IEND", b""))


def fist(x, y):
    """A fist seen from the back, knuckles down: the palm, three folded fingers and the thumb on the left."""
    palm = rounded_box(x, y, 0.52, 0.58, 0.34, 0.30, 0.14)
    knuckles = min(circle(x, y, 0.32 + 0.19 * i, 0.28, 0.12) for i in range(3))
    thumb = rounded_box(x, y, 0.16, 0.55, 0.09, 0.22, 0.09)
    return min(palm, knuckles, thumb)


def index_finger(x, y):
    """The index finger pointing down: a long rounded bar (the image is three times as tall as wide)."""
    return rounded_box(x, y, 0.5, 1.5, 0.36, 1.44, 0.36)


def finger_mark(x, y):
    """A ring where the finger touches."""
    return abs(circle(x, y, 0.5, 0.5, 0.36)) - 0.07


def arrows(x, y):
    """A bar between two heads, pointing left and right (the image is four times as wide as tall)."""
    bar = rounded_box(x, y, 2.0, 0.5, 1.3, 0.12, 0.12)
    left = triangle(x, y, (0.1, 0.5), (0.75, 0.92), (0.75, 0.08))
    right = triangle(x, y, (3.9, 0.5), (3.25, 0.92), (3.25, 0.08))
    return min(bar, left, right)


SPRITES = {
    "Hand.png": (256, 256, fist),
    "Fingertip.png": (64, 192, index_finger),
    "FingerMark.png": (128, 128, finger_mark),
    "Arrows.png": (512, 128, arrows),
}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default="assets/sprites/hints")
    arguments = parser.parse_args()
    os.makedirs(arguments.out, exist_ok=True)
    for name, (width, height, shape) in SPRITES.items():
        write_png(os.path.join(arguments.out, name), width, height, render(width, height, shape))


if __name__ == "__main__":
    main()
