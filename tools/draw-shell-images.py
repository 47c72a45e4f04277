#!/usr/bin/env python3
"""Draws the empty-state picture ("placeholder-no-tasks", 64 by 64 points)
and the graph background tile ("graph-view-pattern", 16 by 16 points) as PNG
files at 1x and 2x, in a grey that reads on light and dark backgrounds.
Uses the check-box script's renderer.

Usage: tools/draw-shell-images.py [output folder]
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


def rounded_outline(x0, y0, x1, y1, radius, width):
    def inside(x, y):
        # Distance to the rounded rectangle's edge, inside or out.
        cx = min(max(x, x0 + radius), x1 - radius)
        cy = min(max(y, y0 + radius), y1 - radius)
        d = math.hypot(x - cx, y - cy) - radius
        return abs(d) <= width / 2
    return inside


def bar(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def line(a, b, width):
    return lambda x, y: drawing.segment_distance(x, y, a, b) <= width / 2


def dot(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) <= r


# Two task cards joined by a link.
PLACEHOLDER = [
    (rounded_outline(6, 10, 40, 28, 4, 2.2), GREY, 0.9),
    (bar(11, 17.5, 30, 19.5), GREY, 0.6),
    (rounded_outline(24, 38, 58, 56, 4, 2.2), GREY, 0.9),
    (bar(29, 45.5, 48, 47.5), GREY, 0.6),
    (line((23, 28.5), (41, 37.5), 2.0), GREY, 0.9),
]

PATTERN = [(dot(8, 8, 0.9), GREY, 0.35)]


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "resources", "Assets", "Images")
    os.makedirs(out, exist_ok=True)
    for name, layers, size in (("placeholder-no-tasks", PLACEHOLDER, 64), ("graph-view-pattern", PATTERN, 16)):
        for scale, suffix in ((1, ""), (2, "@2x")):
            n, raw = drawing.render(layers, scale, size)
            with open(os.path.join(out, name + suffix + ".png"), "wb") as f:
                f.write(drawing.png(n, raw))


if __name__ == "__main__":
    main()
