#!/usr/bin/python3
"""Draw the desktop icon: /usr/bin/python3 packaging/make_icon.py [--out DIR]

Takes the gold tooth from assets/sheet_main.png (its rectangle comes from
assets/animations.qarn, so the icon follows the art when the generator changes
it), sets it on a dark rounded square drawn at 64 x 64 and writes
DIR/64x64/gumshade.png and DIR/256x256/gumshade.png, the second a 4x
nearest-neighbour copy of the first so the pixels stay hard. DIR defaults to
packaging/icons. The output is deterministic: the same assets give the same
bytes."""
import argparse
import os
import re

from PIL import Image

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SPRITE = "tooth_gold"
BASE = 64
SIZES = (64, 256)

# Colours from the game's palette: the night, its shadow, the gold it collects.
OUTLINE = (14, 12, 12, 255)
FILL = (26, 21, 22, 255)
RIM = (61, 42, 53, 255)
GLOW = (43, 30, 36, 255)
MARGIN = 2  # transparent border, so the square does not touch the icon's edge
RADIUS = 10


def sprite_rect(qarn_text, name):
    """Frame 0 of an animation: (x, y, width, height), by the engine's line rules."""
    rect, current = {}, None
    for line in re.split(r"\r\n|\r|\n", qarn_text):
        if line == "" or line[0] == "#":
            continue
        if line[0] == ":":
            current = line[1:].strip()
            continue
        fields = line.split()
        if current == name and len(fields) >= 2 and fields[0] in ("x", "y", "width", "height"):
            rect[fields[0]] = int(fields[1])
    missing = [k for k in ("x", "y", "width", "height") if k not in rect]
    if missing:
        raise SystemExit("animations.qarn: %s has no %s" % (name, ", ".join(missing)))
    return rect["x"], rect["y"], rect["width"], rect["height"]


def inside_rounded(x, y, lo, hi, radius):
    """Whether pixel (x, y) lies in the square [lo, hi) with corners of that radius."""
    if not (lo <= x < hi and lo <= y < hi):
        return False
    # Distance from the pixel's centre to the nearest corner circle's centre.
    cx = min(max(x + 0.5, lo + radius), hi - radius)
    cy = min(max(y + 0.5, lo + radius), hi - radius)
    return (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= radius * radius


def background():
    img = Image.new("RGBA", (BASE, BASE), (0, 0, 0, 0))
    px = img.load()
    lo, hi = MARGIN, BASE - MARGIN
    centre = BASE / 2
    for y in range(BASE):
        for x in range(BASE):
            if not inside_rounded(x, y, lo, hi, RADIUS):
                continue
            if not inside_rounded(x, y, lo + 1, hi - 1, RADIUS - 1):
                px[x, y] = OUTLINE
            elif not inside_rounded(x, y, lo + 2, hi - 2, RADIUS - 2):
                px[x, y] = RIM
            else:
                # A dim halo behind the tooth in a checkerboard dither: light without a gradient.
                d2 = (x + 0.5 - centre) ** 2 + (y + 0.5 - centre) ** 2
                lit = d2 <= 20 * 20 or (d2 <= 25 * 25 and (x + y) % 2 == 0)
                px[x, y] = GLOW if lit else FILL
    return img


def make_base(assets):
    with open(os.path.join(assets, "animations.qarn"), encoding="utf-8") as f:
        x, y, w, h = sprite_rect(f.read(), SPRITE)
    with Image.open(os.path.join(assets, "sheet_main.png")) as sheet:
        tooth = sheet.convert("RGBA").crop((x, y, x + w, y + h))
    box = tooth.getchannel("A").getbbox()
    if box is None:
        raise SystemExit("sheet_main.png: %s is empty" % SPRITE)
    tooth = tooth.crop(box)
    icon = background()
    icon.alpha_composite(tooth, ((BASE - tooth.width) // 2, (BASE - tooth.height) // 2))
    return icon


def save_png(img, path):
    # no text chunks, no timestamps: only what the pixels need
    img.save(path, format="PNG", optimize=False, compress_level=9)


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(ROOT, "packaging", "icons"))
    ap.add_argument("--assets", default=os.path.join(ROOT, "assets"))
    args = ap.parse_args(argv)
    base = make_base(args.assets)
    for size in SIZES:
        folder = os.path.join(args.out, "%dx%d" % (size, size))
        os.makedirs(folder, exist_ok=True)
        save_png(base.resize((size, size), Image.NEAREST), os.path.join(folder, "gumshade.png"))


if __name__ == "__main__":
    main()
