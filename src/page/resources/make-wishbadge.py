#!/usr/bin/env python3
"""Draws the wish-list row's badge, images/wish_list_finish.png (114 x 90):
a green stamp (a double ring with a tick) that the row tilts into its lower
right corner once the wished application can be had. Half of it lies outside
the row, so only its upper left part shows. Run it again after changing the
drawing; the picture is committed so that the build needs no Python."""

import importlib.util
import os

HERE = os.path.dirname(os.path.abspath(__file__))

_spec = importlib.util.spec_from_file_location(
    "make_pictures", os.path.join(HERE, "..", "..", "resources", "make-pictures.py"))
_pictures = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(_pictures)

GREEN = (0, 178, 102)
W, H, SCALE = 114, 90, 1


def stamp(x, y):
    cx, cy = 57.0, 45.0
    outer = abs(_pictures.circle(x, y, cx, cy, 40)) - 2.2
    inner = abs(_pictures.circle(x, y, cx, cy, 33)) - 1.0
    tick = min(_pictures.capsule(x, y, cx - 15, cy + 1, cx - 5, cy + 11, 3.6),
               _pictures.capsule(x, y, cx - 5, cy + 11, cx + 16, cy - 11, 3.6))
    alpha = max(_pictures.cover(outer, SCALE), _pictures.cover(inner, SCALE), _pictures.cover(tick, SCALE))
    return [(GREEN, 0.55 * alpha)]


if __name__ == "__main__":
    os.makedirs(os.path.join(HERE, "images"), exist_ok=True)
    _pictures.write_png(os.path.join(HERE, "images", "wish_list_finish.png"), W, H,
                        _pictures.render(W, H, SCALE, [stamp]))
