"""Interface pictures: nine-patch frames and buttons, bar frames and fills, bar
and trait icons, scene buttons, cursors, tool icons, the logo and the signs."""
import numpy as np

from .pixel import P, Canvas, coords, grow, shrink, sphere_light, rng
from .glyphs import text_mask, stamp, TALL


def ninepatch(size, rings, inner, round_corner=True, studs=None, stud_colour=None, dither_inner=None):
    """A frame whose pixels depend only on their distance to the edge, so the
    two stretched middle rows/columns repeat cleanly. rings: colours from the
    outside in; inner: the fill."""
    c = Canvas(size, size)
    xx, yy = np.mgrid[0:size, 0:size][::-1]
    d = np.minimum(np.minimum(xx, size - 1 - xx), np.minimum(yy, size - 1 - yy))
    for i, col in enumerate(rings):
        if col is not None:
            c.fill(d == i, col)
    c.fill(d >= len(rings), inner)
    if dither_inner is not None:
        c.fill((d >= len(rings)) & (((xx + yy) % 2) == 0) & False, dither_inner)
    if round_corner:
        for x, y in ((0, 0), (size - 1, 0), (0, size - 1), (size - 1, size - 1)):
            c.a[y, x] = (0, 0, 0, 0)
            if len(rings) > 1 and rings[1] is not None:
                ix = 1 if x == 0 else size - 2
                iy = 1 if y == 0 else size - 2
                c.px(ix, iy, rings[0])
    if studs:
        for sx, sy in studs:
            for x, y in ((sx, sy), (size - 1 - sx, sy), (sx, size - 1 - sy), (size - 1 - sx, size - 1 - sy)):
                c.px(x, y, stud_colour)
    return c


def frames(reg):
    S = 16
    simple = {"normal": ["ink", "night3", "night1"], "hover": ["ink", "skin1", "night2"],
              "selected": ["ink", "luc", "night2"]}
    for k, (a, b, inner) in simple.items():
        reg.add("frame_simple_" + k, ninepatch(S, [a, b, "ink"], inner))
    fancier = {"normal": ("ash", "night2", "rare"), "hover": ("bone", "night3", "r7"),
               "selected": ("luc", "night3", "r0")}
    for k, (edge, inner, stud) in fancier.items():
        c = ninepatch(S, ["ink", edge, "ink", "night3", "ink"], inner, studs=[(2, 2), (3, 3)],
                      stud_colour=stud)
        reg.add("frame_fancier_" + k, c)
    fanciest = {"normal": ("fear", "fear0", "luc"), "hover": ("r5", "fear", "r0"),
                "selected": ("luc", "fear", "white")}
    for k, (edge, mid, gold) in fanciest.items():
        c = ninepatch(S, ["ink", edge, mid, "ink"], "night1")
        # gilded corner flourishes
        for x, y in ((1, 4), (2, 5), (4, 1), (5, 2), (2, 2), (3, 3), (4, 4)):
            for px, py in ((x, y), (S - 1 - x, y), (x, S - 1 - y), (S - 1 - x, S - 1 - y)):
                c.px(px, py, gold)
        reg.add("frame_fanciest_" + k, c)
    M = 12
    reg.add("medium_button_normal", ninepatch(M, ["ink", "ash", "grey"], "night3"))
    reg.add("medium_button_hovered", ninepatch(M, ["ink", "bone", "ash"], "grey"))
    reg.add("medium_button_pressed", ninepatch(M, ["ink", "night2", "night3"], "night2"))
    reg.add("medium_frame_black", ninepatch(M, ["night3", "ink"], "ink"))
    reg.add("medium_frame_darkgrey", ninepatch(M, ["ink", "night3"], "night2"))
    reg.add("medium_frame_grey", ninepatch(M, ["ink", "grey"], "steel"))
    reg.add("medium_frame_grey_outlined", ninepatch(M, ["ink", "grey", "ink"], "night1"))
    reg.add("medium_outline_grey", ninepatch(M, ["grey", None], "night1", round_corner=True))
    s = 8
    reg.add("small_button_normal", ninepatch(s, ["ink", "white", "bone"], "bone"))
    reg.add("small_button_hovered", ninepatch(s, ["ink", "white", "white"], "white"))
    reg.add("small_button_pressed", ninepatch(s, ["ink", "grey", "ash"], "ash"))
    reg.add("small_frame_black", ninepatch(s, ["night3", "ink"], "ink"))
    reg.add("small_frame_darkgrey", ninepatch(s, ["ink", "night3"], "night2"))
    reg.add("small_frame_grey", ninepatch(s, ["ink", "ash", "grey"], "grey"))
    for bar, colour, dark, light in (("lucidity", "luc", "gold0", "r0"), ("pain", "pain", "blood", "r2"),
                                     ("fear", "fear", "fear0", "r5")):
        reg.add("frame_" + bar, ninepatch(8, ["ink", colour, "ink"], "night1"))
        f = Canvas(4, 4, colour)
        f.rect(0, 0, 4, 1, light)
        f.rect(0, 3, 4, 1, dark)
        reg.add("fill_" + bar, f)


