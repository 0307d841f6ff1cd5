"""The town: nine house pictures (each carrying its own patch of night and
ground), the closed sign, the sleeping sign and the fae guest at the door."""
import numpy as np

from .pixel import P, Canvas, coords, grow, shrink, sphere_light, rng
from .glyphs import text_mask, stamp

HW = HH = 64


def _lanes(c):
    """Two dirt lanes crossing at the door. Houses in neighbouring rows meet at
    their corners, so a lane leaving this picture's bottom corner 8 px in from
    the side runs on into the next house's top corner: the street is one web."""
    xx, yy = coords(c)
    m = c.mask()
    for a, b in (((8, -1), (32, 56)), ((56, -1), (32, 56)), ((32, 56), (56, 64)), ((32, 56), (8, 64))):
        m |= c.line_mask([a, b], 5)
    # drawn behind the house and its outline: ground, not a thing with edges
    m &= ~c.alpha_mask()
    edge = m & ~shrink(m)
    c.ramp(m & ~edge, ["night1", "night2", "night3"], np.clip(0.25 + yy / 100, 0, 1))
    c.fill(edge & ((xx.astype(int) + yy.astype(int)) % 2 == 0), "night1")


def _ground(c, seed):
    xx, yy = coords(c)
    r = rng(seed)
    g = c.ellipse_mask(32, 58, 31, 6)
    c.ramp(g, ["night1", "moss", "night3"], np.clip((60 - yy) / 8, 0, 1) * 0.6)
    tufts = (r.random((HH, HW)) < 0.08) & g & (yy < 58)
    c.fill(tufts, "moss")


def _wall(c, x, y, w, h, ramp, seed, boards=False, bricks=False):
    m = c.rect_mask(x, y, w, h)
    xx, yy = coords(c)
    lv = np.clip(0.75 - (xx - x) / (w * 1.6) - (yy - y) / (h * 4), 0, 1)
    c.ramp(m, ramp, lv)
    if boards:
        c.fill(m & ((xx.astype(int) - x) % 4 == 0), ramp[0])
    if bricks:
        row = (yy.astype(int) - y) // 3
        c.fill(m & ((yy.astype(int) - y) % 3 == 0), ramp[0])
        c.fill(m & (((xx.astype(int) + (row % 2) * 3) % 6) == 0), ramp[0])
    return m


def _roof(c, pts, ramp, tiles=True):
    m = c.poly_mask(pts)
    xx, yy = coords(c)
    lv = np.clip(0.8 - (xx - pts[0][0]) / 70, 0, 1)
    c.ramp(m, ramp, lv)
    if tiles:
        c.fill(m & (yy.astype(int) % 3 == 0), ramp[0])
    return m


