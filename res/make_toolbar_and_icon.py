#!/usr/bin/env python3
"""Draws the main tool bar's button strip (res/toolbar128.bmp) and the program's icon
(res/icon128.png at 32 by 32 and res/icon128-16.png at 16 by 16).

The strip holds one 18 by 15 picture per button of res/toolbar128.json, in its order (separators
take no picture); light grey (192, 192, 192) is the transparent colour. Run from anywhere:
python3 res/make_toolbar_and_icon.py. The output is deterministic.
"""
import json
import os
import struct
import zlib

from make_button_bitmaps import (BLACK, BLUE, BROWN, DARK_GREEN, GREEN, GREY, LIGHT_BLUE, RED,
                                 SKY, WHITE, YELLOW, Canvas)

HERE = os.path.dirname(os.path.abspath(__file__))
W, H = 18, 15
KEY = (192, 192, 192)  # the transparent colour of the strip
DARK_YELLOW = (170, 130, 20)
PAPER = (250, 250, 250)
DARK_GREY = (64, 64, 64)
NAVY = (20, 40, 120)


def button():
    return Canvas(KEY, W, H)


def page(c, x0, y0, x1, y1):
    c.rect(x0, y0, x1, y1, PAPER)
    c.frame(x0, y0, x1, y1, DARK_GREY)
    c.line(x1 - 3, y0, x1, y0 + 3, DARK_GREY)
    c.rect(x1 - 2, y0, x1, y0 + 1, KEY)
    c.dot(x1, y0 + 2, KEY)


def folder(c):
    c.polygon([(1, 4), (6, 4), (7, 5), (15, 5), (15, 13), (1, 13)], DARK_YELLOW)
    c.polygon([(3, 7), (17, 7), (15, 13), (1, 13)], YELLOW)
    c.line(3, 7, 17, 7, DARK_YELLOW)
    c.line(1, 13, 15, 13, DARK_YELLOW)


def new_file():
    c = button()
    page(c, 4, 1, 13, 13)
    return c


def open_mpr():
    c = button()
    folder(c)
    c.polygon([(5, 12), (9, 8), (12, 10), (14, 12)], GREEN)
    return c


def open_mob():
    c = button()
    folder(c)
    c.disc(9, 9, 2, RED)
    c.rect(8, 11, 10, 12, RED)
    return c


def save():
    c = button()
    c.rect(2, 1, 15, 13, NAVY)
    c.rect(4, 1, 13, 6, WHITE)
    c.rect(5, 9, 12, 13, GREY)
    c.rect(10, 10, 11, 12, NAVY)
    return c


def cut():
    c = button()
    c.line(5, 1, 10, 9, DARK_GREY)
    c.line(12, 1, 7, 9, DARK_GREY)
    c.ring(5, 11, 3, NAVY)
    c.ring(12, 11, 3, NAVY)
    return c


def copy():
    c = button()
    page(c, 1, 1, 9, 10)
    page(c, 7, 4, 16, 14)
    return c


def paste():
    c = button()
    c.rect(1, 2, 11, 14, BROWN)
    c.rect(4, 1, 8, 3, GREY)
    page(c, 7, 5, 16, 14)
    return c


def print_picture():
    c = button()
    page(c, 5, 0, 12, 6)
    c.rect(1, 6, 16, 11, GREY)
    c.frame(1, 6, 16, 11, DARK_GREY)
    c.rect(4, 10, 13, 14, PAPER)
    c.frame(4, 10, 13, 14, DARK_GREY)
    c.dot(14, 8, GREEN)
    return c


QUESTION = ["0110", "1001", "0001", "0010", "0100", "0000", "0100"]


def question(c, x0, y0, colour, scale=1):
    for r, row in enumerate(QUESTION):
        for k, bit in enumerate(row):
            if bit == "1":
                c.rect(x0 + k * scale, y0 + r * scale, x0 + k * scale + scale - 1,
                       y0 + r * scale + scale - 1, colour)


BIG_QUESTION = [".###.", "#...#", "....#", "...#.", "..#..", "..#..", ".....", "..#.."]


def about():
    c = button()
    c.disc(8.5, 7, 6.9, BLUE)
    for r, row in enumerate(BIG_QUESTION):
        for k, bit in enumerate(row):
            if bit == "#":
                c.dot(6 + k, 3 + r, WHITE)
    return c


def mesh():
    c = button()
    # A grid on the ground seen at a slant: rows narrow toward the top.
    rows = [2, 5, 9, 14]
    for y in rows:
        inset = (14 - y) // 2
        c.line(1 + inset, y, 16 - inset, y, DARK_GREEN)
    for k in range(5):
        top = 7 + (k - 2) * 2
        bottom = 1 + k * 15 // 4
        c.line(bottom, 14, top + 1, 2, DARK_GREEN)
    return c


