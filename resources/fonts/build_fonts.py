#!/usr/bin/python3
"""Builds the three embedded fonts of resources/fonts.

fn.ttf and fb.ttf are Vazirmatn Regular and Bold (npm package "vazirmatn",
SIL OFL 1.1) renamed to the family "qxfont" and given five outline icon
glyphs in the private-use area; ft.ttf is Roboto Thin copied unchanged from
Debian's fonts-roboto-unhinted (Apache 2.0).

Run from anywhere with Debian's python3-fonttools:
    /usr/bin/python3 resources/fonts/build_fonts.py [path/to/vazirmatn/package]
Without a path the script fetches the pinned package with `npm pack`.
The output is deterministic, so re-running it only changes the files when
the inputs or this script change.
"""

import math
import os
import shutil
import subprocess
import sys
import tarfile
import tempfile

from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont

HERE = os.path.dirname(os.path.abspath(__file__))
VAZIRMATN = "vazirmatn@33.0.3"
ROBOTO_THIN = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Thin.ttf"
ROBOTO_LICENSE = "/usr/share/common-licenses/Apache-2.0"
FAMILY = "qxfont"

# Icon geometry in font units (2048 per em): the box matches the digits'
# advance and height so the icons sit in a line of text like a figure.
ADVANCE = 1400
CX, CY = 700, 730
OUTER = 640  # outer edge of the rings


# ---------------------------------------------------------------- geometry

def _arc(cx, cy, r, a0, a1):
    """Points of a circular arc from angle a0 to a1 (degrees) as TrueType
    quadratic segments: a list of (x, y, on_curve), both ends on-curve."""
    n = max(1, int(math.ceil(abs(a1 - a0) / 45.0)))
    step = (a1 - a0) / n
    k = 1.0 / math.cos(math.radians(step / 2))
    pts = []
    for i in range(n + 1):
        a = math.radians(a0 + i * step)
        if i:
            m = math.radians(a0 + (i - 0.5) * step)
            pts.append((cx + r * k * math.cos(m), cy + r * k * math.sin(m), False))
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a), True))
    return pts


def _area(contour):
    s = 0.0
    for (x0, y0, _), (x1, y1, _) in zip(contour, contour[1:] + contour[:1]):
        s += x0 * y1 - x1 * y0
    return s / 2


def _orient(contour, clockwise):
    # Filled parts run clockwise and holes counter-clockwise (TrueType rule),
    # so overlapping strokes simply add up under the non-zero fill.
    if (_area(contour) < 0) != clockwise:
        contour = contour[::-1]
    return contour


def disc(cx, cy, r, hole=False):
    pts = _arc(cx, cy, r, 0, 360)[:-1]
    return [_orient(pts, not hole)]


def ring(cx, cy, rc, w):
    return disc(cx, cy, rc + w / 2) + disc(cx, cy, rc - w / 2, hole=True)


def arc_band(cx, cy, rc, w, a0, a1):
    outer = _arc(cx, cy, rc + w / 2, a0, a1)
    inner = _arc(cx, cy, rc - w / 2, a1, a0)
    caps = []
    for a in (a0, a1):  # round ends
        r = math.radians(a)
        caps += disc(cx + rc * math.cos(r), cy + rc * math.sin(r), w / 2)
    return [_orient(outer + inner, True)] + caps


def polyline(points, w):
    contours = []
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        dx, dy = x1 - x0, y1 - y0
        L = math.hypot(dx, dy)
        nx, ny = -dy / L * w / 2, dx / L * w / 2
        quad = [(x0 + nx, y0 + ny, True), (x1 + nx, y1 + ny, True),
                (x1 - nx, y1 - ny, True), (x0 - nx, y0 - ny, True)]
        contours.append(_orient(quad, True))
    for x, y in points:  # round joins and caps
        contours += disc(x, y, w / 2)
    return contours


def polygon(points, hole=False):
    return [_orient([(x, y, True) for x, y in points], not hole)]


def rect_band(x0, y0, x1, y1, w):
    return (polygon([(x0, y0), (x1, y0), (x1, y1), (x0, y1)])
            + polygon([(x0 + w, y0 + w), (x1 - w, y0 + w), (x1 - w, y1 - w), (x0 + w, y1 - w)], hole=True))


# ------------------------------------------------------------------- icons
# Order of the code points follows how the exam view uses them.

def icon_duration(w):  # U+E000: a clock
    rc = OUTER - w / 2
    return ring(CX, CY, rc, w) + polyline([(CX, CY + rc * 0.62), (CX, CY), (CX + rc * 0.45, CY - rc * 0.3)], w)


def icon_prerequisite(w):  # U+E001: a padlock
    k = OUTER / 580
    x0, x1, y0, y1 = CX - 440 * k, CX + 440 * k, CY - 600 * k, CY + 40 * k
    shackle_r = 255 * k
    top = y1 + 230 * k
    return (rect_band(x0, y0, x1, y1, w)
            + polyline([(CX - shackle_r, y1), (CX - shackle_r, top)], w)
            + polyline([(CX + shackle_r, y1), (CX + shackle_r, top)], w)
            + arc_band(CX, top, shackle_r, w, 0, 180)
            + disc(CX, (y0 + y1) / 2, w * 0.6))


def icon_minimum_mark(w):  # U+E002: a target
    rc = OUTER - w / 2
    return ring(CX, CY, rc, w) + ring(CX, CY, rc * 0.52, w * 0.85) + disc(CX, CY, w * 0.7)


