#!/usr/bin/env python3
"""Draws the status widgets' bitmap pictures: the 32 frames of the floating
back-to-top button (images/EducationCenter/topicons/image_<n>.png, 80 x 140
at twice that resolution) and the picture of the load-failure view
(images/defaultPagePic/noNet@3x.png, 300 x 190 at three times) and the two
of the self-update dialogs (checkIcon@2x.png, 200 x 127, and
needNewVersion@2x.png, 200 x 130, at twice that), and the background of the
customer-service window's QR picture (feedback_qr_back.png of the feedback
form's resources, 370 x 128 at twice that). Shapes are
signed distance fields, so each pixel is coloured once and edges come out
smooth. Run it again after changing a drawing; the pictures are committed so
that the build needs no Python."""

import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ACCENT = (0, 129, 255)


def write_png(path, width, height, pixels):
    """pixels: a bytearray of width * height RGBA values."""
    raw = bytearray()
    stride = width * 4
    for y in range(height):
        raw.append(0)
        raw.extend(pixels[y * stride:(y + 1) * stride])

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
                  + chunk(b"IEND", b""))


def circle(px, py, cx, cy, r):
    return math.hypot(px - cx, py - cy) - r


def capsule(px, py, ax, ay, bx, by, r):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy) - r


def arc(px, py, cx, cy, r, start, end, width):
    """A stroke of half-width `width` along a circle between two angles
    (degrees, counter-clockwise from the right, y pointing down), with round
    ends."""
    angle = math.degrees(math.atan2(cy - py, px - cx))
    if start <= angle <= end:
        return abs(math.hypot(px - cx, py - cy) - r) - width
    ends = [(cx + r * math.cos(math.radians(a)), cy - r * math.sin(math.radians(a))) for a in (start, end)]
    return min(math.hypot(px - ex, py - ey) for ex, ey in ends) - width


def rounded_box(px, py, cx, cy, hw, hh, r):
    qx, qy = abs(px - cx) - hw + r, abs(py - cy) - hh + r
    return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r


def cover(distance, scale):
    """Coverage of a pixel by a shape, from the distance in drawing units."""
    return max(0.0, min(1.0, 0.5 - distance * scale))


def blend(pixel, colour, alpha):
    """Lays `colour` at `alpha` over a premultiplied-free RGBA pixel list."""
    if alpha <= 0.0:
        return
    r, g, b, a = pixel
    out_a = alpha + a * (1 - alpha)
    if out_a <= 0:
        return
    for i in range(3):
        pixel[i] = (colour[i] * alpha + pixel[i] * a * (1 - alpha)) / out_a
    pixel[3] = out_a


def render(width, height, scale, layers):
    """layers: callables (x, y) -> list of (colour, alpha); x and y in drawing
    units, `scale` pixels a unit."""
    pixels = bytearray(width * height * 4)
    for j in range(height):
        y = (j + 0.5) / scale
        for i in range(width):
            x = (i + 0.5) / scale
            pixel = [0.0, 0.0, 0.0, 0.0]
            for layer in layers:
                for colour, alpha in layer(x, y):
                    blend(pixel, colour, alpha)
            k = (j * width + i) * 4
            pixels[k] = int(round(pixel[0]))
            pixels[k + 1] = int(round(pixel[1]))
            pixels[k + 2] = int(round(pixel[2]))
            pixels[k + 3] = int(round(pixel[3] * 255))
    return pixels


# ---- back-to-top frames: an accent disc with an arrow that lifts off while
# a trail of three dots rises above it ----

FRAMES = 32
TOP_W, TOP_H, TOP_SCALE = 80, 140, 2
DISC_X, DISC_Y, DISC_R = 40.0, 104.0, 26.0