def script_edit():
    c = button()
    page(c, 1, 1, 11, 14)
    for y in (4, 6, 8, 10):
        c.line(3, y, 8, y, BLUE)
    c.line(16, 2, 9, 11, BROWN)
    c.line(15, 2, 8, 11, YELLOW)
    c.dot(8, 12, BLACK)
    return c


def diplomacy():
    c = button()
    c.line(3, 1, 3, 14, DARK_GREY)
    c.rect(4, 1, 8, 5, RED)
    c.line(14, 1, 14, 14, DARK_GREY)
    c.rect(9, 1, 13, 5, BLUE)
    # An arrow both ways between the two sides.
    c.line(5, 10, 12, 10, DARK_GREEN)
    c.line(5, 10, 7, 8, DARK_GREEN)
    c.line(5, 10, 7, 12, DARK_GREEN)
    c.line(12, 10, 10, 8, DARK_GREEN)
    c.line(12, 10, 10, 12, DARK_GREEN)
    return c


def mass_changes():
    c = button()
    for k, (x, y) in enumerate([(3, 3), (8, 1), (13, 3)]):
        c.disc(x, y + 1, 1.6, RED if k != 1 else BLUE)
        c.rect(x - 1, y + 3, x + 1, y + 6, RED if k != 1 else BLUE)
    c.rect(2, 11, 15, 12, GREEN)
    c.polygon([(13, 9), (17, 11.5), (13, 14)], GREEN)
    return c


def help_picture():
    c = button()
    c.polygon([(1, 1), (1, 12), (4, 9), (7, 14), (9, 13), (6, 8), (10, 8)], BLACK)
    c.polygon([(2, 3), (2, 10), (4, 8), (7, 13), (8, 12.5), (5, 7.5), (8, 7.5)], WHITE)
    question(c, 11, 3, BLUE)
    question(c, 12, 3, BLUE)
    return c


PICTURES = {
    32777: new_file,
    32780: open_mpr,
    32771: open_mob,
    32775: save,
    57635: cut,
    57634: copy,
    57637: paste,
    57607: print_picture,
    57664: about,
    32772: mesh,
    32788: script_edit,
    32815: diplomacy,
    32796: mass_changes,
    32797: help_picture,
}


def strip():
    with open(os.path.join(HERE, "toolbar128.json")) as f:
        buttons = [b for b in json.load(f)["buttons"] if b != 0]
    c = Canvas(KEY, W * len(buttons), H)
    for i, command in enumerate(buttons):
        c.paste(PICTURES[command](), i * W, 0)
    return c


def icon(size):
    """A landscape in a rounded frame: sky, a green hill, water at its foot."""
    s = size / 32.0
    c = Canvas(None, size, size)
    c.rect(0, 0, size - 1, size - 1, None)
    r = 5 * s
    for y in range(size):
        for x in range(size):
            dx = max(r - x - 0.5, 0, x + 0.5 - (size - r))
            dy = max(r - y - 0.5, 0, y + 0.5 - (size - r))
            if dx * dx + dy * dy <= r * r:
                c.dot(x, y, SKY)
    inside = [(x, y) for y in range(size) for x in range(size) if c.px[y][x] is not None]
    for x, y in inside:
        if y < 19 * s:
            c.dot(x, y, SKY)
    sun = (24 * s, 8 * s, 3.5 * s)
    for x, y in inside:
        if (x - sun[0]) ** 2 + (y - sun[1]) ** 2 <= sun[2] ** 2:
            c.dot(x, y, YELLOW)
    hill = [(0, 24 * s), (9 * s, 9 * s), (15 * s, 15 * s), (20 * s, 12 * s), (32 * s, 24 * s),
            (32 * s, 32 * s), (0, 32 * s)]
    shape = Canvas(None, size, size)
    shape.polygon(hill, GREEN)
    for x, y in inside:
        if shape.px[y][x] is not None:
            c.dot(x, y, GREEN if y < 21 * s or x > 16 * s else DARK_GREEN)
    for x, y in inside:
        if y >= 23 * s:
            c.dot(x, y, BLUE if (x + 2 * y) % 7 else LIGHT_BLUE)
    # The frame.
    for x, y in inside:
        edge = any(not (0 <= x + dx < size and 0 <= y + dy < size)
                   or c.px[y + dy][x + dx] is None
                   for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
        if edge:
            c.dot(x, y, NAVY)
    return c


def png(canvas):
    raw = bytearray()
    for row in canvas.px:
        raw.append(0)
        for p in row:
            raw += bytes((0, 0, 0, 0)) if p is None else bytes((p[0], p[1], p[2], 255))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", canvas.width, canvas.height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def main():
    with open(os.path.join(HERE, "toolbar128.bmp"), "wb") as out:
        out.write(strip().bmp())
    for size, name in ((32, "icon128.png"), (16, "icon128-16.png")):
        with open(os.path.join(HERE, name), "wb") as out:
            out.write(png(icon(size)))


if __name__ == "__main__":
    main()