# --- icons -------------------------------------------------------------------
def _eye(c, cx, cy, rx, ry, lid, iris, pupil="ink"):
    c.fill(c.ellipse_mask(cx, cy, rx + 1, ry + 1), "ink")
    c.fill(c.ellipse_mask(cx, cy, rx, ry), lid)
    c.fill(c.ellipse_mask(cx, cy, ry * 0.9, ry * 0.9), iris)
    c.fill(c.ellipse_mask(cx, cy, 0.8, ry * 0.6), pupil)


def _drop(c, cx, top, r, colour, light):
    m = c.ellipse_mask(cx, top + r * 1.6, r, r) | c.poly_mask([(cx - r * 0.7, top + r * 1.2), (cx, top), (cx + r * 0.7 - 1, top + r * 1.2)])
    c.fill(m, colour)
    c.px(int(cx - r * 0.4), int(top + r * 1.4), light)
    c.outline("ink")


def _ghost(c, colour, light, w=10):
    xx, yy = coords(c)
    m = c.ellipse_mask(w / 2, 4, w / 2 - 1, 3.5) | c.rect_mask(1, 4, w - 2, 4)
    m &= ~(((xx.astype(int) % 3) == 1) & (yy > 7))
    c.fill(m, colour)
    c.px(3, 4, "ink")
    c.px(w - 4, 4, "ink")
    c.px(2, 2, light)
    c.outline("ink")


def _bolt(c, colour, light):
    pts = [(6, 0), (2, 5), (5, 5), (3, 9), (8, 3), (5, 3), (7, 0)]
    c.fill(c.poly_mask(pts), colour)
    c.px(5, 1, light)
    c.outline("ink")


