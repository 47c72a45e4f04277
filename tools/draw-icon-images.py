#!/usr/bin/env python3
"""Draws the three pictures of the animated application icon as PNG files
at 1x and 2x: "white" (the card, 97 by 117 points), "grid" (its squared
ruling, same frame) and "orange" (the sheet behind the card, 71 by 111
points). The icon view places, fades and turns them. Uses the check-box
script's renderer.

Usage: tools/draw-icon-images.py [output folder]
"""
import importlib.util
import math
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("checkbox", os.path.join(here, "draw-checkbox-images.py"))
drawing = importlib.util.module_from_spec(spec)
spec.loader.exec_module(drawing)

WHITE = (0xFF, 0xFF, 0xFF)
EDGE = (0xC8, 0xC8, 0xCE)
RULE = (0x9F, 0xC2, 0xE6)
ORANGE = (0xF2, 0x8C, 0x28)


def rounded_distance(x, y, x0, y0, x1, y1, radius):
    # Signed distance to the rounded rectangle's edge: negative inside.
    cx = min(max(x, x0 + radius), x1 - radius)
    cy = min(max(y, y0 + radius), y1 - radius)
    inner = x0 + radius <= x <= x1 - radius and y0 + radius <= y <= y1 - radius
    if inner:
        return -min(x - x0, x1 - x, y - y0, y1 - y)
    return math.hypot(x - cx, y - cy) - radius


def rounded(x0, y0, x1, y1, radius):
    return lambda x, y: rounded_distance(x, y, x0, y0, x1, y1, radius) <= 0


def rounded_outline(x0, y0, x1, y1, radius, width):
    return lambda x, y: abs(rounded_distance(x, y, x0, y0, x1, y1, radius)) <= width / 2


def ruling(x0, y0, x1, y1, step, width):
    def inside(x, y):
        if rounded_distance(x, y, x0, y0, x1, y1, 6) > -3:
            return False
        gx = (x - x0) % step
        gy = (y - y0) % step
        return min(gx, step - gx) <= width / 2 or min(gy, step - gy) <= width / 2
    return inside


# The card fills its frame but for a margin for the tilt's edges.
CARD = (4, 4, 93, 113)
PICTURES = {
    "white": ((97, 117), [(rounded(*CARD, 7), WHITE, 1.0), (rounded_outline(*CARD, 7, 1.0), EDGE, 1.0)]),
    "grid": ((97, 117), [(ruling(*CARD, 8, 0.6), RULE, 0.45)]),
    "orange": ((71, 111), [(rounded(3, 3, 68, 108, 7), ORANGE, 1.0)]),
}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "resources", "Assets", "Images")
    os.makedirs(out, exist_ok=True)
    for name, ((width, height), layers) in PICTURES.items():
        for scale, suffix in ((1, ""), (2, "@2x")):
            n, raw = drawing.render(layers, scale, width, height)
            with open(os.path.join(out, name + suffix + ".png"), "wb") as f:
                f.write(drawing.png(n, raw, height * scale))


if __name__ == "__main__":
    main()