def top_frame(index):
    phase = index / FRAMES
    lift = 0.0 if index == 0 else 4.0 * math.sin(2 * math.pi * phase)

    def shadow(x, y):
        d = circle(x, y, DISC_X, DISC_Y + 2, DISC_R + 1)
        return [((0, 40, 100), 0.22 * max(0.0, min(1.0, 0.5 - d / 4.0)))]

    def disc(x, y):
        return [(ACCENT, cover(circle(x, y, DISC_X, DISC_Y, DISC_R), TOP_SCALE))]

    def arrow(x, y):
        top = DISC_Y - 11 - lift
        d = min(capsule(x, y, DISC_X, top, DISC_X, DISC_Y + 11 - lift, 2.4),
                capsule(x, y, DISC_X, top, DISC_X - 9, top + 9, 2.4),
                capsule(x, y, DISC_X, top, DISC_X + 9, top + 9, 2.4))
        return [((255, 255, 255), cover(d, TOP_SCALE))]

    def trail(x, y):
        if index == 0:
            return []
        out = []
        for n in range(3):
            t = (phase + n / 3.0) % 1.0
            cy = DISC_Y - DISC_R - 8 - t * 58
            r = 4.0 - 2.2 * t
            alpha = math.sin(math.pi * t) * 0.85
            out.append((ACCENT, alpha * cover(circle(x, y, DISC_X, cy, r), TOP_SCALE)))
        return out

    return render(TOP_W * TOP_SCALE, TOP_H * TOP_SCALE, TOP_SCALE, [shadow, disc, arrow, trail])


# ---- load failure: a cloud with a struck-through signal ----

NO_NET_W, NO_NET_H, NO_NET_SCALE = 300, 190, 3


def no_net():
    cloud_colour = (214, 228, 246)
    line_colour = (120, 150, 190)

    def ground(x, y):
        d = rounded_box(x, y, 150, 172, 110, 4, 4)
        return [((232, 238, 246), cover(d, NO_NET_SCALE))]

    def cloud_shape(x, y):
        return min(circle(x, y, 118, 96, 36), circle(x, y, 160, 78, 46), circle(x, y, 198, 104, 30),
                   rounded_box(x, y, 156, 118, 74, 16, 16))

    def cloud(x, y):
        return [(cloud_colour, cover(cloud_shape(x, y), NO_NET_SCALE))]

    def signal(x, y):
        cx, cy = 156.0, 128.0
        out = []
        dot = circle(x, y, cx, cy, 5)
        out.append((line_colour, cover(dot, NO_NET_SCALE)))
        for radius in (18.0, 32.0, 46.0):
            out.append((line_colour, cover(arc(x, y, cx, cy, radius, 45, 135, 3.2), NO_NET_SCALE)))
        return out

    def strike(x, y):
        halo = capsule(x, y, 128, 72, 186, 136, 7.0)
        line = capsule(x, y, 128, 72, 186, 136, 3.4)
        inside = cover(cloud_shape(x, y), NO_NET_SCALE)
        return [(cloud_colour, inside * cover(halo, NO_NET_SCALE)), ((245, 108, 108), cover(line, NO_NET_SCALE))]

    return render(NO_NET_W * NO_NET_SCALE, NO_NET_H * NO_NET_SCALE, NO_NET_SCALE, [ground, cloud, signal, strike])


# ---- self-update: a window with a check mark (checking, up to date) and a
# package with a rising arrow (a new version) ----

UPDATE_W, UPDATE_SCALE = 200, 2


def update_window(height):
    frame_colour = (214, 228, 246)
    bar_colour = (176, 200, 232)

    def ground(x, y):
        return [((232, 238, 246), cover(rounded_box(x, y, 100, height - 8, 70, 3, 3), UPDATE_SCALE))]

    def frame(x, y):
        out = [(frame_colour, cover(rounded_box(x, y, 100, height / 2 - 2, 58, 42, 8), UPDATE_SCALE))]
        out.append((bar_colour, cover(rounded_box(x, y, 100, height / 2 - 36, 58, 8, 6), UPDATE_SCALE)
                    * (1.0 if y <= height / 2 - 36 else cover(y - (height / 2 - 30), UPDATE_SCALE))))
        return out

    return ground, frame