def icon_retake(w):  # U+E003: a counter-clockwise circular arrow
    rc = OUTER - w / 2 - 40
    a0, a1 = -200.0, 55.0
    t = math.radians(a1)
    ex, ey = CX + rc * math.cos(t), CY + rc * math.sin(t)
    nx, ny = math.cos(t), math.sin(t)  # outward
    tx, ty = -math.sin(t), math.cos(t)  # direction of travel
    h = w * 1.45
    head = [(ex + nx * h, ey + ny * h), (ex + tx * h * 1.25, ey + ty * h * 1.25), (ex - nx * h, ey - ny * h)]
    return arc_band(CX, CY, rc, w, a0, a1) + polygon(head)


def icon_passed(w):  # U+E004: a check mark in a circle
    rc = OUTER - w / 2
    return ring(CX, CY, rc, w) + polyline([(CX - rc * 0.5, CY - rc * 0.02), (CX - rc * 0.14, CY - rc * 0.38),
                                            (CX + rc * 0.5, CY + rc * 0.34)], w)


ICONS = [icon_duration, icon_prerequisite, icon_minimum_mark, icon_retake, icon_passed]


def draw(contours):
    pen = TTGlyphPen(None)
    for c in contours:
        c = [(round(x), round(y), on) for x, y, on in c]
        start = next(i for i, p in enumerate(c) if p[2])
        c = c[start:] + c[:start]
        pen.moveTo(c[0][:2])
        offs = []
        for x, y, on in c[1:]:
            if on:
                if offs:
                    pen.qCurveTo(*offs, (x, y))
                    offs = []
                else:
                    pen.lineTo((x, y))
            else:
                offs.append((x, y))
        if offs:
            pen.qCurveTo(*offs, c[0][:2])
        pen.closePath()
    glyph = pen.glyph()
    glyph.flags[0] |= 0x40  # OVERLAP_SIMPLE: contours overlap on purpose
    return glyph


# ------------------------------------------------------------------- fonts

def rename(font, style):
    ps = f"{FAMILY}-{style}"
    version = font["head"].fontRevision
    names = {
        1: FAMILY,
        2: style,
        3: f"{version:.3f};{ps}",
        4: FAMILY if style == "Regular" else f"{FAMILY} {style}",
        6: ps,
    }
    name = font["name"]
    for rec in list(name.names):
        if rec.nameID in (16, 17, 21, 22):  # typographic names would outvote the family
            name.removeNames(nameID=rec.nameID)
    for nid, text in names.items():
        name.setName(text, nid, 3, 1, 0x409)
        if name.getName(nid, 1, 0, 0) is not None:
            name.setName(text, nid, 1, 0, 0)
    desc = ("Vazirmatn by Saber Rastikerdar, renamed to qxfont, with five icon glyphs "
            "added at U+E000 to U+E004.")
    name.setName(desc, 10, 3, 1, 0x409)


def add_icons(font, stroke):
    glyf, hmtx = font["glyf"], font["hmtx"]
    order = font.getGlyphOrder()
    for i, make in enumerate(ICONS):
        code = 0xE000 + i
        gname = f"uni{code:04X}"
        glyph = draw(make(stroke))
        glyph.recalcBounds(glyf)
        if gname not in order:
            order.append(gname)
        glyf[gname] = glyph
        hmtx[gname] = (ADVANCE, glyph.xMin)
        for table in font["cmap"].tables:
            if table.isUnicode():
                table.cmap[code] = gname
    font.setGlyphOrder(order)
    os2 = font["OS/2"]
    os2.ulUnicodeRange2 |= 1 << (60 - 32)  # Private Use Area


def build(src_dir, style, stroke, out):
    font = TTFont(os.path.join(src_dir, f"Vazirmatn-{style}.ttf"), recalcTimestamp=False)
    rename(font, style)
    add_icons(font, stroke)
    font.save(out)
    print("wrote", out, os.path.getsize(out), "bytes")


def fetch_vazirmatn(tmp):
    subprocess.run(["npm", "pack", VAZIRMATN, "--silent"], cwd=tmp, check=True, stdout=subprocess.DEVNULL)
    tgz = next(f for f in os.listdir(tmp) if f.endswith(".tgz"))
    with tarfile.open(os.path.join(tmp, tgz)) as tar:
        tar.extractall(tmp)
    return os.path.join(tmp, "package")


def main():
    with tempfile.TemporaryDirectory() as tmp:
        pkg = sys.argv[1] if len(sys.argv) > 1 else fetch_vazirmatn(tmp)
        src = os.path.join(pkg, "fonts", "ttf")
        build(src, "Regular", 120, os.path.join(HERE, "fn.ttf"))
        build(src, "Bold", 170, os.path.join(HERE, "fb.ttf"))
        shutil.copyfile(os.path.join(pkg, "OFL.txt"), os.path.join(HERE, "LICENSE-Vazirmatn-OFL.txt"))
    shutil.copyfile(ROBOTO_THIN, os.path.join(HERE, "ft.ttf"))
    with open(ROBOTO_LICENSE) as src, open(os.path.join(HERE, "LICENSE-Roboto-Apache-2.0.txt"), "w") as dst:
        dst.write("ft.ttf: Roboto Thin, Copyright 2011 Google Inc., from Debian's fonts-roboto-unhinted.\n"
                  "Licensed under the Apache License, Version 2.0, reproduced below.\n\n")
        dst.write(src.read())
    print("wrote", os.path.join(HERE, "ft.ttf"))


if __name__ == "__main__":
    main()