def icons(reg):
    for white in (False, True):
        sfx = "_white" if white else ""
        c = Canvas(12, 10)
        _eye(c, 6, 5, 5, 3, "bone" if not white else "white", "luc" if not white else "ash")
        reg.add("icon_lucidity" + sfx, c)
        c = Canvas(10, 10)
        _bolt(c, "pain" if not white else "white", "r2" if not white else "bone")
        reg.add("icon_pain" + sfx, c)
        if not white:
            pass
        c = Canvas(10, 10)
        _ghost(c, "fear" if not white else "white", "r5" if not white else "bone")
        reg.add("icon_fear" + sfx, c)
    # traits
    c = Canvas(10, 10)
    c.fill(c.ellipse_mask(5, 3, 2.5, 2.5), "bone")
    c.fill(c.ellipse_mask(5, 10, 4.5, 4) & (coords(c)[1] < 9.5), "ash")
    c.outline("ink")
    reg.add("trait_person", c)
    c = Canvas(10, 10)
    _eye(c, 5, 5, 4, 2.5, "bone", "luc")
    reg.add("trait_lucidity", c)
    c = Canvas(10, 10)
    _drop(c, 5, 1, 3, "pain", "r2")
    reg.add("trait_pain", c)
    c = Canvas(10, 10)
    _ghost(c, "fear", "r5")
    reg.add("trait_fear", c)
    c = Canvas(10, 10)  # vampire: a bat
    pts = [(0, 3), (3, 5), (4, 3), (5, 4), (6, 3), (7, 5), (10, 3), (8, 8), (6, 7), (5, 8), (4, 7), (2, 8)]
    c.fill(c.poly_mask(pts), "night3")
    c.px(4, 5, "pain")
    c.px(6, 5, "pain")
    c.outline("ink")
    reg.add("trait_vampire", c)
    c = Canvas(10, 10)  # ancient: an hourglass
    c.fill(c.poly_mask([(1, 1), (8, 1), (5, 5), (8, 8), (1, 8), (4, 5)]), "wood2")
    c.rect(3, 6, 4, 2, "luc")
    c.px(4, 4, "luc")
    c.rect(0, 0, 10, 1, "wood0")
    c.rect(0, 9, 10, 1, "wood0")
    c.outline("ink")
    reg.add("trait_ancient", c)
    c = Canvas(10, 10)  # eldritch: a many-eyed blot
    c.fill(c.ellipse_mask(5, 5, 4.5, 4), "rare0")
    for x, y in ((3, 3), (6, 4), (4, 6), (7, 7)):
        c.px(x, y, "r7")
    c.outline("ink")
    reg.add("trait_eldritch", c)

    # scene buttons (16 x 16)
    c = Canvas(16, 16)
    c.line([(12, 12), (12, 7), (10, 5), (4, 5)], "bone", 2)
    c.fill(c.poly_mask([(1, 5), (5, 1), (5, 9)]), "bone")
    c.outline("ink")
    reg.add("ui_back", c)
    c = Canvas(16, 16)
    xx, yy = coords(c)
    ang = np.arctan2(yy - 8, xx - 8)
    rad = np.hypot(xx - 8, yy - 8)
    teeth = (np.cos(ang * 6) > 0.2)
    gear = (rad < 5) | ((rad < 7) & teeth)
    gear &= rad > 2
    c.ramp(gear, ["grey", "ash", "bone"], sphere_light(c, 8, 8, 7, 7))
    c.outline("ink")
    reg.add("ui_settings", c)
    c = Canvas(16, 16)
    m = c.rect_mask(3, 2, 10, 8) | c.poly_mask([(3, 9), (7, 9), (6, 14), (4, 14)]) | c.poly_mask([(8, 9), (12, 9), (11, 14), (9, 14)])
    c.ramp(m, ["ash", "bone", "white"], sphere_light(c, 8, 5, 6, 8))
    c.px(3, 2, (0, 0, 0, 0))
    c.px(12, 2, (0, 0, 0, 0))
    c.outline("ink")
    reg.add("ui_tooth", c)
    c = Canvas(16, 16)
    m = c.rect_mask(4, 3, 9, 7) | c.poly_mask([(4, 9), (7, 9), (6, 14), (5, 14)]) | c.poly_mask([(9, 9), (12, 9), (11, 14), (10, 14)])
    c.ramp(m, ["ash", "bone", "white"], sphere_light(c, 8, 6, 6, 8))
    c.outline("ink")
    for x, y in ((2, 1), (14, 4)):
        c.px(x, y, "white")
        for d in (-1, 1):
            c.px(x + d, y, "r0")
            c.px(x, y + d, "r0")
    reg.add("get_tooth", c)
    c = Canvas(16, 16)
    import math
    pts = []
    for i in range(10):
        r = 7.5 if i % 2 == 0 else 3.2
        a = -math.pi / 2 + i * math.pi / 5
        pts.append((8 + r * math.cos(a), 8.2 + r * math.sin(a)))
    m = c.poly_mask(pts)
    c.ramp(m, ["gold0", "luc", "r0"], sphere_light(c, 8, 8, 7, 7))
    c.outline("ink")
    reg.add("get_star", c)
    c = Canvas(32, 32)
    c.fill(c.ellipse_mask(16, 16, 15, 15), "white")
    reg.add("mask_circle", c)
    c = Canvas(32, 32)
    c.fill(c.poly_mask([(16, 0), (31, 16), (16, 31), (0, 16)]), "white")
    reg.add("mask_diamond", c)


