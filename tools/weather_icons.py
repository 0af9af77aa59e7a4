#!/usr/bin/env python3
"""Draws the app's fifteen weather pictures (30 x 30 points, at scales 1 and 2)
into resources/weather/, from simple shapes, so the bundle needs no artwork
from elsewhere. Run it again after changing a shape; the output is stable."""

import math
import os
import struct
import sys
import zlib

SUN = (245, 166, 35)
CLOUD = (150, 160, 172)
DARK = (96, 106, 120)
RAIN = (50, 120, 210)
SNOW = (120, 170, 230)
BOLT = (250, 200, 30)
MOON = (120, 130, 190)
RED = (210, 60, 50)
ICE = (140, 200, 230)


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r, w):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) <= w / 2


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def segment(x0, y0, x1, y1, w):
    def inside(x, y):
        dx, dy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
        return math.hypot(x - (x0 + t * dx), y - (y0 + t * dy)) <= w / 2
    return inside


def polygon(points):
    def inside(x, y):
        result = False
        j = len(points) - 1
        for i, (xi, yi) in enumerate(points):
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                result = not result
            j = i
        return result
    return inside


def minus(a, b):
    return lambda x, y: a(x, y) and not b(x, y)


def sun(cx, cy, r, rays=True):
    shapes = [(circle(cx, cy, r), SUN)]
    if rays:
        for k in range(8):
            a = k * math.pi / 4
            shapes.append((segment(cx + math.cos(a) * (r + 2), cy + math.sin(a) * (r + 2),
                                   cx + math.cos(a) * (r + 5), cy + math.sin(a) * (r + 5), 1.6), SUN))
    return shapes


def cloud(dx=0, dy=0, colour=CLOUD):
    parts = [circle(11 + dx, 17 + dy, 5), circle(17 + dx, 13 + dy, 7), circle(23 + dx, 18 + dy, 4.5),
             rect(11 + dx, 17 + dy, 23 + dx, 22.5 + dy)]
    return [(lambda x, y, parts=parts: any(p(x, y) for p in parts), colour)]


def drops(colour=RAIN, snow=False, xs=(10, 16, 22)):
    shapes = []
    for i, x in enumerate(xs):
        if snow:
            shapes.append((circle(x, 26, 1.5), SNOW))
        else:
            shapes.append((segment(x + 1, 24, x - 1, 28.5, 1.6), colour))
    return shapes


def thermometer(colour):
    return [(ring(15, 23, 4, 1.4), DARK), (segment(15, 5, 15, 19, 5.4), DARK),
            (segment(15, 5, 15, 19, 2.6), (255, 255, 255)), (circle(15, 23, 3.2), colour),
            (segment(15, 12 if colour == RED else 17, 15, 20, 2.6), colour)]


ICONS = {
    "Cloudy": cloud(),
    "Cold": thermometer(SNOW),
    "Fog": [(rect(5, y, 25, y + 2), CLOUD) for y in (9, 14, 19, 24)],
    "Hot": thermometer(RED),
    "Ice": [(polygon([(15, 4), (24, 15), (15, 26), (6, 15)]), ICE),
            (minus(polygon([(15, 9), (20, 15), (15, 21), (10, 15)]), lambda x, y: False), (225, 242, 250))],
    "MostlyCloudy": sun(10, 10, 5, rays=False) + cloud(1, 1),
    "PartlyCloudy": sun(10, 10, 5) + cloud(2, 3),
    "Rain": cloud(0, -4, DARK) + drops(),
    "ThunderStorms": cloud(0, -5, DARK) + [(polygon([(16, 16), (11, 23), (15, 23), (13, 29), (20, 21),
                                                     (16, 21), (18, 16)]), BOLT)],
    "Snow": cloud(0, -4) + drops(snow=True),
    "RainAndSnow": cloud(0, -4) + drops(xs=(10, 22)) + drops(snow=True, xs=(16,)),
    "Windy": [(segment(4, y, 22 - i * 3, y, 1.8), DARK) for i, y in enumerate((10, 15, 20))]
             + [(ring(22, 7.5, 2.5, 1.6), DARK), (ring(19, 22.5, 2.5, 1.6), DARK)],
    "Sunny": sun(15, 15, 6),
    "PartlySunny": sun(11, 11, 5) + cloud(3, 5),
    "ClearNight": [(minus(circle(15, 15, 8), circle(19, 11, 7)), MOON)],
}


def render(shapes, scale, samples=4):
    size = 30 * scale
    rows = []
    n = samples * samples
    for py in range(size):
        row = bytearray([0])
        for px in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(samples):
                for sx in range(samples):
                    x = (px + (sx + 0.5) / samples) / scale
                    y = (py + (sy + 0.5) / samples) / scale
                    for inside, colour in reversed(shapes):
                        if inside(x, y):
                            acc[0] += colour[0]
                            acc[1] += colour[1]
                            acc[2] += colour[2]
                            acc[3] += 255
                            break
            covered = acc[3] // 255
            if covered:
                row += bytes([acc[0] // covered, acc[1] // covered, acc[2] // covered, acc[3] // n])
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return size, b"".join(rows)


def png(size, raw):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources", "weather")
    os.makedirs(folder, exist_ok=True)
    for name, shapes in ICONS.items():
        for scale, suffix in ((1, ""), (2, "@2x")):
            size, raw = render(shapes, scale)
            with open(os.path.join(folder, name + suffix + ".png"), "wb") as f:
                f.write(png(size, raw))


if __name__ == "__main__":
    main()
