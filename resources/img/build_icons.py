#!/usr/bin/python3
"""Regenerates the SVG icons of resources/img from Tabler icons (MIT).

    python3 resources/img/build_icons.py [path/to/@tabler/icons/package]

Without a path the pinned package is fetched with `npm pack`. Each icon is
the Tabler outline icon named in ICONS with its stroke recoloured for the
dark theme; "volume" and "grip" are written here (see below).
"""

import os
import re
import subprocess
import sys
import tarfile
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
TABLER = "@tabler/icons@3.57.0"

WHITE = "#FFF"      # buttons on the dark bars and panes
ACCENT = "#d3b105"  # the "on" state of toggles
DARK = "#444"       # arrows on light backgrounds (combo boxes)
RED = "#d5002b"     # error
YELLOW = "#d3b105"  # warning

# resource name -> (Tabler outline icon, stroke colour)
ICONS = {
    "play": ("player-play", WHITE),
    "pause": ("player-pause", WHITE),
    "play_on": ("player-play", ACCENT),
    "pause_on": ("player-pause", ACCENT),
    "side": ("layout-sidebar-right", WHITE),
    "side_on": ("layout-sidebar-right", ACCENT),
    "side_on_v": ("layout-bottombar", ACCENT),
    "pin": ("pin", WHITE),
    "pin_on": ("pinned", ACCENT),
    "min": ("minus", WHITE),
    "max": ("square", WHITE),
    "norm": ("squares", WHITE),
    "full": ("maximize", WHITE),
    "close": ("x", WHITE),
    "search": ("search", WHITE),
    "download": ("download", WHITE),
    "setting": ("settings", WHITE),
    "help": ("help", WHITE),
    "refresh": ("refresh", WHITE),
    "a1l": ("arrow-left", WHITE),
    "a1r": ("arrow-right", WHITE),
    "arrow": ("chevron-up", WHITE),
    "arrow_b": ("chevron-down", DARK),
    "vid": ("video", WHITE),
    "aud": ("headphones", WHITE),
    "exm": ("checklist", WHITE),
    "txt": ("file-text", WHITE),
    "dls": ("file-download", WHITE),
    "error": ("alert-circle", RED),
    "errory": ("alert-triangle", YELLOW),
    "lock": ("lock", WHITE),
}

HEAD = ('<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24" '
        'fill="none" stroke="{color}" stroke-width="2" stroke-linecap="round" stroke-linejoin="round">\n')

# The volume control rewrites the texts "opacity: 1;" (inner wave) and
# "opacity: 0;" (outer wave) to show the level, so each appears exactly once
# and nothing else in the file may contain them. Shapes from Tabler "volume".
VOLUME = (HEAD.format(color=WHITE)
          + '  <path d="M6 15h-2a1 1 0 0 1 -1 -1v-4a1 1 0 0 1 1 -1h2l3.5 -4.5a.8 .8 0 0 1 1.5 .5v14'
            'a.8 .8 0 0 1 -1.5 .5l-3.5 -4.5"/>\n'
          + '  <path style="opacity: 1;" d="M15 8a5 5 0 0 1 0 8"/>\n'
          + '  <path style="opacity: 0;" d="M17.7 5a9 9 0 0 1 0 14"/>\n'
          + '</svg>\n')

# Tabler has no corner size grip: three diagonal strokes in the lower right.
GRIP = ('<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16" '
        'fill="none" stroke="#AAA" stroke-width="1.5" stroke-linecap="round">\n'
        '  <path d="M14 4l-10 10"/>\n  <path d="M14 8.5l-5.5 5.5"/>\n  <path d="M14 13l-1 1"/>\n</svg>\n')


def convert(source, color):
    """Keeps the drawing elements of a Tabler icon under a plain header."""
    body = source[source.index(">", source.index("<svg")) + 1:source.rindex("</svg>")]
    elements = re.findall(r"<(?:path|circle|rect|line|polyline|polygon|ellipse)\b[^>]*?/>", body, re.S)
    out = []
    for el in elements:
        el = re.sub(r"\s+", " ", el)
        if 'd="M0 0h24v24H0z"' in el:  # Tabler's invisible sizing box
            continue
        el = el.replace("currentColor", color).replace(" />", "/>")
        out.append("  " + el + "\n")
    return HEAD.format(color=color) + "".join(out) + "</svg>\n"


def fetch_tabler(tmp):
    subprocess.run(["npm", "pack", TABLER, "--silent"], cwd=tmp, check=True, stdout=subprocess.DEVNULL)
    tgz = next(f for f in os.listdir(tmp) if f.endswith(".tgz"))
    with tarfile.open(os.path.join(tmp, tgz)) as tar:
        tar.extractall(tmp)
    return os.path.join(tmp, "package")


def write(name, text):
    with open(os.path.join(HERE, name + ".svg"), "w") as f:
        f.write(text)


def main():
    with tempfile.TemporaryDirectory() as tmp:
        pkg = sys.argv[1] if len(sys.argv) > 1 else fetch_tabler(tmp)
        for name, (icon, color) in ICONS.items():
            with open(os.path.join(pkg, "icons", "outline", icon + ".svg")) as f:
                write(name, convert(f.read(), color))
        with open(os.path.join(pkg, "LICENSE")) as src, open(os.path.join(HERE, "LICENSE-tabler.txt"), "w") as dst:
            dst.write(src.read())
    write("volume", VOLUME)
    write("grip", GRIP)
    print(len(ICONS) + 2, "icons written to", HERE)


if __name__ == "__main__":
    main()
