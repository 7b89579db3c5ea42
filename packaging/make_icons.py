#!/usr/bin/env python3
"""Draws the application icon from the content's own art: the first rider on its hoverboard,
seen from above as in play, on a tile in the screens' finish, with a coin.

Usage: make_icons.py --out <folder> --name <icon name> --sizes 16 32 ...
Writes <folder>/hicolor/scalable/apps/<name>.svg and <folder>/hicolor/<n>x<n>/apps/<name>.png.
"""
import argparse
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # keep the source tree free of generated files
sys.path.insert(0, os.path.join(HERE, "..", "content"))

from pack import people, ui  # noqa: E402
from pack.svg import OUTLINE, doc, group, linear, rect  # noqa: E402

SIZE = 512


def icon_svg():
    tile = 448
    x0 = (SIZE - tile) / 2
    radius = 96
    body = rect(x0, x0 + 14, tile, tile, OUTLINE, r=radius, stroke=None, opacity=0.35)
    body += rect(x0, x0, tile, tile, "url(#sky)", r=radius, stroke=OUTLINE, sw=12)
    body += rect(x0 + 56, x0 + 22, tile - 112, 70, "#ffffff", r=35, stroke=None, opacity=0.3)
    # The rider turns up the screen as in a run: the board's nose points to the top right.
    rider = people.rider_body(0)
    scale = 1.25
    w = people.RW * scale
    body += group(rider, f"translate({SIZE / 2:.1f},{SIZE / 2 + 8:.1f}) rotate(200) "
                         f"translate({-w / 2:.1f},{-w / 2:.1f}) scale({scale})")
    coin = ui.coin(120)
    coin_body = coin[coin.index("</defs>") + len("</defs>"):coin.rindex("</svg>")]
    body += group(coin_body, f"translate({SIZE - 190},{SIZE - 196})")
    return doc(SIZE, SIZE, body, linear("sky", [(0, "#91a7ff", 1), (1, "#5c7cfa", 1)]))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", required=True)
    ap.add_argument("--name", required=True)
    ap.add_argument("--sizes", type=int, nargs="+", required=True)
    a = ap.parse_args()
    scalable = os.path.join(a.out, "hicolor", "scalable", "apps", a.name + ".svg")
    os.makedirs(os.path.dirname(scalable), exist_ok=True)
    with open(scalable, "w") as f:
        f.write(icon_svg())
    for n in a.sizes:
        png = os.path.join(a.out, "hicolor", f"{n}x{n}", "apps", a.name + ".png")
        os.makedirs(os.path.dirname(png), exist_ok=True)
        subprocess.run(["rsvg-convert", "-w", str(n), "-h", str(n), "-f", "png", "-o", png + ".tmp", scalable],
                       check=True)
        os.replace(png + ".tmp", png)
    return 0


if __name__ == "__main__":
    sys.exit(main())