# --- cursors and tools ---------------------------------------------------------
def _pointer():
    c = Canvas(20, 20)
    pts = [(8, 8), (8, 19), (11, 16), (13, 19), (15, 18), (13, 15), (17, 15)]
    m = c.poly_mask(pts)
    c.ramp(m, ["ash", "bone", "white"], sphere_light(c, 10, 12, 6, 8))
    c.outline("ink")
    for x, y in ((4, 8), (8, 4), (12, 8), (8, 12)):
        pass
    c.px(5, 5, "r6")
    c.px(3, 8, "r5")
    c.px(8, 3, "r0")
    return c


def _dust(size, hot):
    """A stoppered vial of fae dust, tipped so its open mouth is the hot spot:
    glitter of every rainbow colour inside the glass and spilling out."""
    c = Canvas(size, size)
    hx, hy = hot
    # the glass body runs down-right from the neck
    body = c.poly_mask([(hx + 3, hy + 1), (hx + 1, hy + 3), (hx + 10, hy + 14), (hx + 14, hy + 10)])
    body |= c.ellipse_mask(hx + 11.5, hy + 11.5, 4.2, 4.2)
    c.fill(body, "fear0")
    r = rng(61)
    xx, yy = coords(c)
    glitter = body & (r.random((size, size)) < 0.55)
    cols = ["r0", "r5", "r6", "r7", "luc", "white"]
    pick = r.integers(0, len(cols), (size, size))
    for i, col in enumerate(cols):
        c.fill(glitter & (pick == i), col)
    # the glass: a pale rim with one shine along it
    c.fill(body & ~shrink(body), "glass")
    c.line([(hx + 3, hy + 3), (hx + 8, hy + 8)], "white")
    # the open neck, a cork hanging off it on its string
    c.line([(hx, hy), (hx + 2, hy + 2)], "ash", 2)
    c.rect(hx + 13, hy + 1, 3, 3, "wood1")
    c.px(hx + 13, hy + 1, "wood2")
    c.line([(hx + 2, hy + 1), (hx + 13, hy + 2)], "ash")
    c.outline("ink")
    for x, y, col in ((hx, hy, "white"), (hx - 3, hy - 2, "r0"), (hx - 1, hy - 5, "r6"), (hx - 6, hy - 1, "r5"),
                      (hx - 4, hy - 6, "white"), (hx - 8, hy - 4, "r7"), (hx - 2, hy - 8, "luc")):
        c.px(x, y, col)
    return c


def _hook(size_w, size_h, hot):
    """A steel fish-hook with its point at the hot spot and a red thread tied to
    its eye: bright and thick enough to stand out on its button."""
    c = Canvas(size_w, size_h)
    hx, hy = hot
    pts = [(hx + 6, 3), (hx + 6, hy + 9), (hx + 4, hy + 12), (hx, hy + 12), (hx - 2, hy + 9), (hx - 1, hy + 4), (hx, hy)]
    c.line(pts, "ink", 4)
    c.line(pts, "ash", 2)
    c.line(pts[:2], "white")
    # the barb
    c.line([(hx, hy), (hx + 2, hy + 3)], "ash", 2)
    c.px(hx, hy, "white")
    # the eye and the thread
    c.fill(c.ellipse_mask(hx + 6.5, 3, 2.2, 2.2) & ~c.ellipse_mask(hx + 6.5, 3, 0.9, 0.9), "ash")
    c.line([(hx + 7, 1), (hx + 9, 0)], "pain", 2)
    c.outline("ink")
    return c


