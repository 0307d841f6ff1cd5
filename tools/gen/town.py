"""The town: nine house pictures (each carrying its own patch of night and
ground), the closed sign, the sleeping sign and the fae guest at the door."""
import numpy as np

from .pixel import BAYER4, P, Canvas, clusters as _clusters, coords, grow, plateaus as _plateaus, shrink, sphere_light, rng
from .glyphs import text_mask, stamp

HW = HH = 64


def _ground(c, seed):
    """A house's own footing: the shadow it throws on the town's ground and a few
    weeds against its wall; the ground itself is the town's picture."""
    xx, yy = coords(c)
    r = rng(seed)
    g = c.ellipse_mask(32, 55, 22, 2.2)
    c.fill(g, "night1")
    weeds = (r.random((HH, HW)) < 0.18) & c.ellipse_mask(32, 54, 24, 2.2) & ~c.ellipse_mask(32, 54, 18, 3)
    c.fill(weeds, "moss")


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
    "figure" (someone stands in it, awake), "cold" (a blue light left on), "eyes" (a dark
    window with something in it looking out). The town is asleep: a plain warm window is a
    lamp turned low, a dull amber; only the odd one burns bright."""
    c.rect(x - 1, y - 1, w + 2, h + 2, "ink")
    if look == "candle":
        c.rect(x, y, w, h, "night3")
        c.rect(x, y + h // 2, w, h - h // 2, "r2")
        c.px(x + w // 2 - 1, y + h - 2, "r0")
    elif look == "cold":
        c.rect(x, y, w, h, "r6")
        c.rect(x, y + h - 1, w, 1, "blue2")
        c.px(x, y, "glass")
    elif lit and colour == "luc":
        c.rect(x, y, w, h, "wood1")
        c.rect(x, y + h - 1, w, 1, "wood0")
        c.px(x, y, "wood2")
    elif lit:
        c.rect(x, y, w, h, colour)
        c.rect(x, y + h - 1, w, 1, "r2" if colour in ("luc", "bright") else "fear0")
        c.px(x, y, "r0" if colour in ("luc", "bright") else "white")
    else:
        c.rect(x, y, w, h, "blue1")
        c.px(x, y, "blue2")
    if look == "curtain":
        c.rect(x, y, max(1, w // 2 - 1), h, "blood")
        c.px(x + max(1, w // 2 - 1), y + h - 2, "blood")
    if look == "eyes":
        c.rect(x, y, w, h, "ink")
        c.px(x + w // 2 - 2, y + h // 2 - 1, "pain")
        c.px(x + w // 2 + 1, y + h // 2 - 1, "pain")
        cross = False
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
    if kind == "a":      # a whitewashed cottage, half-timbered, thatched, one warm window
        _wall(c, 14, 30, 36, 24, ["grey", "ash", "bone"], 1)
        for x in (14, 30, 49):
            c.rect(x, 30, 1, 24, "wood0")
        c.rect(14, 41, 36, 1, "wood0")
        _roof(c, [(9, 31), (32, 11), (55, 31)], ["wood1", "wood2", "dirt"], tiles=False)
        xx, yy = coords(c)
        thatch = c.poly_mask([(9, 31), (32, 11), (55, 31)])
        c.fill(thatch & ((xx.astype(int) * 3 + yy.astype(int)) % 5 == 0), "wood0")
        _window(c, 18, 37, 7, 6, look="curtain")
        _door(c, 34, 41, 8, 13)
        _chimney(c, 42, 14, 5, 10)
    elif kind == "b":    # a narrow tall house of boards, two storeys
        _wall(c, 18, 18, 28, 36, ["blue1", "blue2", "steel"], 2, boards=True)
        _roof(c, [(14, 19), (32, 3), (50, 19)], ["night2", "night3", "skin0"])
        _window(c, 22, 24, 6, 6, look="eyes")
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
    return c


def house_closed():
    """Two planks nailed across the door and a board that says so, readable at 1x."""
    c = Canvas(34, 15)
    c.line([(1, 1), (32, 13)], "wood1", 3)
    c.line([(1, 13), (32, 1)], "wood0", 3)
    c.rect(2, 3, 30, 9, "wood2")
    c.rect(2, 11, 30, 1, "wood1")
    c.rect(2, 3, 30, 1, "dirt")
    stamp(c, text_mask("CLOSED", "round", 1)[:5], 6, 5, "ink")
    for x, y in ((3, 4), (30, 4), (3, 10), (30, 10)):
        c.px(x, y, "ash")
    c.outline("ink")
    return c


def house_glow():
    """Fae light around the house under the pointer: drawn behind it, so only a
    halo shows past its outline, with a pool of light on the ground at its door."""
    c = Canvas(84, 84)
    xx, yy = coords(c)
    r = np.sqrt((xx - 42) ** 2 + ((yy - 40) * 1.05) ** 2)
    # a solid ring of light round a house-sized disc, bright at its heart and warm at its
    # edges, and a pool of light on the ground at the door
    c.fill((r >= 30) & (r < 37), "r2")
    c.fill((r >= 32) & (r < 35), "luc")
    c.fill(c.ellipse_mask(42, 67, 26, 3.5), "r2")
    c.fill(c.ellipse_mask(42, 67, 20, 2.5), "luc")
    return c


def _night_sky(c, horizon, seed, moon=(340, 17, 8)):
    xx, yy = coords(c)
    sky = c.rect_mask(0, 0, c.w, horizon)
    c.ramp(sky, ["bg", "night1", "blue1", "blue2"], _plateaus(np.clip(yy / horizon, 0, 1) ** 1.6, 4))
    r = rng(seed)
    stars = (r.random((c.h, c.w)) < 0.006 * np.clip(1.2 - yy / horizon, 0, 1)) & sky
    c.fill(stars, "ash")
    c.fill(stars & (r.random((c.h, c.w)) < 0.3), "white")
    c.fill(stars & (r.random((c.h, c.w)) < 0.15), "r6")
    mx, my, mr = moon
    disc = c.ellipse_mask(mx, my, mr, mr)
    bite = c.ellipse_mask(mx + mr * 0.55, my - mr * 0.2, mr * 0.9, mr * 0.9)
    c.fill(grow(grow(disc)) & sky & ~disc, "blue2")
    crescent = disc & ~bite
    c.ramp(crescent, ["ash", "bone", "white"], sphere_light(c, mx, my, mr, mr, -0.8, -0.3))
    c.fill(disc & bite, "blue1")
    # far hills with a lit window or two: the town goes on past the edge
    hill = horizon - 6 + 3 * np.sin(xx / 37.0 + seed) + 2 * np.sin(xx / 13.0)
    hills = (yy > hill) & (yy <= horizon)
    c.fill(hills, "night1")
    c.fill(hills & (yy < hill + 1), "night2")
    for x in r.integers(0, c.w, 5):
        y = int(hill[0, int(x)]) + 2
        if y < horizon:
            c.px(int(x), y, "r2")
    return sky


def town_night():
    """The town's own picture behind its houses: a night sky with a moon over the
    first row's roofs, dark ground the houses stand on and the dirt lanes that
    join their doors (houses sit at x = 96 * column, shifted 48 on the middle
    row, with their doors 22 px below a row's centre at y = 60, 124, 188)."""
    W, H = 480, 272
    c = Canvas(W, H, "night1")
    xx, yy = coords(c)
    horizon = 66
    _night_sky(c, horizon, 3)
    ground = c.rect_mask(0, horizon, W, H - horizon)
    # nearer ground is a little lighter; grass grows in clumps, not in a checker
    near = np.clip((yy - horizon) / (H - horizon), 0, 1)
    cl = _clusters((H, W), 9, 71)
    # two flat tones in broad patches, the warmer one gaining towards the viewer; no tone of
    # the tooltip's fill (night1), so a tooltip never melts into the ground
    c.fill(ground, "blue1")
    c.fill(ground & (cl + near * 0.35 > 0.62), "night2")
    r = rng(72)
    # lanes: one along each row past the doors, and paths between the rows
    lanes = c.mask()
    for row in range(3):
        y = 64 * row + 60 + 23
        pts = [(x, y + 1.5 * np.sin(x / 23.0 + row)) for x in range(-8, W + 16, 8)]
        lanes |= c.line_mask(pts, 6)
    for col in range(-1, 6):
        for row in range(2):
            top_x = 96 * col + (48 if row == 1 else 0)
            y0, y1 = 64 * row + 83, 64 * row + 147
            for dx in (48, -48):
                if (col + row + (dx > 0)) % 2:
                    continue
                bx = top_x + dx
                mid = ((top_x + bx) / 2 + 6 * np.sign(dx), (y0 + y1) / 2)
                lanes |= c.line_mask([(top_x, y0), mid, (bx, y1)], 5)
    lanes &= ground
    edge = lanes & ~shrink(lanes)
    dirt_cl = _clusters((H, W), 5, 73)
    c.ramp(lanes & ~edge, ["wood0", "dirt"], _plateaus(np.clip(dirt_cl * 1.1 - 0.1, 0, 1), 2))
    c.fill(edge, "night3")
    return c


def _darkened(src):
    """A house with every light out: each colour moved to the nearest night tone."""
    night = ["ink", "bg", "night1", "night2", "night3", "blue1", "blue2", "skin0"]
    pal = np.array([P[n][:3] for n in night], dtype=float)
    out = src.copy()
    a = out.a
    on = a[:, :, 3] > 0
    rgb = a[:, :, :3].astype(float) * np.array([0.45, 0.42, 0.55])
    d = ((rgb[:, :, None, :] - pal[None, None]) ** 2).sum(-1)
    idx = d.argmin(-1)
    a[on, :3] = pal[idx[on]].astype(np.uint8)
    return out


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
    reg.add("house_glow", house_glow())
    reg.add("town_night", town_night())
    reg.add("sleeping", sleeping(), duration=1.6)
    reg.add("guest", guest(), duration=1.2)
