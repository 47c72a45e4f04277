#!/usr/bin/env python3
"""Draws the task indicator icons, 10 by 10 points, as PNG files at 1x and
2x: "indicator-delegated" (a person), "indicator-location" (a pin, blue:
the position may be followed) and "indicator-location-inactive" (the same
pin in grey). The greys read on light and dark backgrounds. Uses the
check-box script's renderer.

Usage: tools/draw-indicator-images.py [output folder]
"""
import importlib.util
import math
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("checkbox", os.path.join(here, "draw-checkbox-images.py"))
drawing = importlib.util.module_from_spec(spec)
spec.loader.exec_module(drawing)

GREY = (0x8E, 0x8E, 0x93)
BLUE = (0x0A, 0x84, 0xFF)
SIZE = 10


def dot(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) <= r


def shoulders(x, y):
    # The upper half of an ellipse under the head.
    return y >= 6.2 and ((x - 5) / 4.2) ** 2 + ((y - 10.2) / 4.0) ** 2 <= 1


def pin(x, y):
    # A round head over a point at the bottom, with a hole in the head.
    cx, cy, r = 5, 4, 3.4
    if math.hypot(x - cx, y - cy) <= r:
        return math.hypot(x - cx, y - cy) > 1.2
    if y < cy or y > 9.6:
        return False
    half = r * (9.6 - y) / (9.6 - cy) * 0.82
    return abs(x - cx) <= half


IMAGES = {
    "indicator-delegated": [(dot(5, 3.1, 2.2), GREY, 1.0), (shoulders, GREY, 1.0)],
    "indicator-location": [(pin, BLUE, 1.0)],
    "indicator-location-inactive": [(pin, GREY, 1.0)],
}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "resources", "Assets", "Images")
    os.makedirs(out, exist_ok=True)
    for name, layers in IMAGES.items():
        for scale, suffix in ((1, ""), (2, "@2x")):
            n, raw = drawing.render(layers, scale, SIZE)
            with open(os.path.join(out, name + suffix + ".png"), "wb") as f:
                f.write(drawing.png(n, raw))


if __name__ == "__main__":
    main()