def _needle(size, hot):
    c = Canvas(size, size)
    hx, hy = hot
    # syringe along the diagonal from the tip (hot spot) down-right
    c.line([(hx, hy), (hx + 6, hy + 6)], "ash")
    body = c.poly_mask([(hx + 6, hy + 4), (hx + 4, hy + 6), (hx + 14, hy + 16), (hx + 16, hy + 14)])
    c.ramp(body, ["r6", "glass", "white"], sphere_light(c, hx + 9, hy + 9, 8, 8))
    c.line([(hx + 15, hy + 13), (hx + 13, hy + 15)], "ash")
    c.line([(hx + 16, hy + 16), (hx + 19, hy + 19)], "grey", 2)
    c.line([(hx + 18, hy + 21), (hx + 21, hy + 18)], "ash", 2)
    c.outline("ink")
    c.px(hx, hy, "white")
    return c


def _drill(size, hot):
    c = Canvas(size, size)
    hx, hy = hot
    bit = c.poly_mask([(hx, hy), (hx + 5, hy + 2), (hx + 2, hy + 5)])
    c.fill(bit, "ash")
    for k in range(3):
        c.px(hx + 1 + k, hy + 2 + k, "grey")
    body = c.poly_mask([(hx + 4, hy + 2), (hx + 2, hy + 4), (hx + 12, hy + 15), (hx + 16, hy + 11)])
    c.ramp(body, ["night3", "steel", "ash"], sphere_light(c, hx + 8, hy + 8, 7, 7))
    grip = c.poly_mask([(hx + 12, hy + 12), (hx + 10, hy + 16), (hx + 13, hy + 20), (hx + 17, hy + 15)])
    c.fill(grip, "wood1")
    c.px(hx + 13, hy + 13, "pain")
    c.outline("ink")
    c.px(hx, hy, "white")
    return c


def _pliers(w, h, hot):
    c = Canvas(w, h)
    hx, hy = hot
    jaws_l = c.poly_mask([(hx - 1, hy), (hx - 4, hy + 8), (hx - 1, hy + 10)])
    jaws_r = c.poly_mask([(hx + 1, hy), (hx + 4, hy + 8), (hx + 1, hy + 10)])
    c.fill(jaws_l | jaws_r, "ash")
    c.px(hx, hy + 10, "steel")
    c.fill(c.ellipse_mask(hx + 0.5, hy + 11, 2, 2), "steel")
    c.line([(hx - 1, hy + 12), (hx - 5, hy + 24)], "pain", 3)
    c.line([(hx + 2, hy + 12), (hx + 6, hy + 24)], "pain", 3)
    c.outline("ink")
    c.px(hx, hy + 11, "white")
    return c


def cursors(reg):
    reg.add("cursor", _pointer())
    reg.add("cursor_dust", _dust(32, (16, 16)))
    reg.add("cursor_hook", _hook(22, 30, (10, 16)))
    reg.add("cursor_needle", _needle(32, (10, 10)))
    reg.add("cursor_drill", _drill(32, (11, 10)))
    reg.add("cursor_pliers", _pliers(30, 36, (15, 10)))


