"""The animation registry, the main-sheet packer and the animations.qarn writer.

Every animation is a strip of equally sized frames, laid left to right on one row
of sheet_main.png, and described with an explicit frame size and position (the
engine starts every animation at frame 0 and only honours x/y with a custom size)."""
import numpy as np
from PIL import Image

SHEET_W = 2048
PAD = 1  # one clear pixel between strips, so nothing bleeds when stretched


class Anim:
    def __init__(self, name, frames, duration=0.0, once=False, bounce=False, backwards=False):
        ws = {f.w for f in frames}
        hs = {f.h for f in frames}
        assert len(ws) == 1 and len(hs) == 1, name
        assert 1 <= len(frames) <= 255, name
        self.name, self.frames = name, frames
        self.w, self.h = frames[0].w, frames[0].h
        self.duration, self.once, self.bounce, self.backwards = duration, once, bounce, backwards
        self.x = self.y = None


class Registry:
    def __init__(self):
        self.anims = {}

    def add(self, name, frames, **kw):
        if not isinstance(frames, (list, tuple)):
            frames = [frames]
        assert name not in self.anims, name
        self.anims[name] = Anim(name, list(frames), **kw)


def pack(reg):
    """Shelf packing: tallest strips first, single pictures before strips of
    frames, names breaking ties, so the map is stable when a sprite is added.
    (0, 0) goes to the first strip, which is a single full-canvas picture."""
    items = sorted(reg.anims.values(), key=lambda a: (-a.h, len(a.frames) > 1, -a.w * len(a.frames), a.name))
    x = y = shelf_h = 0
    for a in items:
        sw = a.w * len(a.frames)
        assert sw <= SHEET_W, a.name
        if x + sw > SHEET_W:
            y += shelf_h + PAD
            x = shelf_h = 0
        a.x, a.y = x, y
        x += sw + PAD
        shelf_h = max(shelf_h, a.h)
    total_h = y + shelf_h
    height = 1
    while height < total_h:
        height *= 2
    assert height <= 4096
    sheet = np.zeros((height, SHEET_W, 4), dtype=np.uint8)
    for a in items:
        for i, f in enumerate(a.frames):
            x0 = a.x + a.w * i
            sheet[a.y:a.y + a.h, x0:x0 + a.w] = f.a
        if len(a.frames) > 1:
            assert not (a.x == 0 and a.y == 0), a.name
    return Image.fromarray(sheet, "RGBA")


def qarn(reg):
    lines = [
        "# Gumshade animation definitions: written by tools/gen_assets.py, do not edit.",
        "# Every animation names its frame size and the top-left of frame 0 on",
        "# sheet_main.png; frames lie side by side to the right.",
        "",
    ]
    for name in sorted(reg.anims):
        a = reg.anims[name]
        lines.append(":" + name)
        if len(a.frames) > 1:
            lines.append("count %d" % len(a.frames))
        lines += ["width %d" % a.w, "height %d" % a.h, "x %d" % a.x, "y %d" % a.y]
        if a.duration:
            lines.append("duration %s" % repr(float(a.duration)))
        if a.once:
            lines.append("once 1")
        if a.bounce:
            lines.append("bounce 1")
        if a.backwards:
            lines.append("backwards 1")
        lines.append("")
    return "\n".join(lines)
