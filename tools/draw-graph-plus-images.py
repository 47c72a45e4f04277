#!/usr/bin/env python3
"""Draws the plus of the graph cards' add button, 12 by 12 points, as PNG
files at 1x and 2x: "graph-view-icon-plus-normal" in grey (the card paints it
in its own colour) and "graph-view-icon-plus-selected" in white. Turned by
135 degrees about its centre it reads as a cross. Uses the check-box
script's renderer.

Usage: tools/draw-graph-plus-images.py [output folder]
"""
import importlib.util
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("checkbox", os.path.join(here, "draw-checkbox-images.py"))
drawing = importlib.util.module_from_spec(spec)
spec.loader.exec_module(drawing)

GREY = (0x8E, 0x8E, 0x93)
WHITE = (0xFF, 0xFF, 0xFF)
SIZE = 12


def plus(width):
    def inside(x, y):
        return (drawing.segment_distance(x, y, (2, 6), (10, 6)) <= width / 2 or
                drawing.segment_distance(x, y, (6, 2), (6, 10)) <= width / 2)
    return inside


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "resources", "Assets", "Images")
    os.makedirs(out, exist_ok=True)
    for name, colour in (("graph-view-icon-plus-normal", GREY), ("graph-view-icon-plus-selected", WHITE)):
        for scale, suffix in ((1, ""), (2, "@2x")):
            n, raw = drawing.render([(plus(1.8), colour, 1.0)], scale, SIZE)
            with open(os.path.join(out, name + suffix + ".png"), "wb") as f:
                f.write(drawing.png(n, raw))


if __name__ == "__main__":
    main()
