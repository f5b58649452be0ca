#!/usr/bin/env python3
"""Draws the program's icon: a Wi-Fi fan over "5G" on a blue tile.

Usage: draw_icon.py OUTPUT.ico [PREVIEW.png]

Plain Python, no extra modules. Only +, *, / and sqrt go into a pixel (no
trigonometry), so every machine draws the same bytes.
"""
import math
import struct
import sys
import zlib

SIZE = 128
SQRT_HALF = math.sqrt(0.5)
SQRT_THREE = math.sqrt(3.0)


def clamp(value):
    return min(1.0, max(0.0, value))


def coverage(distance):
    """How much of a pixel a shape covers, from the signed distance of its
    centre to the shape's edge (negative inside)."""
    return clamp(0.5 - distance)


def length(x, y):
    return math.sqrt(x * x + y * y)


def rounded_box(px, py, cx, cy, half, radius):
    qx = abs(px - cx) - half + radius
    qy = abs(py - cy) - half + radius
    outside = length(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - radius


def segment(px, py, ax, ay, bx, by, width):
    dx, dy = bx - ax, by - ay
    t = clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy))
    return length(px - ax - t * dx, py - ay - t * dy) - width / 2


def arc(px, py, cx, cy, radius, inside, ends, width):
    """A stroke along the part of a circle where inside(dx, dy) holds, with
    round caps at the two end points (offsets from the centre)."""
    dx, dy = px - cx, py - cy
    if inside(dx, dy):
        return abs(length(dx, dy) - radius) - width / 2
    return min(length(dx - ex, dy - ey) for ex, ey in ends) - width / 2


def wifi_arc(px, py, radius):
    # The upper quarter: within 45 degrees of straight up.
    ends = [(s * radius * SQRT_HALF, -radius * SQRT_HALF) for s in (-1, 1)]
    return arc(px, py, 64, 76, radius, lambda dx, dy: -dy >= abs(dx), ends, 9)


def five(px, py, x, y):
    stroke = 5
    bowl = arc(px, py, x + 7, y + 16.5, 6.5, lambda dx, dy: dx >= 0,
               [(0, -6.5), (0, 6.5)], stroke)
    return min(
        segment(px, py, x + 13, y, x + 1, y, stroke),
        segment(px, py, x + 1, y, x + 1, y + 10, stroke),
        segment(px, py, x + 1, y + 10, x + 7, y + 10, stroke),
        bowl,
        segment(px, py, x + 7, y + 23, x, y + 23, stroke),
    )


def letter_g(px, py, x, y):
    stroke = 5
    r = 11.5
    cx, cy = x + 11.5, y + 11.5

    def inside(dx, dy):
        # Open between straight right and 60 degrees above it.
        return not (dx > 0 and dy < 0 and -dy < SQRT_THREE * dx)

    ring = arc(px, py, cx, cy, r, inside, [(r, 0), (r / 2, -r * SQRT_THREE / 2)], stroke)
    return min(ring, segment(px, py, cx + r, cy, cx + 3, cy, stroke))


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


TOP = (0.13, 0.47, 0.85)
BOTTOM = (0.07, 0.27, 0.60)
WHITE = (1.0, 1.0, 1.0)
AMBER = (1.0, 0.72, 0.22)


def pixel(px, py):
    """Straight-alpha RGBA, each 0..1, of the pixel whose centre is (px, py)."""
    alpha = coverage(rounded_box(px, py, 64, 64, 60, 22))
    colour = mix(TOP, BOTTOM, py / SIZE)
    fan = min(
        [wifi_arc(px, py, r) for r in (22, 38, 54)]
        + [length(px - 64, py - 76) - 7]
    )
    colour = mix(colour, WHITE, coverage(fan))
    text = min(five(px, py, 45, 92), letter_g(px, py, 60.5, 92))
    colour = mix(colour, AMBER, coverage(text))
    return colour + (alpha,)


def byte(value):
    return int(value * 255 + 0.5)


def draw():
    """Rows top to bottom of (r, g, b, a) bytes."""
    return [[tuple(byte(c) for c in pixel(x + 0.5, y + 0.5)) for x in range(SIZE)]
            for y in range(SIZE)]


def ico(rows):
    """One 32-bit image: a bottom-up BGRA bitmap with its AND mask."""
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, 2 * SIZE, 1, 32, 0, 0, 0, 0, 0, 0)
    colours = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for r, g, b, a in row)
    mask = bytearray()
    for row in reversed(rows):
        bits = 0
        for r, g, b, a in row:
            bits = (bits << 1) | (a == 0)
        mask += bits.to_bytes(SIZE // 8, "big")
    image = header + colours + bytes(mask)
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32, len(image), 6 + 16)
    return directory + entry + image


def png(rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in rows)
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__.strip().splitlines()[2])
    rows = draw()
    with open(sys.argv[1], "wb") as out:
        out.write(ico(rows))
    if len(sys.argv) == 3:
        with open(sys.argv[2], "wb") as out:
            out.write(png(rows))


if __name__ == "__main__":
    main()
