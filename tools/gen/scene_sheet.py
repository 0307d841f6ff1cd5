#!/usr/bin/python3
"""Lays out screenshots of the game's scenes with their names in one PNG.

usage: scene_sheet.py OUT.png SCALE SHOT.png LABEL [SHOT.png LABEL ...]
Each shot is shrunk by SCALE back to the 480 x 272 canvas (nearest pixel, so it shows exactly
what the canvas held) and labelled in the game's own small letters."""
import os
import sys

import numpy as np
from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from gen.glyphs import text_mask  # noqa: E402

COLUMNS = 3
CW, CH = 480, 272
PAD, LABEL_H = 8, 14
BG = (14, 12, 12)
INK = (181, 175, 173)


def label(s):
    m = text_mask(s, "round", 1)
    a = np.zeros(m.shape + (4,), dtype=np.uint8)
    a[m] = INK + (255,)
    return Image.fromarray(a, "RGBA")


def main(argv):
    out, scale = argv[1], int(argv[2])
    pairs = list(zip(argv[3::2], argv[4::2]))
    rows = (len(pairs) + COLUMNS - 1) // COLUMNS
    sheet = Image.new("RGB", (COLUMNS * (CW + PAD) + PAD, rows * (CH + LABEL_H + PAD) + PAD), BG)
    for i, (path, text) in enumerate(pairs):
        shot = Image.open(path).convert("RGB")
        shot = shot.resize((shot.width // scale, shot.height // scale), Image.NEAREST).crop((0, 0, CW, CH))
        x = PAD + (i % COLUMNS) * (CW + PAD)
        y = PAD + (i // COLUMNS) * (CH + LABEL_H + PAD)
        lab = label(text)
        sheet.paste(lab, (x, y + 3), lab)
        sheet.paste(shot, (x, y + LABEL_H))
    sheet.save(out, format="PNG", optimize=True)


if __name__ == "__main__":
    main(sys.argv)
