#!/usr/bin/env python3
"""Draws the title bar's pictures: the running download arrow (an animated
GIF of 12 frames, the arrow falling into its tray), the still arrow (SVG), the
default avatar (PNG) and the child-account icons (SVG). The results are
committed, so the build needs no Python."""

import os
import struct
import zlib

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "images")
SIZE = 38


def arrow_pixels(offset):
    """1 where the arrow or its tray is drawn, 0 elsewhere."""
    px = [[0] * SIZE for _ in range(SIZE)]

    def dot(x, y):
        for dx in (0, 1):
            for dy in (0, 1):
                if 0 <= x + dx < SIZE and 0 <= y + dy < SIZE:
                    px[y + dy][x + dx] = 1

    for y in range(26, 31):
        dot(10, y)
        dot(26, y)
    for x in range(10, 28):
        dot(x, 29)
    top = 6 + offset
    for y in range(top, top + 14):
        dot(18, y)
    for i in range(6):
        dot(18 - i, top + 13 - i)
        dot(18 + i, top + 13 - i)
    return px


def write_gif(path, frames):
    # Two colours besides transparency; codes stay 3 bits wide because a
    # clear code follows every second pixel, so no compression is needed.
    palette = bytes([255, 255, 255, 0, 129, 255, 0, 0, 0, 0, 0, 0])
    out = bytearray(b"GIF89a" + struct.pack("<HHBBB", SIZE, SIZE, 0xF1, 0, 0) + palette)
    out += b"\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00"
    for frame in frames:
        out += b"\x21\xf9\x04\x09" + struct.pack("<H", 8) + b"\x00\x00"
        out += b"\x2c" + struct.pack("<HHHHB", 0, 0, SIZE, SIZE, 0) + b"\x02"
        codes = []
        flat = [v for row in frame for v in row]
        for i in range(0, len(flat), 2):
            codes.append(4)
            codes.extend(flat[i:i + 2])
        codes.append(5)
        bits, nbits, data = 0, 0, bytearray()
        for code in codes:
            bits |= code << nbits
            nbits += 3
            while nbits >= 8:
                data.append(bits & 0xFF)
                bits >>= 8
                nbits -= 8
        if nbits:
            data.append(bits & 0xFF)
        for i in range(0, len(data), 255):
            block = data[i:i + 255]
            out += bytes([len(block)]) + block
        out += b"\x00"
    out += b"\x3b"
    with open(path, "wb") as f:
        f.write(out)


def write_png(path, width, height, rgba):
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        raw.extend(rgba[y * width * 4:(y + 1) * width * 4])

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def avatar(path):
    n = 60
    rgba = bytearray()
    for y in range(n):
        for x in range(n):
            head = (x - 30) ** 2 + (y - 23) ** 2 <= 11 ** 2
            body = ((x - 30) / 20.0) ** 2 + ((y - 60) / 22.0) ** 2 <= 1
            rgba += bytes((138, 166, 200, 255) if head or body else (214, 228, 245, 255))
    write_png(path, n, n, rgba)


SVG_ARROW = """<svg xmlns="http://www.w3.org/2000/svg" width="38" height="38" viewBox="0 0 38 38">
  <path d="M11 27 v3 h16 v-3" fill="none" stroke="#4d4d4d" stroke-width="2" stroke-linecap="round"/>
  <path d="M19 8 v12 M14 15 l5 5 l5 -5" fill="none" stroke="#4d4d4d" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"/>
</svg>
"""

ICONS = {
    "app_update": '<path d="M12 4 v10 M7 10 l5 5 l5 -5 M5 19 h14" fill="none" stroke="#2ca7f8" stroke-width="2"/>',
    "app_manager": '<path d="M4 4 h7 v7 h-7 z M13 4 h7 v7 h-7 z M4 13 h7 v7 h-7 z M13 13 h7 v7 h-7 z" fill="#2ca7f8"/>',
}

if __name__ == "__main__":
    os.makedirs(os.path.join(HERE, "EducationCenter"), exist_ok=True)
    write_gif(os.path.join(HERE, "running_arrow.gif"), [arrow_pixels((i % 12) - 4) for i in range(12)])
    with open(os.path.join(HERE, "stop_arrow.svg"), "w") as f:
        f.write(SVG_ARROW)
    avatar(os.path.join(HERE, "defaultUserAvatar.png"))
    for name, body in ICONS.items():
        with open(os.path.join(HERE, "EducationCenter", name + ".svg"), "w") as f:
            f.write('<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">%s</svg>\n' % body)
