#!/usr/bin/env python3
"""Draws the client's icon set once and writes it twice: as monochrome SVG
files (icons/<name>.svg) and as the glyphs of a small TrueType icon font
(fonts/iconfont.ttf, family "Wareloft Icons", code points from U+E600 in the
order of ICONS, and the arrows at the fixed points of FIXED_CODES). Run it again after changing a drawing; both outputs are
committed so that the build needs no Python."""

import math
import os
import struct
import sys

GRID = 24          # drawings use a 24 x 24 grid, y pointing down (as in SVG)
UPEM = 1024
ASCENT = 896
DESCENT = 128
FIRST_CODE = 0xE600
FAMILY = "Wareloft Icons"


def rect(x, y, w, h):
    return [(x, y), (x + w, y), (x + w, y + h), (x, y + h)]


def bar(x1, y1, x2, y2, width=2.0):
    """A straight stroke of the given width between two points."""
    dx, dy = x2 - x1, y2 - y1
    length = math.hypot(dx, dy)
    nx, ny = -dy / length * width / 2, dx / length * width / 2
    return [(x1 + nx, y1 + ny), (x2 + nx, y2 + ny), (x2 - nx, y2 - ny), (x1 - nx, y1 - ny)]


def circle(cx, cy, r, steps=24):
    return [(cx + r * math.cos(2 * math.pi * i / steps), cy + r * math.sin(2 * math.pi * i / steps))
            for i in range(steps)]


def star(cx, cy, outer, inner):
    points = []
    for i in range(10):
        r = outer if i % 2 == 0 else inner
        a = -math.pi / 2 + i * math.pi / 5
        points.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return points


# name: list of (contour, is_hole)
ICONS = [
    ("search", [(circle(10, 10, 6.5), False), (circle(10, 10, 4.5), True), (bar(14.4, 14.4, 20, 20, 2.6), False)]),
    ("close", [(bar(5, 5, 19, 19), False), (bar(19, 5, 5, 19), False)]),
    ("check", [(bar(4, 12.5, 9.5, 18), False), (bar(8.1, 18, 20, 6.1), False)]),
    ("arrow-left", [(bar(15.5, 4.5, 7.5, 12.5), False), (bar(7.5, 11.5, 15.5, 19.5), False)]),
    ("arrow-right", [(bar(8.5, 4.5, 16.5, 12.5), False), (bar(16.5, 11.5, 8.5, 19.5), False)]),
    ("plus", [(rect(11, 4, 2, 16), False), (rect(4, 11, 16, 2), False)]),
    ("minus", [(rect(4, 11, 16, 2), False)]),
    ("download", [(rect(11, 3, 2, 12), False), (bar(6, 9.5, 12.7, 16.2), False), (bar(11.3, 16.2, 18, 9.5), False),
                  (rect(4, 19, 16, 2), False)]),
    ("menu", [(rect(4, 5, 16, 2), False), (rect(4, 11, 16, 2), False), (rect(4, 17, 16, 2), False)]),
    ("star", [(star(12, 12.5, 9.5, 4), False)]),
    ("collapse", [(bar(5, 15.5, 12.7, 7.8), False), (bar(11.3, 7.8, 19, 15.5), False)]),
    ("expand", [(bar(5, 8.5, 12.7, 16.2), False), (bar(11.3, 16.2, 19, 8.5), False)]),
]

# Icons whose code point is fixed elsewhere; the others follow FIRST_CODE in order.
FIXED_CODES = {"collapse": 0xE690, "expand": 0xE693}


def codes_of_icons():
    codes, following = [], FIRST_CODE
    for name, _ in ICONS:
        if name in FIXED_CODES:
            codes.append(FIXED_CODES[name])
        else:
            codes.append(following)
            following += 1
    assert codes == sorted(codes), "code points must rise in the order of ICONS"
    return codes


def signed_area(points):
    return sum(x1 * y2 - x2 * y1 for (x1, y1), (x2, y2) in zip(points, points[1:] + points[:1])) / 2


def oriented(points, hole):
    """Outer contours one way, holes the other, in the y-down grid; so the
    non-zero rule cuts the holes in SVG and in the font alike."""
    positive = signed_area(points) > 0
    return points if positive != hole else list(reversed(points))


# ---- SVG ----

def svg_text(contours):
    paths = []
    for points, hole in contours:
        pts = oriented(points, hole)
        d = "M" + " L".join("%.2f %.2f" % p for p in pts) + " Z"
        paths.append(d)
    # Grouped, so recolouring must reach nested elements.
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
            '  <g id="icon">\n    <path fill="#000000" d="%s"/>\n  </g>\n</svg>\n'
            % (GRID, GRID, GRID, GRID, " ".join(paths)))


# ---- TrueType ----

def font_points(points):
    scale = UPEM / GRID
    return [(round(x * scale), round(ASCENT - y * scale)) for x, y in points]


def glyph_data(contours):
    all_contours = [font_points(oriented(p, hole)) for p, hole in contours]
    xs = [x for c in all_contours for x, _ in c]
    ys = [y for c in all_contours for _, y in c]
    bbox = (min(xs), min(ys), max(xs), max(ys))
    data = struct.pack(">hhhhh", len(all_contours), *bbox)
    end = -1
    for c in all_contours:
        end += len(c)
        data += struct.pack(">H", end)
    data += struct.pack(">H", 0)  # no instructions
    points = [p for c in all_contours for p in c]
    data += bytes([0x01] * len(points))  # on-curve, long coordinates
    px = py = 0
    xd = yd = b""
    for x, y in points:
        xd += struct.pack(">h", x - px)
        yd += struct.pack(">h", y - py)
        px, py = x, y
    data += xd + yd
    while len(data) % 4:
        data += b"\0"
    return data, bbox, len(points), len(all_contours)