def check_icon():
    height = 127
    ground, frame = update_window(height)

    def badge(x, y):
        cx, cy = 100.0, height / 2 + 4
        d = min(capsule(x, y, cx - 13, cy, cx - 4, cy + 9, 3.2), capsule(x, y, cx - 4, cy + 9, cx + 14, cy - 9, 3.2))
        return [(ACCENT, cover(circle(x, y, cx, cy, 24), UPDATE_SCALE)), ((255, 255, 255), cover(d, UPDATE_SCALE))]

    return render(UPDATE_W * UPDATE_SCALE, height * UPDATE_SCALE, UPDATE_SCALE, [ground, frame, badge])


def need_new_version():
    height = 130
    ground, frame = update_window(height)

    def arrow(x, y):
        cx, cy = 100.0, height / 2 + 4
        top = cy - 14
        d = min(capsule(x, y, cx, top, cx, cy + 14, 3.2), capsule(x, y, cx, top, cx - 11, top + 11, 3.2),
                capsule(x, y, cx, top, cx + 11, top + 11, 3.2))
        return [((255, 160, 40), cover(circle(x, y, cx, cy, 24), UPDATE_SCALE)), ((255, 255, 255), cover(d, UPDATE_SCALE))]

    return render(UPDATE_W * UPDATE_SCALE, height * UPDATE_SCALE, UPDATE_SCALE, [ground, frame, arrow])


# ---- the customer-service window's panel: a pale accent card with a chat
# bubble on each side of the QR picture, which the window lays over its
# middle ----

QR_BACK_W, QR_BACK_H, QR_BACK_SCALE = 370, 128, 2


def qr_back():
    def panel(x, y):
        return [((234, 243, 255), cover(rounded_box(x, y, 185, 64, 185, 64, 12), QR_BACK_SCALE))]

    def bubbles(x, y):
        out = []
        for cx, tail in ((58.0, 1.0), (312.0, -1.0)):
            body = rounded_box(x, y, cx, 58, 30, 20, 10)
            tip = capsule(x, y, cx - 14 * tail, 76, cx - 22 * tail, 88, 3)
            out.append((ACCENT, 0.85 * cover(min(body, tip), QR_BACK_SCALE)))
            for k in (-1, 0, 1):
                out.append(((255, 255, 255), cover(circle(x, y, cx + 12 * k, 58, 3.5), QR_BACK_SCALE)))
        return out

    return render(QR_BACK_W * QR_BACK_SCALE, QR_BACK_H * QR_BACK_SCALE, QR_BACK_SCALE, [panel, bubbles])


def main():
    folder = os.path.join(HERE, "images", "EducationCenter", "topicons")
    os.makedirs(folder, exist_ok=True)
    for index in range(FRAMES):
        write_png(os.path.join(folder, "image_%d.png" % index), TOP_W * TOP_SCALE, TOP_H * TOP_SCALE,
                  top_frame(index))
    folder = os.path.join(HERE, "images", "defaultPagePic")
    os.makedirs(folder, exist_ok=True)
    write_png(os.path.join(folder, "noNet@3x.png"), NO_NET_W * NO_NET_SCALE, NO_NET_H * NO_NET_SCALE, no_net())
    write_png(os.path.join(folder, "checkIcon@2x.png"), UPDATE_W * UPDATE_SCALE, 127 * UPDATE_SCALE, check_icon())
    write_png(os.path.join(folder, "needNewVersion@2x.png"), UPDATE_W * UPDATE_SCALE, 130 * UPDATE_SCALE,
              need_new_version())
    folder = os.path.join(HERE, "..", "controls", "feedback", "resources", "images")
    write_png(os.path.join(folder, "feedback_qr_back.png"), QR_BACK_W * QR_BACK_SCALE, QR_BACK_H * QR_BACK_SCALE,
              qr_back())


if __name__ == "__main__":
    main()
