#!/usr/bin/env python3
"""Draws the editing bars' button pictures (res/*.bmp) as 22 by 22 pixel, 24-bit bitmaps.

Run from anywhere: python3 res/make_button_bitmaps.py. Every picture is drawn here from simple
shapes; the output is deterministic, so running it again gives the same files.
"""
import os
import struct

SIZE = 22
HERE = os.path.dirname(os.path.abspath(__file__))

SKY = (200, 220, 240)
FACE = (212, 208, 200)
BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
GREEN = (40, 150, 50)
DARK_GREEN = (20, 90, 30)
BLUE = (40, 90, 200)
LIGHT_BLUE = (120, 170, 240)
RED = (200, 30, 30)
GREY = (110, 110, 110)
YELLOW = (240, 200, 40)
BROWN = (140, 90, 40)


class Canvas:
    def __init__(self, background, width=SIZE, height=SIZE):
        self.width, self.height = width, height
        self.px = [[background] * width for _ in range(height)]

    def dot(self, x, y, c):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.dot(x, y, c)

    def frame(self, x0, y0, x1, y1, c):
        for x in range(x0, x1 + 1):
            self.dot(x, y0, c)
            self.dot(x, y1, c)
        for y in range(y0, y1 + 1):
            self.dot(x0, y, c)
            self.dot(x1, y, c)

    def line(self, x0, y0, x1, y1, c):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.dot(x0, y0, c)
            if x0 == x1 and y0 == y1:
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def disc(self, cx, cy, r, c):
        for y in range(self.height):
            for x in range(self.width):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.dot(x, y, c)

    def ring(self, cx, cy, r, c):
        for y in range(self.height):
            for x in range(self.width):
                d = (x - cx) ** 2 + (y - cy) ** 2
                if (r - 1) ** 2 <= d <= r * r:
                    self.dot(x, y, c)

    def polygon(self, points, c):
        for y in range(self.height):
            for x in range(self.width):
                inside = False
                j = len(points) - 1
                for i, (xi, yi) in enumerate(points):
                    xj, yj = points[j]
                    if (yi > y + 0.5) != (yj > y + 0.5):
                        if x + 0.5 < (xj - xi) * (y + 0.5 - yi) / (yj - yi) + xi:
                            inside = not inside
                    j = i
                if inside:
                    self.dot(x, y, c)

    def plus(self, cx, cy, c):
        self.rect(cx - 3, cy - 1, cx + 3, cy, c)
        self.rect(cx - 1, cy - 3, cx, cy + 3, c)

    def minus(self, cx, cy, c):
        self.rect(cx - 3, cy - 1, cx + 3, cy, c)

    def paste(self, other, x0, y0):
        for y in range(other.height):
            for x in range(other.width):
                self.dot(x0 + x, y0 + y, other.px[y][x])

    def bmp(self):
        row_bytes = self.width * 3
        pad = (4 - row_bytes % 4) % 4
        data = bytearray()
        for y in range(self.height - 1, -1, -1):  # bottom row first
            for r, g, b in self.px[y]:
                data += bytes((b, g, r))
            data += b"\0" * pad
        header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
        info = struct.pack("<IiiHHIIiiII", 40, self.width, self.height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
        return header + info + bytes(data)


def waves(c, y0, colour):
    for y in (y0, y0 + 4, y0 + 8):
        for x in range(2, 20):
            c.dot(x, y + (1 if (x // 3) % 2 else 0), colour)
            c.dot(x, y + 1 + (1 if (x // 3) % 2 else 0), colour)


def camera():
    c = Canvas(FACE)
    c.rect(3, 7, 18, 17, GREY)
    c.rect(6, 5, 10, 7, GREY)
    c.disc(11, 12, 4, BLACK)
    c.disc(11, 12, 2, LIGHT_BLUE)
    return c


def sector_select():
    c = Canvas(FACE)
    for i in (3, 11):
        for j in (3, 11):
            c.frame(i, j, i + 7, j + 7, GREY)
    c.rect(12, 4, 17, 9, YELLOW)
    c.frame(11, 3, 18, 10, RED)
    return c


def land_edit():
    c = Canvas(SKY)
    c.polygon([(0, 18), (7, 6), (12, 12), (15, 9), (22, 18), (22, 22), (0, 22)], GREEN)
    c.rect(0, 18, 21, 21, DARK_GREEN)
    return c


def water_edit():
    c = Canvas(SKY)
    c.rect(0, 8, 21, 21, LIGHT_BLUE)
    waves(c, 9, BLUE)
    return c


def tile_edit():
    c = Canvas(FACE)
    for i in range(3):
        for j in range(3):
            x, y = 3 + i * 5, 5 + j * 5
            c.rect(x, y, x + 4, y + 4, GREEN if (i, j) != (1, 1) else YELLOW)
            c.frame(x, y, x + 4, y + 4, DARK_GREEN)
    c.line(11, 1, 11, 4, RED)
    c.line(9, 3, 11, 1, RED)
    c.line(13, 3, 11, 1, RED)
    return c


def cell_edit():
    c = Canvas(FACE)
    c.rect(4, 6, 17, 19, GREEN)
    c.frame(4, 6, 17, 19, DARK_GREEN)
    c.polygon([(4, 6), (17, 6), (4, 19)], YELLOW)
    c.line(4, 19, 17, 6, DARK_GREEN)
    c.line(11, 1, 11, 5, RED)
    c.line(9, 3, 11, 1, RED)
    c.line(13, 3, 11, 1, RED)
    return c


def vertex_edit():
    c = Canvas(FACE)
    c.line(2, 18, 11, 12, DARK_GREEN)
    c.line(11, 12, 20, 18, DARK_GREEN)
    c.disc(11, 12, 2, RED)
    c.line(11, 2, 11, 9, RED)
    c.line(8, 5, 11, 2, RED)
    c.line(14, 5, 11, 2, RED)
    return c


def vertex_move():
    c = Canvas(FACE)
    c.disc(11, 11, 2, RED)
    for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
        tip = (11 + 9 * dx, 11 + 9 * dy)
        c.line(11 + 3 * dx, 11 + 3 * dy, tip[0], tip[1], BLACK)
        c.line(tip[0], tip[1], tip[0] - 2 * dx + 2 * dy, tip[1] - 2 * dy + 2 * dx, BLACK)
        c.line(tip[0], tip[1], tip[0] - 2 * dx - 2 * dy, tip[1] - 2 * dy - 2 * dx, BLACK)
    return c


def texture_edit():
    c = Canvas(FACE)
    for i in range(4):
        for j in range(4):
            colour = BROWN if (i + j) % 2 else YELLOW
            c.rect(3 + i * 4, 3 + j * 4, 6 + i * 4, 6 + j * 4, colour)
    c.frame(2, 2, 19, 19, BLACK)
    return c


def add_water():
    c = Canvas(SKY)
    c.rect(0, 10, 21, 21, LIGHT_BLUE)
    waves(c, 11, BLUE)
    c.plus(16, 5, RED)
    return c


def mob():
    c = Canvas(FACE)
    c.disc(11, 5, 3, BROWN)
    c.rect(8, 9, 14, 15, RED)
    c.rect(8, 16, 9, 20, BLUE)
    c.rect(13, 16, 14, 20, BLUE)
    c.line(7, 9, 4, 14, RED)
    c.line(15, 9, 18, 14, RED)
    return c


def map_picture():
    c = Canvas(FACE)
    c.rect(2, 3, 19, 18, GREEN)
    c.polygon([(10, 3), (19, 3), (19, 12), (14, 9)], LIGHT_BLUE)
    for x in (8, 14):
        c.line(x, 3, x, 18, DARK_GREEN)
    for y in (8, 13):
        c.line(2, y, 19, y, DARK_GREEN)
    c.frame(2, 3, 19, 18, BLACK)
    return c


def object_picture():
    c = Canvas(FACE)
    c.polygon([(4, 8), (13, 8), (13, 18), (4, 18)], YELLOW)
    c.polygon([(4, 8), (9, 3), (18, 3), (13, 8)], (250, 230, 120))
    c.polygon([(13, 8), (18, 3), (18, 13), (13, 18)], BROWN)
    c.frame(4, 8, 13, 18, BLACK)
    c.line(4, 8, 9, 3, BLACK)
    c.line(9, 3, 18, 3, BLACK)
    c.line(18, 3, 18, 13, BLACK)
    c.line(18, 13, 13, 18, BLACK)
    c.line(13, 8, 18, 3, BLACK)
    return c


def flag(c, x, y):
    c.line(x, y, x, y + 14, BLACK)
    c.polygon([(x + 1, y), (x + 9, y + 3), (x + 1, y + 6)], RED)


def patrol_point():
    c = Canvas(FACE)
    flag(c, 6, 3)
    c.disc(6, 18, 2, BLUE)
    return c


def patrol_type():
    c = Canvas(FACE)
    points = [(3, 17), (8, 6), (14, 15), (19, 4)]
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        c.line(x0, y0, x1, y1, GREY)
    for x, y in points:
        c.disc(x, y, 1, RED)
    return c


def eye(c):
    c.polygon([(1, 10), (8, 5), (15, 10), (8, 15)], WHITE)
    c.disc(8, 10, 2, BLUE)
    c.line(1, 10, 8, 5, BLACK)
    c.line(8, 5, 15, 10, BLACK)
    c.line(15, 10, 8, 15, BLACK)
    c.line(8, 15, 1, 10, BLACK)


def with_sign(draw, sign):
    def picture():
        c = Canvas(FACE)
        draw(c)
        (c.plus if sign == "+" else c.minus)(17, 17, GREEN if sign == "+" else RED)
        return c
    return picture


PICTURES = {
    "camera.bmp": camera,
    "sectorselect.bmp": sector_select,
    "land_edit.bmp": land_edit,
    "water_edit.bmp": water_edit,
    "tile_edit.bmp": tile_edit,
    "cell_edit.bmp": cell_edit,
    "vertex_edit.bmp": vertex_edit,
    "vertex_move.bmp": vertex_move,
    "texture_edit.bmp": texture_edit,
    "add_water.bmp": add_water,
    "mob.bmp": mob,
    "map.bmp": map_picture,
    "Object.bmp": object_picture,
    "PatrolPoint.bmp": patrol_point,
    "patrol_type.bmp": patrol_type,
    "point_add.bmp": with_sign(lambda c: flag(c, 4, 2), "+"),
    "point_del.bmp": with_sign(lambda c: flag(c, 4, 2), "-"),
    "look_add.bmp": with_sign(eye, "+"),
    "look_del.bmp": with_sign(eye, "-"),
}


def main():
    for name, draw in PICTURES.items():
        with open(os.path.join(HERE, name), "wb") as out:
            out.write(draw().bmp())


if __name__ == "__main__":
    main()
