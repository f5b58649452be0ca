#!/usr/bin/env python3
"""Draws the program's icon: a Wi-Fi fan over "5G" on a blue tile.

Usage: draw_icon.py OUTPUT.ico [PREVIEW.png]

The icon holds the sizes Windows asks for, each drawn for its own pixel grid:
256 and 48 pixels are the full drawing; 32, 24 and 16 pixels a bolder one, with
fewer arcs and block letters on whole pixels, so that they stay sharp. The
256-pixel image is stored as PNG, as Windows Vista and later read it. The
preview shows the sizes side by side, each enlarged to 256 pixels.

Plain Python, no extra modules. Only +, *, / and sqrt go into a pixel (no
trigonometry), so every machine draws the same bytes. Part of eduroam5g,
under its MIT licence (LICENSE).
"""
import math
import struct
import sys
import zlib

SIZES = (256, 48, 32, 24, 16)  # the order in the file
DESIGN = 128  # the full drawing's coordinates, scaled to each size
SQRT_HALF = math.sqrt(0.5)
SQRT_THREE = math.sqrt(3.0)


def clamp(value):
    return min(1.0, max(0.0, value))


def coverage(distance):
    """How much of a pixel a shape covers, from the signed distance (in
    pixels) of its centre to the shape's edge (negative inside)."""
    return clamp(0.5 - distance)


def length(x, y):
    return math.sqrt(x * x + y * y)


def rounded_box(px, py, cx, cy, half, radius):
    qx = abs(px - cx) - half + radius
    qy = abs(py - cy) - half + radius
    outside = length(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - radius


def box(px, py, x0, y0, x1, y1):
    """A rectangle from (x0, y0) to (x1, y1)."""
    qx = abs(px - (x0 + x1) / 2) - (x1 - x0) / 2
    qy = abs(py - (y0 + y1) / 2) - (y1 - y0) / 2
    return length(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0)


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


def fan(px, py, cx, cy, radii, width, dot):
    """Arcs of the upper quarter (within 45 degrees of straight up) around a
    dot at (cx, cy)."""

    def wifi_arc(radius):
        ends = [(s * radius * SQRT_HALF, -radius * SQRT_HALF) for s in (-1, 1)]
        return arc(px, py, cx, cy, radius, lambda dx, dy: -dy >= abs(dx), ends, width)

    return min([wifi_arc(r) for r in radii] + [length(px - cx, py - cy) - dot])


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


def block_five(px, py, x, y, width, height, stroke):
    """A "5" of bars on whole pixels: top, left upper, middle, right lower, bottom."""
    mid = y + (height - stroke) // 2
    return min(
        box(px, py, x, y, x + width, y + stroke),
        box(px, py, x, y, x + stroke, mid + stroke),
        box(px, py, x, mid, x + width, mid + stroke),
        box(px, py, x + width - stroke, mid, x + width, y + height),
        box(px, py, x, y + height - stroke, x + width, y + height),
    )


def block_g(px, py, x, y, width, height, stroke):
    """A "G" of bars on whole pixels: top, left, bottom, right lower, inner bar."""
    mid = y + (height - stroke) // 2
    return min(
        box(px, py, x, y, x + width, y + stroke),
        box(px, py, x, y, x + stroke, y + height),
        box(px, py, x, y + height - stroke, x + width, y + height),
        box(px, py, x + width - stroke, mid, x + width, y + height),
        box(px, py, x + stroke + 1, mid, x + width, mid + stroke),
    )


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


TOP = (0.13, 0.47, 0.85)
BOTTOM = (0.07, 0.27, 0.60)
WHITE = (1.0, 1.0, 1.0)
AMBER = (1.0, 0.72, 0.22)


def full(size):
    """The full drawing, scaled to SIZE pixels."""
    s = size / DESIGN

    def shapes(px, py):
        x, y = px / s, py / s
        tile = rounded_box(x, y, 64, 64, 60, 22)
        arcs = fan(x, y, 64, 76, (22, 38, 54), 9, 7)
        text = min(five(x, y, 45, 92), letter_g(x, y, 60.5, 92))
        return tile * s, arcs * s, text * s

    return shapes


# The bold drawing, in pixels: tile margin and corner radius; the fan's centre
# height, radii, stroke and dot; the letters' top, widths of "5" and "G",
# height and stroke. The letters are centred on the tile.
BOLD = {
    32: (1, 6, 17, (6.5, 11.5), 2.6, 2.2, 20, 6, 6, 10, 2),
    24: (1, 4.5, 11.5, (4.8, 8.6), 2, 1.6, 14, 5, 5, 8, 2),
    16: (1, 3, 7, (4,), 1.8, 1.2, 9, 3, 4, 5, 1),
}


def bold(size):
    margin, radius, fan_y, radii, width, dot, text_y, five_w, g_w, height, stroke = BOLD[size]
    half = size / 2
    text_x = (size - (five_w + stroke + g_w)) // 2

    def shapes(px, py):
        tile = rounded_box(px, py, half, half, half - margin, radius)
        arcs = fan(px, py, half, fan_y, radii, width, dot)
        text = min(block_five(px, py, text_x, text_y, five_w, height, stroke),
                   block_g(px, py, text_x + five_w + stroke, text_y, g_w, height, stroke))
        return tile, arcs, text

    return shapes


def draw(size):
    """Rows top to bottom of (r, g, b, a) bytes, SIZE by SIZE."""
    shapes = bold(size) if size in BOLD else full(size)

    def pixel(px, py):
        tile, arcs, text = shapes(px, py)
        colour = mix(TOP, BOTTOM, py / size)
        colour = mix(colour, WHITE, coverage(arcs))
        colour = mix(colour, AMBER, coverage(text))
        return colour + (coverage(tile),)

    return [[tuple(int(c * 255 + 0.5) for c in pixel(x + 0.5, y + 0.5)) for x in range(size)]
            for y in range(size)]


def bitmap(rows):
    """A 32-bit image as an icon holds it: a bottom-up BGRA bitmap with its
    AND mask (rows of whole 32-bit words)."""
    size = len(rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0, 0, 0, 0, 0, 0)
    colours = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for r, g, b, a in row)
    stride = (size + 31) // 32 * 4
    mask = bytearray()
    for row in reversed(rows):
        bits = 0
        for r, g, b, a in row:
            bits = (bits << 1) | (a == 0)
        mask += (bits << (stride * 8 - size)).to_bytes(stride, "big")
    return header + colours + bytes(mask)


def png(rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in rows)
    header = struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def ico(images):
    """The icon file: a directory, then each image (the 256-pixel one as PNG)."""
    data = [png(rows) if len(rows) == 256 else bitmap(rows) for rows in images]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for rows, image in zip(images, data):
        side = len(rows) % 256  # 0 stands for 256
        out += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    return out + b"".join(data)


def preview(images):
    """The sizes side by side, each enlarged to 256 pixels, on white."""
    gap = [(255, 255, 255, 255)] * 8
    rows = []
    for y in range(256):
        row = []
        for image in images:
            n = len(image)
            row += [image[y * n // 256][x * n // 256] for x in range(256)] + gap
        rows.append(row)
    return png(rows)


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__.strip().splitlines()[2])
    images = [draw(size) for size in SIZES]
    with open(sys.argv[1], "wb") as out:
        out.write(ico(images))
    if len(sys.argv) == 3:
        with open(sys.argv[2], "wb") as out:
            out.write(preview(images))


if __name__ == "__main__":
    main()