def _icon28(draw, locked=False):
    c = Canvas(28, 28)
    inner = draw()
    # centre the tool drawing, leaving the frame's margin clear
    m = inner.alpha_mask()
    ys, xs = np.nonzero(m)
    x0, y0 = xs.min(), ys.min()
    w, h = xs.max() - x0 + 1, ys.max() - y0 + 1
    c.blit(_crop(inner, x0, y0, w, h), (28 - w) // 2, (28 - h) // 2)
    if locked:
        # dimmed and bound by a chain: the pliers wait for the rising tooth
        grey = c.alpha_mask()
        c.fill(grey & (((coords(c)[0] + coords(c)[1]).astype(int) % 2) == 0), "night2")
        c.fill(c.rect_mask(9, 13, 10, 8), "gold0")
        c.fill(c.rect_mask(10, 14, 8, 6), "luc")
        c.fill(c.ellipse_mask(14, 13, 3.5, 4) & ~c.ellipse_mask(14, 13, 2, 2.6) & (coords(c)[1] < 14), "ash")
        c.px(14, 16, "ink")
        c.px(14, 17, "ink")
    return c


def _crop(c, x, y, w, h):
    o = Canvas(w, h)
    o.a = c.a[y:y + h, x:x + w].copy()
    return o


def tools(reg):
    reg.add("tools_dust", _icon28(lambda: _dust(32, (16, 16))))
    reg.add("tools_hook", _icon28(lambda: _hook(22, 30, (10, 16))))
    reg.add("tools_needle", _icon28(lambda: _needle(32, (10, 10))))
    reg.add("tools_drill", _icon28(lambda: _drill(32, (11, 10))))
    reg.add("tools_pliers", _icon28(lambda: _pliers(30, 36, (15, 10))))
    reg.add("tools_pliers_locked", _icon28(lambda: _pliers(30, 36, (15, 10)), locked=True))


# --- logo and signs ----------------------------------------------------------
def title():
    c = Canvas(200, 60)
    m = text_mask("Gumshade", "tall", 1)
    S = 4
    big = np.repeat(np.repeat(m, S, 0), S, 1)
    h, w = big.shape
    ox, oy = (200 - w) // 2, 6
    mask = c.mask()
    mask[oy:oy + h, ox:ox + w] = big[:min(h, 60 - oy)]
    xx, yy = coords(c)
    lv = np.clip(1 - (yy - oy) / 30, 0, 1)
    c.ramp(mask, ["skin0", "ash", "bone", "white"], lv)
    # drips of blood from the bottoms of some strokes
    r = rng(41)
    bottom = mask & ~np.roll(mask, -1, axis=0)
    cols = np.nonzero(bottom.any(axis=0))[0]
    for x in cols[::5]:
        ys = np.nonzero(bottom[:, x])[0]
        y = ys.max()
        ln = int(r.integers(2, 12))
        c.rect(int(x), int(y) + 1, 1, ln, "blood")
        c.px(int(x), int(y) + ln + 1, "pain")
    c.outline("ink")
    c.outline("fear0", diag=False)
    return c


def closed_sign():
    c = Canvas(120, 60)
    # two chains and a crooked board
    c.line([(20, 0), (26, 14)], "grey")
    c.line([(100, 0), (94, 14)], "grey")
    board = c.poly_mask([(6, 14), (114, 12), (116, 54), (4, 57)])
    xx, yy = coords(c)
    grain = (np.sin(yy * 1.7 + np.sin(xx * 0.11) * 2) > 0.6)
    c.ramp(board, ["wood0", "wood1", "wood2"], np.clip(0.8 - yy / 80 - grain * 0.3, 0, 1))
    t = text_mask("CLOSED", "tall", 1)
    t2 = np.repeat(np.repeat(t, 3, 0), 2, 1)
    h, w = t2.shape
    ox, oy = (120 - w) // 2, 22
    tm = c.mask()
    tm[oy:oy + h, ox:ox + w] = t2
    c.fill(grow(tm) & board, "ink")
    c.fill(tm, "blood")
    c.fill(tm & np.roll(~tm, 1, axis=0), "pain")
    for x, y in ((26, 15), (94, 14)):
        c.px(x, y, "ash")
    # a slash of claw marks across the corner
    for k in range(3):
        c.line([(88 + k * 4, 40), (100 + k * 4, 52)], "wood0")
    c.outline("ink")
    return c


def add(reg):
    frames(reg)
    icons(reg)
    cursors(reg)
    tools(reg)
    reg.add("title", title())
    reg.add("closed_sign", closed_sign())
