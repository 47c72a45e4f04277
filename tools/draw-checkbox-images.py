#!/usr/bin/env python3
"""Draws the nine check-box pictures of the asset catalogue as PNG files
(16 by 16 points, at 1x and 2x) with nothing but the standard library.

Usage: tools/draw-checkbox-images.py [output folder]
(default: resources/Assets/Images next to this script's parent)
"""
import math
import os
import struct
import sys
import zlib

SIZE = 16  # points
SAMPLES = 4  # per axis and pixel

GREY = (0x8E, 0x8E, 0x93)
GREY_DARK = (0x63, 0x63, 0x68)
PRESSED = (0xD4, 0xD4, 0xD8)
GREEN = (0x2E, 0xA0, 0x5F)
GREEN_LIGHT = (0x3C, 0xB8, 0x73)
GREEN_DARK = (0x1F, 0x7A, 0x47)
WHITE = (0xFF, 0xFF, 0xFF)

CHECK = [(4.6, 8.4), (7.0, 10.8), (11.5, 5.7)]


def disc(r):
    return lambda x, y: math.hypot(x - 8, y - 8) <= r


def ring(r_in, r_out):
    return lambda x, y: r_in <= math.hypot(x - 8, y - 8) <= r_out


def segment_distance(px, py, a, b):
    (ax, ay), (bx, by) = a, b
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def check(width):
    def inside(x, y):
        return any(segment_distance(x, y, CHECK[i], CHECK[i + 1]) <= width / 2 for i in range(len(CHECK) - 1))
    return inside


# Each picture: layers of (shape, colour, opacity), painted bottom to top.
PICTURES = {
    "checkbox-normal-normal": [(ring(6.5, 7.5), GREY, 1.0)],
    "checkbox-normal-over": [(ring(6.5, 7.5), GREY_DARK, 1.0), (check(1.6), GREY, 0.55)],
    "checkbox-normal-highlighted": [(disc(7.5), PRESSED, 1.0), (ring(6.5, 7.5), GREY_DARK, 1.0),
                                    (check(1.6), GREY_DARK, 0.7)],
    "checkbox-selected-normal": [(disc(7.5), GREEN, 1.0), (check(1.7), WHITE, 1.0)],
    "checkbox-selected-over": [(disc(7.5), GREEN_LIGHT, 1.0), (check(1.7), WHITE, 1.0)],
    "checkbox-selected-highlighted": [(disc(7.5), GREEN_DARK, 1.0), (check(1.7), WHITE, 0.85)],
    "checkbox-checked-selected-normal": [(disc(7.5), WHITE, 1.0), (check(1.7), GREEN, 1.0)],
    "checkbox-checked-selected-over": [(disc(7.5), WHITE, 1.0), (ring(6.5, 7.5), GREEN_LIGHT, 1.0),
                                       (check(1.7), GREEN_LIGHT, 1.0)],
    "checkbox-checked-selected-highlighted": [(disc(7.5), PRESSED, 1.0), (check(1.7), GREEN_DARK, 1.0)],
}


def render(layers, scale, size=SIZE, height=None):
    """A square picture of `size` points, or `size` by `height`."""
    n = size * scale
    rows = (height or size) * scale
    pixels = bytearray()
    for row in range(rows):
        pixels.append(0)  # PNG filter: none
        for col in range(n):
            r = g = b = a = 0.0  # premultiplied
            for shape, colour, opacity in layers:
                hits = 0
                for sy in range(SAMPLES):
                    for sx in range(SAMPLES):
                        x = (col + (sx + 0.5) / SAMPLES) / scale
                        y = (row + (sy + 0.5) / SAMPLES) / scale
                        hits += shape(x, y)
                alpha = opacity * hits / SAMPLES ** 2
                r = colour[0] * alpha + r * (1 - alpha)
                g = colour[1] * alpha + g * (1 - alpha)
                b = colour[2] * alpha + b * (1 - alpha)
                a = alpha + a * (1 - alpha)
            if a > 0:
                pixels += bytes([round(r / a), round(g / a), round(b / a), round(a * 255)])
            else:
                pixels += bytes(4)
    return n, bytes(pixels)


def png(size, raw, height=None):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", size, height or size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "resources", "Assets", "Images")
    os.makedirs(out, exist_ok=True)
    for name, layers in PICTURES.items():
        for scale, suffix in ((1, ""), (2, "@2x")):
            size, raw = render(layers, scale)
            with open(os.path.join(out, name + suffix + ".png"), "wb") as f:
                f.write(png(size, raw))


if __name__ == "__main__":
    main()
