#!/usr/bin/env python3
"""Draws the cards' placeholder pictures, shown until a banner picture has
arrived: images/Placeholderimages/bigBanner.png (the big banner, 1200 x 360)
and images/Placeholderimages/tribleBanner.png (the banner tiles, 640 x 360).
Each is a soft grey face with a faint picture mark in its middle. Run it again
after changing a drawing; the pictures are committed so that the build needs
no Python."""

import importlib.util
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "images", "Placeholderimages")

# The PNG writer and the shapes of the client's other bitmap pictures.
_spec = importlib.util.spec_from_file_location(
    "make_pictures", os.path.join(HERE, "..", "..", "resources", "make-pictures.py"))
_pictures = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(_pictures)
write_png = _pictures.write_png
rounded_box = _pictures.rounded_box
circle = _pictures.circle


def triangle(px, py, a, b, c):
    """Signed distance to a triangle (negative inside)."""
    def edge(p, q):
        ex, ey = q[0] - p[0], q[1] - p[1]
        wx, wy = px - p[0], py - p[1]
        t = max(0.0, min(1.0, (wx * ex + wy * ey) / (ex * ex + ey * ey)))
        return math.hypot(wx - ex * t, wy - ey * t), ex * wy - ey * wx
    d1, s1 = edge(a, b)
    d2, s2 = edge(b, c)
    d3, s3 = edge(c, a)
    inside = (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0)
    d = min(d1, d2, d3)
    return -d if inside else d


def cover(distance):
    return max(0.0, min(1.0, 0.5 - distance))


def draw(width, height, name):
    pixels = bytearray(width * height * 4)
    mark = height * 0.28           # the picture mark's half height
    cx, cy = width / 2, height / 2
    for y in range(height):
        for x in range(width):
            px, py = x + 0.5, y + 0.5
            # A face that lightens a little towards the top.
            shade = 226 + int(10 * (1 - py / height))
            r = g = b = shade
            frame = rounded_box(px, py, cx, cy, mark * 1.3, mark, mark * 0.18)
            ring = abs(frame) - mark * 0.05
            sun = circle(px, py, cx + mark * 0.55, cy - mark * 0.42, mark * 0.16)
            hill = triangle(px, py, (cx - mark * 1.0, cy + mark * 0.7), (cx - mark * 0.25, cy - mark * 0.2),
                            (cx + mark * 0.5, cy + mark * 0.7))
            hill2 = triangle(px, py, (cx + mark * 0.05, cy + mark * 0.7), (cx + mark * 0.55, cy + mark * 0.1),
                             (cx + mark * 1.05, cy + mark * 0.7))
            ink = max(cover(ring), cover(sun), cover(hill), cover(hill2))
            r = g = b = int(shade * (1 - ink) + 196 * ink)
            i = (y * width + x) * 4
            pixels[i:i + 4] = bytes((r, g, b, 255))
    write_png(os.path.join(OUT, name), width, height, pixels)


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    draw(1200, 360, "bigBanner.png")
    draw(640, 360, "tribleBanner.png")