def _window(c, x, y, w, h, lit=True, colour="luc", cross=True, look=None):
    """look: None, "curtain" (drawn half across), "candle" (a low dim glow),
    "figure" (someone stands in it, awake), "cold" (a blue light left on)."""
    c.rect(x - 1, y - 1, w + 2, h + 2, "ink")
    if look == "candle":
        c.rect(x, y, w, h, "night3")
        c.rect(x, y + h // 2, w, h - h // 2, "r2")
        c.px(x + w // 2 - 1, y + h - 2, "r0")
    elif look == "cold":
        c.rect(x, y, w, h, "r6")
        c.rect(x, y + h - 1, w, 1, "blue2")
        c.px(x, y, "glass")
    elif lit:
        c.rect(x, y, w, h, colour)
        c.rect(x, y + h - 1, w, 1, "r2" if colour == "luc" else "fear0")
        c.px(x, y, "r0" if colour == "luc" else "white")
    else:
        c.rect(x, y, w, h, "blue1")
        c.px(x, y, "blue2")
    if look == "curtain":
        c.rect(x, y, max(1, w // 2 - 1), h, "blood")
        c.px(x + max(1, w // 2 - 1), y + h - 2, "blood")
    if look == "figure":
        c.rect(x + w // 2 - 1, y + 1, 2, 2, "ink")
        c.rect(x + w // 2 - 2, y + 3, 4, h - 3, "ink")
        cross = False
    if cross and w >= 4:
        c.rect(x + w // 2, y, 1, h, "ink")
        c.rect(x, y + h // 2, w, 1, "ink")


def _door(c, x, y, w, h, colour="wood0"):
    c.rect(x - 1, y - 1, w + 2, h + 1, "ink")
    c.rect(x, y, w, h, colour)
    c.rect(x, y, 1, h, "wood1")
    c.px(x + w - 2, y + h // 2, "luc")


def _chimney(c, x, y, w, h):
    c.rect(x, y, w, h, "night3")
    c.rect(x, y, 1, h, "skin0")
    c.rect(x - 1, y - 1, w + 2, 2, "night2")


def house(kind):
    c = Canvas(HW, HH)
    _ground(c, ord(kind[0]))
    if kind == "a":      # a little cottage, thatched, one warm window
        _wall(c, 14, 30, 36, 24, ["night3", "skin0", "skin1"], 1)
        _roof(c, [(9, 31), (32, 11), (55, 31)], ["wood0", "wood1", "wood2"])
        _window(c, 18, 37, 7, 6, look="curtain")
        _door(c, 34, 41, 8, 13)
        _chimney(c, 42, 14, 5, 10)
    elif kind == "b":    # a narrow tall house of boards, two storeys
        _wall(c, 18, 18, 28, 36, ["blue1", "blue2", "steel"], 2, boards=True)
        _roof(c, [(14, 19), (32, 3), (50, 19)], ["night2", "night3", "skin0"])
        _window(c, 22, 24, 6, 6, lit=False)
        _window(c, 36, 24, 6, 6, look="figure")
        _window(c, 22, 38, 6, 6, look="candle")
        _door(c, 35, 42, 7, 12)
        _chimney(c, 40, 7, 4, 9)
    elif kind == "c":    # a wide brick house with a flat parapet
        _wall(c, 8, 26, 48, 28, ["blood", "gum0", "skin0"], 3, bricks=True)
        c.rect(6, 22, 52, 5, "night3")
        c.rect(6, 22, 52, 1, "skin1")
        _window(c, 12, 32, 8, 7, look="curtain")
        _window(c, 44, 32, 8, 7, lit=False)
        _door(c, 28, 40, 8, 14, "night2")
        _chimney(c, 14, 14, 5, 8)
    elif kind == "d":    # a crooked gabled house, leaning
        _wall(c, 15, 28, 34, 26, ["night2", "night3", "skin0"], 4, boards=True)
        _roof(c, [(10, 30), (26, 8), (36, 12), (54, 30)], ["rare0", "moss", "rare"])
        _window(c, 29, 16, 5, 5, look="candle")
        _window(c, 19, 34, 6, 6, lit=False)
        _door(c, 33, 40, 8, 14)
        _chimney(c, 42, 13, 4, 9)
    elif kind == "e":    # a round stone tower with a cone roof
        xx, yy = coords(c)
        t = c.rect_mask(20, 22, 24, 32)
        c.ramp(t, ["night2", "ash", "grey"], np.clip(0.9 - (xx - 20) / 26, 0, 1) * 0.6)
        c.fill(t & ((yy.astype(int) % 4) == 0), "night3")
        _roof(c, [(16, 23), (32, 1), (48, 23)], ["fear0", "fear", "r5"])
        _window(c, 29, 28, 5, 7, colour="r0")
        _door(c, 28, 44, 8, 10, "night1")
    elif kind == "f":    # a low farmhouse with a long roof and a lantern
        _wall(c, 6, 34, 52, 20, ["wood0", "wood1", "wood2"], 6, boards=True)
        _roof(c, [(3, 35), (18, 18), (46, 18), (61, 35)], ["night2", "night3", "blue2"])
        _window(c, 10, 39, 7, 5)
        _window(c, 46, 39, 7, 5, look="cold")
        _chimney(c, 22, 13, 5, 7)
        _door(c, 27, 40, 9, 14, "night2")
        c.rect(38, 38, 2, 3, "luc")
        c.px(38, 37, "ink")
    elif kind == "vampire":  # a black manor, red glass, a bat
        _wall(c, 12, 24, 40, 30, ["ink", "night1", "night2"], 7, bricks=True)
        _roof(c, [(8, 25), (20, 6), (24, 12), (32, 2), (40, 12), (44, 6), (56, 25)], ["ink", "night2", "night3"])
        for x in (18, 40):
            _window(c, x, 30, 6, 9, colour="pain")
            c.px(x + 2, 29, "ink")
        _door(c, 28, 40, 8, 14, "blood")
        for x, y in ((48, 8), (49, 7), (50, 8), (51, 8), (52, 7), (53, 8), (50, 9), (51, 9)):
            c.px(x, y, "ink")
        c.px(50, 8, "pain")
    elif kind == "watcher":  # an old house that watches: one great eye in the gable
        _wall(c, 12, 28, 40, 26, ["night3", "skin0", "skin1"], 8, boards=True)
        _roof(c, [(6, 29), (32, 4), (58, 29)], ["night2", "night3", "skin0"])
        c.fill(c.ellipse_mask(32, 20, 8, 5), "ink")
        c.fill(c.ellipse_mask(32, 20, 7, 4), "bone")
        c.fill(c.ellipse_mask(32, 20, 3, 3.5), "fear")
        c.fill(c.ellipse_mask(32, 20, 1.2, 2.5), "ink")
        c.px(30, 19, "white")
        _window(c, 16, 34, 6, 6, lit=False)
        _window(c, 42, 34, 6, 6, lit=False)
        _door(c, 28, 40, 8, 14, "night2")
    elif kind == "eldritch":  # a sunken house with something coiled about it
        _wall(c, 14, 28, 36, 26, ["fear0", "night3", "rare0"], 9, boards=True)
        _roof(c, [(10, 29), (30, 8), (54, 29)], ["rare0", "rare", "r7"])
        _window(c, 20, 34, 6, 6, colour="r7")
        _window(c, 38, 34, 6, 6, colour="r7")
        _door(c, 29, 40, 7, 14, "ink")
        for k, (x0, s) in enumerate(((8, 1), (56, -1))):
            pts = [(x0, 56), (x0 + s * 3, 46), (x0 - s * 1, 36), (x0 + s * 4, 26), (x0 + s * 9, 22)]
            c.line(pts, "ink", 4)
            c.line(pts, "fear", 2)
            for x, y in pts[1:4]:
                c.px(int(x), int(y), "r5")
    c.outline("ink")
    _lanes(c)
    return c


def house_closed():
    """Boards nailed across with a crude sign."""
    c = Canvas(24, 14)
    c.line([(1, 2), (22, 11)], "wood1", 3)
    c.line([(1, 11), (22, 2)], "wood0", 3)
    c.rect(4, 4, 16, 6, "wood2")
    c.rect(4, 9, 16, 1, "wood1")
    stamp(c, text_mask("SHUT", "round", 1)[:5], 5, 4, "blood")
    for x, y in ((2, 3), (21, 3), (2, 10), (21, 10)):
        c.px(x, y, "ash")
    c.outline("ink")
    return c


def sleeping():
    frames = []
    zs = [(2, 8, 2), (6, 4, 3), (11, 0, 4)]
    for f in range(4):
        c = Canvas(16, 13)
        for i, (x, y, s) in enumerate(zs):
            if i > f and f < 3:
                continue
            col = ["ash", "bone", "white"][i]
            yo = y + (1 if (f + i) % 2 else 0)
            for d in range(s):
                c.px(x + d, yo, col)
                c.px(x + d, yo + s - 1, col)
                c.px(x + s - 1 - d, yo + d, col)
        c.outline("night1")
        frames.append(c)
    return frames


def guest():
    """The fae at the door: a tall, thin, pale figure with long fingers and
    moth-like wings, two frames of a slow breath."""
    frames = []
    for f in range(2):
        c = Canvas(18, 28)
        xx, yy = coords(c)
        wing = (c.ellipse_mask(4, 11 + f, 4, 8) | c.ellipse_mask(14, 11 + f, 4, 8)) & (yy > 3)
        c.ramp(wing, ["fear0", "fear", "r5"], np.clip(1 - yy / 24, 0, 1))
        c.fill(wing & (((xx.astype(int) + yy.astype(int)) % 4) == 0), "night3")
        body = c.poly_mask([(7, 9), (11, 9), (12, 26), (6, 26)])
        c.ramp(body, ["night2", "night3", "blue2"], np.clip(1 - (xx - 6) / 7, 0, 1))
        head = c.ellipse_mask(9, 5, 3.2, 4)
        c.ramp(head, ["ash", "bone", "white"], sphere_light(c, 9, 5, 3.2, 4))
        c.px(8, 5, "ink")
        c.px(10, 5, "ink")
        c.px(7, 1 - f, "r6")
        c.px(11, 1 - f, "r6")
        c.line([(6, 13), (4, 18), (5, 22)], "bone")
        c.line([(12, 13), (14, 18), (13, 22)], "bone")
        c.outline("ink")
        frames.append(c)
    return frames


def add(reg):
    for k in "abcdef":
        reg.add("house_" + k, house(k))
    for k in ("vampire", "watcher", "eldritch"):
        reg.add("house_" + k, house(k))
    reg.add("house_closed", house_closed())
    reg.add("sleeping", sleeping(), duration=1.6)
    reg.add("guest", guest(), duration=1.2)
