"""docs/contact_sheet.png: every animation with its name and every frame, so a
reviewer sees the whole set at a glance (big pictures at half size)."""
import numpy as np
from PIL import Image

from .glyphs import text_mask

BG = (14, 12, 12, 255)
LABEL = (181, 175, 173, 255)


def _label(s):
    m = text_mask(s, "round", 1)
    a = np.zeros(m.shape + (4,), dtype=np.uint8)
    a[m] = LABEL
    return Image.fromarray(a, "RGBA")


def build(reg, width=1440):
    tiles = []
    for name in sorted(reg.anims, key=lambda n: (reg.anims[n].w * reg.anims[n].h > 40000, n)):
        a = reg.anims[name]
        big = a.w >= 240
        frames = [f.image() for f in a.frames]
        if big:
            frames = [f.resize((f.width // 2, f.height // 2), Image.NEAREST) for f in frames]
        else:
            frames = [f.resize((f.width * 2, f.height * 2), Image.NEAREST) for f in frames]
        fw, fh = frames[0].size
        lab = _label("%s  %dx%d x%d" % (name, a.w, a.h, len(a.frames)))
        per_row = max(1, min(len(frames), (width - 8) // (fw + 2)))
        rows = (len(frames) + per_row - 1) // per_row
        tw = max(lab.width, per_row * (fw + 2)) + 8
        th = 10 + rows * (fh + 2) + 4
        t = Image.new("RGBA", (tw, th), BG)
        t.alpha_composite(lab, (2, 2))
        for i, f in enumerate(frames):
            x = 2 + (i % per_row) * (fw + 2)
            y = 10 + (i // per_row) * (fh + 2)
            # a checker behind each frame shows what is transparent
            chk = Image.new("RGBA", (fw, fh), (30, 26, 28, 255))
            t.alpha_composite(chk, (x, y))
            t.alpha_composite(f, (x, y))
        tiles.append(t)
    # shelf layout
    x = y = rowh = 0
    pos = []
    for t in tiles:
        if x + t.width > width:
            x, y = 0, y + rowh
            rowh = 0
        pos.append((x, y))
        x += t.width
        rowh = max(rowh, t.height)
    out = Image.new("RGBA", (width, y + rowh), BG)
    for t, p in zip(tiles, pos):
        out.alpha_composite(t, p)
    return out.convert("RGB")
