#!/usr/bin/env python3
"""Draws the game's desktop icon in the levels' style: the splash logo's four pieces, one per puzzle kind, on a
sky-blue tile raised like a candy button (ink outline, darker bottom edge, one drop shadow). The shapes are the
art scripts' own (scripts/pullthepin_art.py); this writes them as the scalable SVG and, through rsvg-convert
(Debian package librsvg2-bin), the 48, 128 and 256 px pictures. Run from anywhere; it rewrites
packaging/icons/."""
import math
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "scripts"))
from pullthepin_art import INK, C, RR, shape, inked  # noqa: E402

ICONS = os.path.join(HERE, "icons")
NAME = "com.quorbel.puzzlequartet"
SIZES = (48, 128, 256)
VIEW = 256  # the SVG's canvas; the icon spans one world unit across it

SKY, SKY_D = "#7EC8E3", "#5AAFD0"
PINK, GREEN, BLUE, GOLD = "#FF6FA3", "#43B649", "#3D8BFD", "#FFC93C"
OUTLINE = 0.028  # the ink line, about 7 px at 256


def icon():
    """The icon's shapes, back to front, in world units centred on the origin (y up)."""
    tile = 0.8
    out = [RR((0, -0.045), tile + 0.05, tile + 0.03, INK + "38", corner=0.22)]     # drop shadow, ink at 22 %
    out += inked([RR((0, 0.01), tile, tile, SKY_D, corner=0.2)], OUTLINE)          # tile with its bottom edge
    out += [RR((0, 0.035), tile, tile - 0.05, SKY, corner=0.2),
            RR((0, 0.35), tile - 0.26, 0.05, "#FFFFFF55", corner=0.025)]             # face and a soft shine
    d = 0.175  # the pieces' distance from the middle
    pieces = [C((-d, d + 0.03), 0.25, PINK), RR((d, d + 0.03), 0.23, 0.23, GREEN, corner=0.05),
              shape("DIAMOND", (-d, -d + 0.035), (0.28, 0.28), BLUE),
              shape("STAR", (d, -d + 0.03), (0.31, 0.31), GOLD, sides=5, innerRatio=0.5)]
    for p in pieces:
        out += inked([p], OUTLINE * 0.85)
    return out


# ---------------------------------------------------------------- shapes to SVG

def px(v):
    return "%g" % round(v * VIEW, 3)


def colour(c):
    """SVG fill attributes of "#RRGGBB" or "#RRGGBBAA"."""
    if len(c) == 9:
        return 'fill="%s" fill-opacity="%g"' % (c[:7], round(int(c[7:], 16) / 255, 3))
    return 'fill="%s"' % c


def points(pts):
    return " ".join("%s,%s" % (px(x), px(-y)) for x, y in pts)


def element(s):
    """One shape as an SVG element, drawn as the game's rasterizer builds it (src/platform/render/path.cpp)."""
    kind = s["shape"]
    w, h = s["size"]
    hw, hh = w / 2, h / 2
    if kind == "CIRCLE":
        body = '<ellipse rx="%s" ry="%s"' % (px(hw), px(hh))
    elif kind in ("ROUNDED_RECT", "CAPSULE", "RECT"):
        r = min(hw, hh) if kind == "CAPSULE" else min(s.get("cornerRadius", 0.15), hw, hh) if kind != "RECT" else 0
        body = '<rect x="%s" y="%s" width="%s" height="%s" rx="%s"' % (px(-hw), px(-hh), px(w), px(h), px(r))
    elif kind == "DIAMOND":
        body = '<polygon points="%s"' % points([(0, -hh), (hw, 0), (0, hh), (-hw, 0)])
    elif kind == "TRIANGLE":
        body = '<polygon points="%s"' % points([(-hw, -hh), (hw, -hh), (0, hh)])
    elif kind in ("STAR", "POLYGON"):
        n = max(3, min(64, s.get("sides", 5)))
        count = 2 * n if kind == "STAR" else n
        k = s.get("innerRatio", 0.45)
        pts = []
        for i in range(count):
            t = math.pi / 2 + 2 * math.pi * i / count
            rr = k if kind == "STAR" and i % 2 == 1 else 1.0
            pts.append((hw * rr * math.cos(t), hh * rr * math.sin(t)))
        body = '<polygon points="%s"' % points(pts)
    else:
        raise ValueError("no SVG form for shape " + kind)
    x, y = s["offset"]
    move = "translate(%s %s)" % (px(x + 0.5), px(0.5 - y))
    if s.get("rotation"):
        move += " rotate(%g)" % -s["rotation"]  # the game turns counter-clockwise with y up
    return '  %s transform="%s" %s/>' % (body, move, colour(s["color"]))


def svg(shapes):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">' % ((VIEW,) * 4),
             "  <title>Puzzle Quartet</title>"]
    lines += [element(s) for s in shapes]
    lines.append("</svg>")
    return "\n".join(lines) + "\n"


def main():
    os.makedirs(ICONS, exist_ok=True)
    vector = os.path.join(ICONS, NAME + ".svg")
    with open(vector, "w") as f:
        f.write(svg(icon()))
    if not shutil.which("rsvg-convert"):
        sys.exit("icon_art.py: the pictures need rsvg-convert: apt-get install librsvg2-bin")
    for size in SIZES:
        out = os.path.join(ICONS, "%s-%d.png" % (NAME, size))
        subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-o", out, vector], check=True)


if __name__ == "__main__":
    main()
