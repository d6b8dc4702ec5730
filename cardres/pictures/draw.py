#!/usr/bin/env python3
"""Draws the library's icons and toolbar pictures and writes them beside
this script. Run it after changing a picture; the build takes the files.

Pictures are lists of shapes in a unit square (x right, y down), painted in
order. The 32-bit icon is drawn with 4x4 samples a pixel for soft edges;
16-colour pictures take the colour at each pixel's centre, mapped to the
standard 16-colour palette."""

import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

# The standard 16-colour palette, as (red, green, blue).
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, DARK_RED, DARK_GREEN, OLIVE, NAVY, PURPLE, TEAL, SILVER, GREY, RED, GREEN, YELLOW, BLUE, MAGENTA, CYAN, WHITE = PALETTE
# Toolbar pictures keep this colour where the button face shows through.
BUTTON_FACE = SILVER


def polygon(points):
    def inside(x, y):
        result = False
        j = len(points) - 1
        for i, (xi, yi) in enumerate(points):
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                result = not result
            j = i
        return result
    return inside


def rect(left, top, right, bottom):
    return lambda x, y: left <= x < right and top <= y < bottom


def ring(cx, cy, outer, inner, gap_from=None, gap_to=None):
    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        if not inner <= d <= outer:
            return False
        if gap_from is None:
            return True
        angle = math.degrees(math.atan2(cy - y, x - cx)) % 360
        return not gap_from <= angle <= gap_to
    return inside


def disc(cx, cy, radius):
    return lambda x, y: math.hypot(x - cx, y - cy) <= radius


def bar(x0, y0, x1, y1, width):
    """A straight stroke between two points."""
    length = math.hypot(x1 - x0, y1 - y0)
    ux, uy = (x1 - x0) / length, (y1 - y0) / length

    def inside(x, y):
        along = (x - x0) * ux + (y - y0) * uy
        across = abs(-(x - x0) * uy + (y - y0) * ux)
        return 0 <= along <= length and across <= width / 2
    return inside


# The memory card: a body with its top right corner cut off, a label and
# the contacts along the top edge.
CARD_OUTLINE = [(0.18, 0.04), (0.68, 0.04), (0.84, 0.20), (0.84, 0.96), (0.18, 0.96)]
CARD_BODY = [(0.23, 0.09), (0.66, 0.09), (0.79, 0.22), (0.79, 0.91), (0.23, 0.91)]


def card_shapes(outline, body, contacts, label, writing):
    shapes = [(polygon(CARD_OUTLINE), outline), (polygon(CARD_BODY), body)]
    for i in range(4):
        left = 0.28 + i * 0.095
        shapes.append((rect(left, 0.12, left + 0.06, 0.30), contacts))
    shapes.append((rect(0.29, 0.46, 0.73, 0.84), label))
    shapes.append((rect(0.34, 0.54, 0.68, 0.60), writing))
    shapes.append((rect(0.34, 0.66, 0.60, 0.72), writing))
    return shapes


MAIN_ICON = card_shapes((24, 40, 72, 255), (40, 104, 200, 255), (232, 184, 48, 255), (244, 246, 250, 255),
                        (96, 104, 128, 255))

# A page with a folded corner and a small card on it.
DOCUMENT_ICON = [
    (polygon([(0.16, 0.03), (0.62, 0.03), (0.84, 0.25), (0.84, 0.97), (0.16, 0.97)]), BLACK),
    (polygon([(0.22, 0.09), (0.58, 0.09), (0.78, 0.29), (0.78, 0.91), (0.22, 0.91)]), WHITE),
    (polygon([(0.58, 0.09), (0.58, 0.29), (0.78, 0.29)]), SILVER),
    (polygon([(0.32, 0.40), (0.56, 0.40), (0.66, 0.50), (0.66, 0.84), (0.32, 0.84)]), NAVY),
    (rect(0.36, 0.44, 0.40, 0.54), YELLOW),
    (rect(0.44, 0.44, 0.48, 0.54), YELLOW),
    (rect(0.52, 0.44, 0.56, 0.54), YELLOW),
]

# Toolbar buttons, each in a 16 by 15 cell.
READ_BUTTON = [
    (rect(0.40, 0.06, 0.62, 0.50), DARK_GREEN),
    (polygon([(0.14, 0.46), (0.88, 0.46), (0.51, 0.86)]), DARK_GREEN),
    (rect(0.08, 0.88, 0.94, 0.96), BLACK),
]
REFRESH_BUTTON = [
    (ring(0.5, 0.52, 0.42, 0.26, 20, 70), BLUE),
    (polygon([(0.62, 0.02), (0.98, 0.36), (0.56, 0.44)]), BLUE),
]
DELETE_BUTTON = [
    (bar(0.16, 0.16, 0.86, 0.86, 0.18), RED),
    (bar(0.86, 0.16, 0.16, 0.86, 0.18), RED),
]
MEMORY_BUTTON = [(rect(0.06 + i * 0.2, 0.06, 0.14 + i * 0.2, 0.96), BLACK) for i in range(5)] + [
    (rect(0.18, 0.20, 0.84, 0.82), BLACK),
    (rect(0.24, 0.28, 0.78, 0.74), GREY),
    (rect(0.30, 0.34, 0.40, 0.44), WHITE),
]
FOLDER_BUTTON = [
    (polygon([(0.04, 0.20), (0.36, 0.20), (0.44, 0.30), (0.96, 0.30), (0.96, 0.90), (0.04, 0.90)]), BLACK),
    (polygon([(0.10, 0.27), (0.33, 0.27), (0.41, 0.37), (0.90, 0.37), (0.90, 0.83), (0.10, 0.83)]), YELLOW),
]
CARD_BUTTON = card_shapes(BLACK, BLUE, YELLOW, WHITE, GREY)