def name_table(records):
    header = struct.pack(">HHH", 0, len(records), 6 + 12 * len(records))
    entries = b""
    strings = b""
    for name_id, text in records:
        encoded = text.encode("utf-16-be")
        entries += struct.pack(">HHHHHH", 3, 1, 0x409, name_id, len(encoded), len(strings))
        strings += encoded
    return header + entries + strings


def cmap_table(codes):
    segments = [(c, c, (gid - c) & 0xFFFF) for gid, c in enumerate(codes, start=1)] + [(0xFFFF, 0xFFFF, 1)]
    n = len(segments)
    search = 2 ** int(math.log2(n))
    sub = struct.pack(">HHHHHHH", 4, 0, 0, 2 * n, 2 * search, int(math.log2(search)), 2 * n - 2 * search)
    sub += b"".join(struct.pack(">H", e) for _, e, _ in segments) + struct.pack(">H", 0)
    sub += b"".join(struct.pack(">H", s) for s, _, _ in segments)
    sub += b"".join(struct.pack(">H", d) for _, _, d in segments)
    sub += b"".join(struct.pack(">H", 0) for _ in segments)
    sub = sub[:2] + struct.pack(">H", len(sub)) + sub[4:]
    return struct.pack(">HHHHL", 0, 1, 3, 1, 12) + sub


def checksum(data):
    data += b"\0" * (-len(data) % 4)
    return sum(struct.unpack(">%dL" % (len(data) // 4), data)) & 0xFFFFFFFF


def build_font():
    glyphs = [(b"", (0, 0, 0, 0), 0, 0)] + [glyph_data(c) for _, c in ICONS]
    codes = codes_of_icons()
    glyf = b"".join(g[0] for g in glyphs)
    offsets = [0]
    for g in glyphs:
        offsets.append(offsets[-1] + len(g[0]))
    loca = b"".join(struct.pack(">L", o) for o in offsets)
    boxes = [g[1] for g in glyphs[1:]]
    bbox = (min(b[0] for b in boxes), min(b[1] for b in boxes), max(b[2] for b in boxes), max(b[3] for b in boxes))
    hmtx = b"".join(struct.pack(">Hh", UPEM, g[1][0]) for g in glyphs)
    num = len(glyphs)
    head = struct.pack(">LLLLHHqqhhhhHHhhh", 0x00010000, 0x00010000, 0, 0x5F0F3CF5, 0x000B, UPEM, 0, 0,
                       *bbox, 0, 8, 2, 1, 0)
    hhea = struct.pack(">LhhhHhhhhhhhhhhhH", 0x00010000, ASCENT, -DESCENT, 0, UPEM, bbox[0],
                       min(UPEM - b[2] for b in boxes), bbox[2], 1, 0, 0, 0, 0, 0, 0, 0, num)
    maxp = struct.pack(">LHHHHHHHHHHHHHH", 0x00010000, num, max(g[2] for g in glyphs), max(g[3] for g in glyphs),
                       0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0)
    os2 = struct.pack(">HhHHHhhhhhhhhhhh", 4, UPEM, 400, 5, 0, 650, 700, 0, 140, 650, 700, 0, 480, 50, 250, 0)
    os2 += bytes(10) + struct.pack(">LLLL", 0, 0, 0, 0) + b"WLFT"
    os2 += struct.pack(">HHHhhhHHLLhhHHH", 0x0040, codes[0], codes[-1], ASCENT, -DESCENT, 0, ASCENT, DESCENT,
                       1, 0, 0, 0, 0, 32, 0)
    post = struct.pack(">LLhhLLLLL", 0x00030000, 0, -100, 50, 0, 0, 0, 0, 0)
    name = name_table([(1, FAMILY), (2, "Regular"), (3, FAMILY + " Regular 1.0"), (4, FAMILY),
                       (5, "Version 1.0"), (6, "WareloftIcons-Regular")])
    tables = {b"OS/2": os2, b"cmap": cmap_table(codes), b"glyf": glyf, b"head": head, b"hhea": hhea,
              b"hmtx": hmtx, b"loca": loca, b"maxp": maxp, b"name": name, b"post": post}
    tags = sorted(tables)
    search = 2 ** int(math.log2(len(tags)))
    out = struct.pack(">LHHHH", 0x00010000, len(tags), search * 16, int(math.log2(search)), len(tags) * 16 - search * 16)
    offset = 12 + 16 * len(tags)
    directory = b""
    body = b""
    for tag in tags:
        data = tables[tag]
        directory += struct.pack(">4sLLL", tag, checksum(data), offset + len(body), len(data))
        body += data + b"\0" * (-len(data) % 4)
    font = bytearray(out + directory + body)
    head_offset = offset + body.index(head)
    adjustment = (0xB1B0AFBA - checksum(bytes(font))) & 0xFFFFFFFF
    struct.pack_into(">L", font, head_offset + 8, adjustment)
    return bytes(font)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for name, contours in ICONS:
        with open(os.path.join(here, "icons", name + ".svg"), "w") as f:
            f.write(svg_text(contours))
    with open(os.path.join(here, "fonts", "iconfont.ttf"), "wb") as f:
        f.write(build_font())
    for (name, _), code in zip(ICONS, codes_of_icons()):
        print("%s U+%04X" % (name, code))
    return 0


if __name__ == "__main__":
    sys.exit(main())