def sample(shapes, x, y, background):
    colour = background
    for inside, shape_colour in shapes:
        if inside(x, y):
            colour = shape_colour
    return colour


def draw_true_colour(shapes, size):
    """Rows top first of (red, green, blue, alpha), 16 samples a pixel."""
    rows = []
    n = 4
    for py in range(size):
        row = []
        for px in range(size):
            total = [0, 0, 0, 0]
            for sy in range(n):
                for sx in range(n):
                    c = sample(shapes, (px + (sx + 0.5) / n) / size, (py + (sy + 0.5) / n) / size, (0, 0, 0, 0))
                    a = c[3]
                    total[0] += c[0] * a
                    total[1] += c[1] * a
                    total[2] += c[2] * a
                    total[3] += a
            a = total[3]
            row.append((total[0] // a, total[1] // a, total[2] // a, a // (n * n)) if a else (0, 0, 0, 0))
        rows.append(row)
    return rows


def draw_palette(shapes, width, height, background):
    """Rows top first of palette indices, or None where nothing is drawn."""
    rows = []
    for py in range(height):
        row = []
        for px in range(width):
            c = sample(shapes, (px + 0.5) / width, (py + 0.5) / height, background)
            row.append(None if c is None else PALETTE.index(c))
        rows.append(row)
    return rows


def mask_rows(rows, transparent):
    """The 1-bit mask, bottom row first, rows padded to 4 bytes."""
    out = b""
    for row in reversed(rows):
        bits = bytearray((len(row) + 31) // 32 * 4)
        for x, pixel in enumerate(row):
            if transparent(pixel):
                bits[x // 8] |= 0x80 >> (x % 8)
        out += bytes(bits)
    return out


def nibble_rows(rows):
    """4-bit pixels, bottom row first, rows padded to 4 bytes."""
    out = b""
    for row in reversed(rows):
        data = bytearray((len(row) + 7) // 8 * 4)
        for x, index in enumerate(row):
            data[x // 2] |= (index or 0) << (4 if x % 2 == 0 else 0)
        out += bytes(data)
    return out


def palette_bytes():
    return b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)


def info_header(width, height, bits, image_size, colours):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, image_size, 0, 0, colours, 0)


def icon_image_true_colour(shapes, size):
    rows = draw_true_colour(shapes, size)
    pixels = b"".join(struct.pack("<BBBB", b, g, r, a) for row in reversed(rows) for r, g, b, a in row)
    mask = mask_rows(rows, lambda p: p[3] == 0)
    return info_header(size, size * 2, 32, len(pixels) + len(mask), 0) + pixels + mask, 32, 0


def icon_image_16_colours(shapes, size):
    rows = draw_palette(shapes, size, size, None)
    pixels = nibble_rows(rows)
    mask = mask_rows(rows, lambda p: p is None)
    return info_header(size, size * 2, 4, len(pixels) + len(mask), 16) + palette_bytes() + pixels + mask, 4, 16


def write_icon(name, images):
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries = b""
    data = b""
    for size, (image, bits, colours) in images:
        entries += struct.pack("<BBBBHHII", size, size, colours, 0, 1, bits, len(image), offset + len(data))
        data += image
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(header + entries + data)


def write_toolbar(name, buttons):
    width, height = 16 * len(buttons), 15
    cells = [draw_palette(shapes, 16, height, BUTTON_FACE) for shapes in buttons]
    rows = [sum((cell[y] for cell in cells), []) for y in range(height)]
    pixels = nibble_rows(rows)
    info = info_header(width, height, 4, len(pixels), 16) + palette_bytes()
    file_header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(file_header + info + pixels)


write_icon("main.ico", [(s, icon_image_true_colour(MAIN_ICON, s)) for s in (48, 32, 16)])
write_icon("document.ico", [(s, icon_image_16_colours(DOCUMENT_ICON, s)) for s in (32, 16)])
write_toolbar("main_toolbar.bmp", [READ_BUTTON, REFRESH_BUTTON, DELETE_BUTTON, MEMORY_BUTTON])
write_toolbar("page_toolbar.bmp", [FOLDER_BUTTON, CARD_BUTTON])
