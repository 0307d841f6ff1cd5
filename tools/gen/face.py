"""The mouth scene's face: gums and their mask, the lips, the framing face
outline, the sixteen tooth kinds with their silhouette, and the gore strip."""
import math

import numpy as np

from .pixel import P, Canvas, BAYER4, clusters, coords, grow, plateaus, shrink, sphere_light, rng
from .glyphs import text_mask, stamp

W, H = 480, 272
# The game puts its teeth on the same points (TOOTH_SOCKETS in game/mouth_geometry.h); a test
# reads these two lines against them.
UPPER = [(158, 99), (190, 97), (223, 95), (257, 95), (290, 97), (322, 99)]
LOWER = [(158, 172), (190, 174), (223, 176), (257, 176), (290, 174), (322, 172)]
GUM = ["gum0", "blood", "gum1", "gum2"]


def _arch_up(x):
    return 95 + 0.000595 * (x - 240) ** 2


def _arch_lo(x):
    return 176 - 0.000595 * (x - 240) ** 2


def _scallop(x, sockets, sign):
    """Gum edge: arched above each tooth's centre, dipping between teeth."""
    xs = np.array([s[0] for s in sockets], dtype=float)
    d = np.min(np.abs(x[..., None] - xs), axis=-1)
    inside = (x > xs[0] - 18) & (x < xs[-1] + 18)
    # 0 at a tooth's centre, 1 half-way to the next
    t = np.clip(d / 16.5, 0, 1)
    amt = np.where(inside, 8 - 5 * t ** 2, 3)
    return amt * sign


FLESH = ["ink", "night1", "night2", "gum0", "blood", "gum1", "gum2"]
# Lumps of the wet flesh, in screen coordinates, shared by the gums and their mask.
_FLESH_MOTTLE = clusters((H, W), 7, 37) - 0.5


def _flesh_light(xx, yy):
    """One light field for the whole inside of the mouth, shared by the gums and
    their mask so the two meet without a seam: wet gum lit near the teeth, falling
    into the dark throat between the rows and into the cheeks at the sides."""
    up = _arch_up(xx)
    lo = _arch_lo(xx)
    gum_u = np.clip(1 - (up - yy) / 70, 0, 1) ** 1.4 * 0.95
    gum_l = np.clip(1 - (yy - lo) / 70, 0, 1) ** 1.4 * 0.95
    mid = (up + lo) / 2
    half = (lo - up) / 2
    cav = np.clip(np.abs(yy - mid) / np.maximum(half, 1), 0, 1) ** 2 * 0.42
    lv = np.where(yy < up, gum_u, np.where(yy > lo, gum_l, cav))
    side = np.clip((np.abs(xx - 240) - 120) / 130, 0, 1)
    # the cheeks' inner walls fall away into shadow towards the mouth corners
    wall = np.clip((_mouth_oval(xx, yy) - 0.5) / 0.5, 0, 1) ** 1.3
    return lv * (1 - side * 0.85) * (1 - wall * 0.8)


def _flesh_level(xx, yy):
    """The light field as the ramp paints it: lumpy patches of one tone each, with
    ordered dither only in the short bands where one tone gives way to the next."""
    h, w = xx.shape
    lv = _flesh_light(xx, yy) + _FLESH_MOTTLE[:h, :w] * 0.13
    return plateaus(np.clip(lv, 0, 1), len(FLESH), soft=0.22)


def _throat(c, xx, yy):
    """Between the rows: the soft palate's arch, the dark hole of the throat with
    the uvula hanging into it, and the back of the tongue rising from below."""
    up = _arch_up(xx)
    lo = _arch_lo(xx)
    cav = (yy >= up) & (yy <= lo)
    # the throat opens as an arch under the palate; beside it the cheeks' dark walls
    hole = c.ellipse_mask(240, 158, 78, 40)
    wall = cav & ~hole
    wl = 0.8 - np.abs(yy - 132) / 70 - np.clip(np.abs(xx - 240) - 110, 0, None) / 90
    wl = wl + _FLESH_MOTTLE * 0.15
    c.ramp(wall, ["ink", "night1", "night2", "gum0"], plateaus(np.clip(wl, 0, 1), 4, soft=0.25))
    # the palate's rim, lit a little where it arches over the hole
    rim = cav & grow(hole) & ~hole & (yy < 150)
    c.fill(rim, "gum0")
    c.fill(cav & hole, "ink")
    c.fill(cav & hole & (yy > 134) & ~c.ellipse_mask(240, 162, 70, 34), "night1")
    # the uvula: a wet drop of flesh hanging from the top of the arch
    drop = c.ellipse_mask(240, 127.5, 4.5, 5.5) | (c.poly_mask([(237, 117), (243, 117), (244, 126), (236, 126)]))
    drop &= yy >= 117
    c.fill(grow(drop) & ~drop & hole, "night2")
    c.fill(drop, "gum1")
    c.fill(drop & (xx > 241.5), "blood")
    c.fill(drop & (yy > 131), "gum0")
    c.fill(drop & (xx < 239.5) & (yy > 121) & (yy < 129), "gum2")
    c.px(238, 126, "skin3")
    # the tongue: pale and swollen, its back humped up behind the lower teeth
    tongue = c.ellipse_mask(240, 191, 104, 42) & (yy > 148)
    tl = sphere_light(c, 240, 185, 104, 40, 0.0, 1.0)
    # it sinks into shadow under the teeth, where the lower sockets sit
    tl = tl * np.clip(1 - (yy - 159) / 20, 0, 1) + _FLESH_MOTTLE * 0.08
    c.ramp(tongue, ["night1", "night2", "skin0", "gum1", "skin1"], plateaus(np.clip(tl, 0, 1), 5, soft=0.22))
    c.fill(tongue & ~shrink(tongue) & (yy < 190), "night1")
    # the furrow down its middle: a soft trough that is widest at the back and fades out towards
    # the tip, shaded on its far side and wet on its near one (a hard line would read as a stick)
    half = np.clip(1.6 - (yy - 152) / 18, 0, None)
    groove = (np.abs(xx - 240) <= half) & (yy > 150) & (yy < 184) & tongue
    c.fill(groove, "skin0")
    c.fill(groove & (xx > 240) & (yy < 170), "night2")
    c.fill(grow(groove) & ~groove & tongue & (yy < 166) & (xx < 240), "gum2")
    # a few wet glints along the hump, never near the lower sockets
    r = rng(13)
    for _ in range(9):
        gx = int(r.uniform(176, 304))
        top = np.argmax(tongue[:, gx])
        if top:
            c.px(gx, top + 2, "skin2")
            if r.random() < 0.4:
                c.px(gx + 1, top + 2, "skin3")


def gums():
    c = Canvas(W, H)
    xx, yy = coords(c)
    c.ramp(c.mask() | True, FLESH, _flesh_level(xx, yy))
    _throat(c, xx, yy)
    return c


def gums_mask():
    c = Canvas(W, H)
    xx, yy = coords(c)
    up_edge = _arch_up(xx) - _scallop(xx, UPPER, 1)
    lo_edge = _arch_lo(xx) + _scallop(xx, LOWER, 1)
    um = yy < up_edge
    lm = yy > lo_edge
    lv = _flesh_level(xx, yy)
    c.ramp(um | lm, FLESH, lv)
    # a wet highlight hugging the edge, a dark rim where gum meets tooth
    rim_u = um & ~shrink(um)
    rim_l = lm & ~shrink(lm)
    near = np.abs(xx - 240) < 130
    c.fill(shrink(um) & ~shrink(shrink(um)) & near & ((xx.astype(int) % 3) != 0), "gum2")
    c.fill(shrink(lm) & ~shrink(shrink(lm)) & near & ((xx.astype(int) % 3) != 0), "gum2")
    c.fill(rim_u | rim_l, "gum0")
    # veins: a few dark threads in the gum
    r = rng(11)
    for i in range(16):
        x0 = r.uniform(130, 350)
        upper = i % 2 == 0
        y0 = _arch_up(x0) - 14 if upper else _arch_lo(x0) + 14
        pts = [(x0, y0)]
        for k in range(5):
            x0 += r.uniform(-6, 6)
            y0 += r.uniform(-7, -2) if upper else r.uniform(2, 7)
            pts.append((x0, y0))
        m = c.line_mask(pts) & (um if upper else lm)
        c.fill(m & ~grow(rim_u | rim_l), "blood")
    return c


# The mouth opens inside a fixed oval: its ends are the mouth corners, so the
# lips stretch from pinned corners instead of sliding apart as two flat bands.
MOUTH_CX, MOUTH_CY, MOUTH_RX, MOUTH_RY = 240, 143.5, 152, 200


def _skin_above(xx, yy):
    """Light on the skin above the mouth, in screen coordinates: the top lip and
    the cheeks share it, so a closed mouth shows no join."""
    m = _near_mouth(xx)
    return np.clip(0.85 - (yy / 144) * (0.55 * m + 0.25 * (1 - m)) - np.abs(xx - 240) / 600, 0, 1)


def _skin_below(xx, yy):
    """Light on the chin, in screen coordinates (the bottom lip sits at y 144)."""
    m = _near_mouth(xx)
    return np.clip(0.35 + 0.22 * (1 - m) + (yy - 144 - _lip_profile(xx, 140, 30)) / 160 - np.abs(xx - 240) / 700, 0, 1)


SKIN = ["skin0", "skin1", "skin2", "skin3"]
# Mottling of the skin, in screen coordinates, so the cheeks and both lips share it.
_MOTTLE = clusters((H, W), 12, 23) - 0.5


def _skin_level(level, y0):
    """A skin light level as the ramp should paint it: flat clusters of each tone
    with ordered dither only in the short bands between them."""
    h = level.shape[0]
    return plateaus(np.clip(level + _MOTTLE[y0:y0 + h] * 0.05, 0, 1), len(SKIN), soft=0.25)


def _near_mouth(xx):
    """1 over the lips, 0 out on the cheeks: only the lips sink into shadow."""
    return np.clip(1 - (np.abs(xx - 240) - 120) / 60, 0, 1)


def _mouth_oval(xx, yy):
    return ((xx - MOUTH_CX) / MOUTH_RX) ** 2 + ((yy - MOUTH_CY) / MOUTH_RY) ** 2


def face_outline():
    """Cheeks, jaw and the shadow under the nose, framing the mouth: everything
    outside the oval the lips move in is skin that never moves."""
    c = Canvas(W, H)
    xx, yy = coords(c)
    e = ((xx - 240) / 262) ** 2 + ((yy - 146) / 190) ** 2
    frame = e > 1
    oval = _mouth_oval(xx, yy)
    cheek = (oval > 1) & ~frame
    c.ramp(cheek & (yy < 144), SKIN, _skin_level(_skin_above(xx, yy), 0))
    c.ramp(cheek & (yy >= 144), SKIN, _skin_level(_skin_below(xx, yy), 0))
    # only where the lips meet does the oval they move in show: a short deep crease
    # at each corner, fading out along the fold; elsewhere the skin runs on unbroken
    crease = cheek & grow(oval <= 1)
    near = np.abs(yy - MOUTH_CY)
    c.fill(crease & (near < 4), "night2")
    c.fill(crease & (near < 2), "ink")
    # the corners of the mouth: the lips' parting runs on past the corner as a short fold that
    # curls down into the cheek, dark in its crease and caught by the light just above it
    for s in (-1, 1):
        cx = MOUTH_CX + s * MOUTH_RX
        fold = [(cx, 143.5), (cx + s * 5, 143.2), (cx + s * 9, 144.2), (cx + s * 12, 146.2), (cx + s * 14, 148.8)]
        line = c.line_mask(fold) & cheek
        c.fill(line, "night2")
        c.fill(line & (np.abs(xx - cx) < 6), "ink")
        lit = c.line_mask([(x, y - 1) for x, y in fold[:4]]) & cheek & ~line
        c.fill(lit, "skin2")
        c.fill(c.line_mask([(x, y + 1) for x, y in fold[1:4]]) & cheek & ~line & ~lit, "skin0")
    shade = np.clip((e - 1) / 0.5, 0, 1)
    c.ramp(frame, ["skin1", "skin0", "night3", "night2"], plateaus(shade, 4, soft=0.3))
    c.fill(frame & ~shrink(frame), "ink")
    # nostril shadows at the top centre
    for s in (-1, 1):
        c.fill(c.ellipse_mask(240 + s * 22, 2, 11, 5), "night2")
        c.fill(c.ellipse_mask(240 + s * 22, 1, 7, 3), "ink")
    return c


def _lip_profile(x, span=150, th=26):
    u = np.clip(1 - ((x - 240) / span) ** 2, 0, 1)
    return th * u ** 0.55


def top_lip(hooked=False):
    c = Canvas(W, 144)
    xx, yy = coords(c)
    th = _lip_profile(xx)
    bow = 3.5 * np.exp(-((xx - 240) / 9) ** 2) - 2 * np.exp(-((np.abs(xx - 240) - 16) / 10) ** 2)
    edge = 143 - th + bow
    skin = yy < edge
    # pale, clammy skin: lit from above, darkening to the lip
    c.ramp(skin, SKIN, _skin_level(_skin_above(xx, yy), 0))
    # the lips part a little in the middle, as a sleeper's do
    lower = 143 - 3 * th / 26
    lip = ~skin & (th > 0.5) & (yy < lower + 1)
    # the lip is lit along its upper roll and sinks to wet dark where it parts
    rel = np.clip((yy - edge) / np.maximum(th, 1), 0, 1)
    vlv = np.clip(0.95 - rel * 1.05 + 0.25 * np.exp(-((rel - 0.3) / 0.18) ** 2), 0, 1) * 0.85
    vlv = plateaus(np.clip(vlv + _MOTTLE[:144] * 0.1, 0, 1), 4, soft=0.25)
    c.ramp(lip, ["ink", "blood", "gum1", "skin1"], vlv)
    c.fill(~skin & ~lip & (th <= 0.5), "night1")
    c.a[~skin & (yy >= lower + 1) & (th > 0.5)] = 0
    # lip border and the seam where the lips meet
    c.fill(lip & ~shrink(lip) & (yy < lower - 1), "skin0")
    c.fill((yy > 142) & (th <= 0.5), "ink")
    c.fill(lip & (yy > lower - 1.5), "ink")
    c.fill(lip & (yy > lower - 2.5) & (yy <= lower - 1.5), "night1")
    # philtrum grooves
    for s in (-1, 1):
        g = (np.abs(xx - (240 + s * 9 + s * (yy - 60) * 0.06)) < 0.6) & (yy > 62) & (yy < edge - 2)
        c.fill(g, "skin1")
    # chapped cracks across the lip
    r = rng(21)
    for i in range(26):
        x = int(r.uniform(110, 370))
        e0 = int(edge[0, x]) + 2
        for y in range(e0, 139):
            if (y + i) % 3 != 0:
                c.px(x + (y % 2), y, "blood")
    # stubble-like pores: sparse darker specks on the skin
    pores = (r.random((144, W)) < 0.012) & skin & (yy > 40)
    c.fill(pores, "skin1")
    if hooked:
        _wet_rim(c, lip & (yy > lower - 2.5) & (yy <= lower - 1.5), xx, 21)
        _hook_top(c)
    return c


def _wet_rim(c, rim, xx, seed):
    """The inner edge of a lip pulled open: wet, catching the light, brightest at
    the stretched corners."""
    corner = np.clip((np.abs(xx - 240) - 60) / 70, 0, 1)
    r = rng(seed)
    c.fill(rim & (corner > 0.1), "gum1")
    c.fill(rim & (corner > 0.45), "gum2")
    c.fill(rim & (r.random(rim.shape) < 0.05 + 0.3 * corner) & (corner > 0.3), "skin3")
    c.fill(rim & (r.random(rim.shape) < 0.08 * corner) & (corner > 0.6), "white")


def bottom_lip(hooked=False):
    c = Canvas(W, 128)
    xx, yy = coords(c)
    th = _lip_profile(xx, 140, 30)
    edge = th
    upper = 4 * th / 30
    lip = (yy < edge) & (yy >= upper)
    rel = np.clip(yy / np.maximum(th, 1), 0, 1)
    # fuller than the top lip: wet dark at the parting, a swollen lit roll below
    vlv = np.clip(0.1 + rel * 1.1 - 0.35 * np.clip((rel - 0.8) / 0.2, 0, 1), 0, 1) * 0.9
    vlv = plateaus(np.clip(vlv + _MOTTLE[144:] * 0.1, 0, 1), 5, soft=0.25)
    c.ramp(lip, ["ink", "blood", "gum1", "skin1", "skin2"], vlv)
    skin = ~lip & (yy >= edge)
    c.ramp(skin, SKIN, _skin_level(_skin_below(xx, yy + 144), 144))
    # the shadow tucked under the lip and the chin's dimple
    under = skin & (yy < edge + 5) & (th > 4)
    c.fill(under, "skin0")
    c.fill(lip & ~shrink(lip) & (yy > upper + 1), "skin0")
    c.fill((yy < 1) & (th <= 0.5), "ink")
    c.fill(lip & (yy < upper + 1), "ink")
    c.fill(lip & (yy >= upper + 1) & (yy < upper + 2), "night1")
    c.a[(yy < upper) & (th > 0.5)] = 0
    chin = c.ellipse_mask(240, 113, 40, 9) & ~c.ellipse_mask(240, 110, 38, 8)
    c.fill(chin & (yy > 108), "skin1")
    r = rng(22)
    for i in range(28):
        x = int(r.uniform(120, 360))
        e1 = int(edge[0, x]) - 2
        for y in range(5, max(5, e1)):
            if (y + i) % 3 != 0:
                c.px(x + (y % 2), y, "blood")
    if hooked:
        _wet_rim(c, lip & (yy >= upper + 1) & (yy < upper + 2), xx, 22)
        _hook_bottom(c)
    return c


def _hook_shape(c, x, y_lip, y_end, down):
    """A steel hook biting into the lip at (x, y_lip), its line running to y_end."""
    s = 1 if down else -1
    # line
    for y in range(min(y_lip, y_end), max(y_lip, y_end) + 1):
        c.px(x + 4, y, "ash")
        c.px(x + 5, y, "ink")
    # the bend and barb
    pts = [(x + 4, y_lip - s * 2), (x + 3, y_lip - s * 5), (x, y_lip - s * 6), (x - 3, y_lip - s * 5),
           (x - 4, y_lip - s * 2), (x - 3, y_lip)]
    c.line(pts, "ink", 3)
    c.line(pts, "ash", 1)
    c.px(x - 3, y_lip + s, "white")
    # skin pulled into a pucker around the point, and a bead of blood
    for d in range(1, 9):
        c.px(x - 3 - d, y_lip + s * (d // 3), "skin0")
        c.px(x - 3 + d, y_lip + s * (d // 3), "skin0")
    c.px(x - 3, y_lip + 2 * s, "pain")
    c.px(x - 3, y_lip + 3 * s, "blood")


def _hook_top(c):
    for x in (200, 290):
        _hook_shape(c, x, 138, 0, down=False)


def _hook_bottom(c):
    for x in (210, 278):
        _hook_shape(c, x, 6, 127, down=True)


# --- teeth ------------------------------------------------------------------
TW, TH = 28, 40


def _tooth_mask(c, crown_w=22, crown_top=1, crown_h=26, roots=2, root_len=12, taper=0.0, point=False):
    xx, yy = coords(c)
    cx = TW / 2
    hw = crown_w / 2
    top, bot = crown_top, crown_top + crown_h
    # the crown narrows towards its neck at the gum line, and (with taper) towards its top
    neck = 2.5 * np.clip((yy - (bot - 9)) / 9, 0, 1) ** 1.5
    m = (np.abs(xx - cx) <= hw - neck - taper * np.clip((bot - yy) / crown_h, 0, 1) * hw) & (yy >= top) & (yy < bot)
    # rounded crown corners
    for sx in (-1, 1):
        corner = c.ellipse_mask(cx + sx * (hw - 3), top + 3, 3.2, 3.2)
        box = (np.abs(xx - (cx + sx * (hw - 1.5))) < 1.6) & (yy < top + 3)
        m &= ~(box & ~corner)
    if point:
        tip = c.poly_mask([(cx - hw, bot - 6), (cx, top - 1), (cx + hw - 1, bot - 6), (cx + hw - 1, bot), (cx - hw, bot)])
        m = tip & (yy >= top - 1) & (yy < bot) & (np.abs(xx - cx) <= hw)
    # roots
    rtop, rbot = bot, min(TH - 1, bot + root_len)
    if roots == 1:
        rm = c.poly_mask([(cx - hw + 3, rtop), (cx + hw - 4, rtop), (cx + 1, rbot), (cx - 2, rbot)])
    else:
        rm = c.poly_mask([(cx - hw + 2, rtop), (cx - 1, rtop), (cx - 4, rbot), (cx - hw + 4, rbot)])
        rm |= c.poly_mask([(cx, rtop), (cx + hw - 3, rtop), (cx + hw - 5, rbot), (cx + 2, rbot)])
        rm |= c.rect_mask(int(cx - hw + 2), rtop, int(crown_w - 4), 3)
    return m, rm & (yy >= rtop)


def _paint_tooth(c, crown, root, ramp, root_ramp=None, light=None):
    xx, yy = coords(c)
    lv = sphere_light(c, TW / 2, 12, 12, 16) if light is None else light
    c.ramp(crown, ramp, lv)
    c.ramp(root, root_ramp or ["skin0", "skin1", "ash"], lv * 0.8)
    c.outline("ink")


def _base(kind):
    c = Canvas(TW, TH)
    BONE = ["ash", "bone", "bone", "white"]
    if kind == "adult":
        cr, rt = _tooth_mask(c)
        _paint_tooth(c, cr, rt, BONE)
        c.fill(c.line_mask([(13, 2), (13, 5)]) & cr, "ash")
        c.fill(c.line_mask([(9, 3), (11, 4), (16, 4), (18, 3)]) & cr, "ash")
    elif kind == "baby":
        cr, rt = _tooth_mask(c, crown_w=16, crown_top=9, crown_h=18, roots=1, root_len=6)
        _paint_tooth(c, cr, rt, ["ash", "bone", "white", "white"], ["skin1", "skin2"])
        c.px(11, 11, "white")
    elif kind == "cracked":
        cr, rt = _tooth_mask(c)
        chip = c.poly_mask([(14, 0), (26, 0), (26, 9), (20, 5)])
        cr &= ~chip
        _paint_tooth(c, cr, rt, ["grey", "ash", "bone"])
        crack = c.line_mask([(17, 5), (14, 10), (16, 14), (12, 19), (14, 24), (12, 30)])
        c.fill(crack & (cr | rt), "ink")
        c.fill(c.line_mask([(16, 14), (20, 17)]) & cr, "night2")
    elif kind == "dirty":
        cr, rt = _tooth_mask(c)
        _paint_tooth(c, cr, rt, ["dirt", "wood2", "ash", "bone"])
        r = rng(31)
        stains = (r.random((TH, TW)) < 0.22) & cr
        c.fill(stains & ~shrink(cr, ) & False, "dirt")
        xx, yy = coords(c)
        c.fill(cr & ((yy > 20) | ((xx + yy) % 5 == 0)) & shrink(cr), "dirt")
        c.fill(cr & (yy > 23) & shrink(cr), "rot")
    elif kind == "decayed":
        cr, rt = _tooth_mask(c, crown_w=20, taper=0.15)
        bite = c.ellipse_mask(9, 2, 5, 5) | c.ellipse_mask(21, 0, 4, 4)
        cr &= ~bite
        _paint_tooth(c, cr, rt, ["ink", "rot", "dirt", "wood2"], ["night2", "skin0"])
        c.fill(c.ellipse_mask(15, 12, 4, 5) & cr, "ink")
        c.fill(c.ellipse_mask(15, 11, 2, 2.5) & cr, "night1")
        c.fill(c.ellipse_mask(10, 19, 2, 2) & cr, "ink")
    elif kind == "wooden":
        cr, rt = _tooth_mask(c, crown_w=20, roots=1, root_len=12)
        xx, yy = coords(c)
        grain = ((np.sin(xx * 1.3 + np.sin(yy * 0.35) * 1.8) > 0.55)).astype(float)
        lv = sphere_light(c, TW / 2, 12, 12, 16) * 0.7 + 0.2 - grain * 0.3
        _paint_tooth(c, cr, rt, ["wood0", "wood1", "wood2"], ["wood0", "wood1"], light=lv)
        c.rect(13, 2, 2, 2, "wood0")  # a peg hole
    elif kind == "crowned":
        cr, rt = _tooth_mask(c, crown_top=8, crown_h=22, root_len=10)
        _paint_tooth(c, cr, rt, ["ash", "bone", "bone", "white"])
        xx, yy = coords(c)
        # a crown with three points sits on the tooth's top
        crown = c.poly_mask([(4, 12), (4, 3), (8, 7), (14, 0), (20, 7), (24, 3), (24, 12)])
        c.fill(grow(crown) & ~crown & ~cr, "ink")
        c.ramp(crown, ["gold0", "luc", "r0"], sphere_light(c, 12, 6, 12, 8))
        c.fill(crown & (np.abs(yy - 10.5) < 1), "gold0")
        c.fill(c.ellipse_mask(14, 7, 2, 2), "pain")
        c.px(13, 6, "r2")
        for x in (7, 21):
            c.px(x, 9, "r6")
        for x, y in ((4, 3), (14, 0), (24, 3)):
            c.px(x, y, "white")
    elif kind == "aged":
        cr, rt = _tooth_mask(c, crown_w=20, crown_top=0, crown_h=28, root_len=11)
        _paint_tooth(c, cr, rt, ["wood1", "wood2", "r0", "bone"])
        xx, yy = coords(c)
        c.fill(cr & ((yy.astype(int) % 6) == 3) & shrink(cr), "wood1")
        c.fill(cr & (yy > 24), "skin1")  # receding gum line
    elif kind == "sparkling":
        cr, rt = _tooth_mask(c, crown_w=20, crown_top=4, crown_h=24, root_len=10)
        xx, yy = coords(c)
        # an icy, polished crown: a cold rim, white face, one long shine
        _paint_tooth(c, cr, rt, ["r5", "bone", "white", "white"], ["skin1", "skin2"],
                     light=np.clip(sphere_light(c, 12, 14, 11, 14) * 1.2, 0, 1))
        c.fill(c.rect_mask(7, 7, 2, 12) & cr, "white")
        # four-point glints in the rarity colours, big ones reaching past the outline
        for x, y, col, arm in ((5, 4, "r0", 3), (22, 9, "r6", 3), (13, 20, "r5", 2), (20, 26, "white", 1)):
            for d in range(-arm, arm + 1):
                tip = "white" if abs(d) < arm else col
                c.px(x + d, y, tip)
                c.px(x, y + d, tip)
            c.px(x, y, "white")
    elif kind == "glass":
        cr, rt = _tooth_mask(c)
        xx, yy = coords(c)
        c.ramp(cr, ["blue2", "r6", "glass", "white"], sphere_light(c, 14, 12, 12, 16) * 0.6 + 0.15)
        c.ramp(rt, ["blue2", "r6"], 0.6)
        hollow = shrink(shrink(cr)) & ~shrink(shrink(shrink(shrink(cr))))
        c.fill(hollow & (yy > 8), "r6")
        c.fill(c.rect_mask(6, 4, 1, 12) & cr, "white")
        c.fill(c.rect_mask(8, 3, 1, 4) & cr, "white")
        c.outline("blue1")
    elif kind == "silver":
        cr, rt = _tooth_mask(c)
        lv = sphere_light(c, 11, 10, 10, 14)
        _paint_tooth(c, cr, rt, ["blue2", "steel", "ash", "white"], ["night3", "steel"], light=lv ** 1.6)
        c.fill(c.rect_mask(7, 4, 2, 10) & cr, "white")
    elif kind == "gold":
        cr, rt = _tooth_mask(c)
        lv = sphere_light(c, 11, 10, 10, 14)
        _paint_tooth(c, cr, rt, ["gold0", "luc", "r0", "white"], ["gold0", "luc"], light=lv ** 1.4)
        c.fill(c.rect_mask(7, 4, 2, 9) & cr, "white")
    elif kind == "sharp":
        cr, rt = _tooth_mask(c, crown_w=18, crown_top=0, crown_h=27, roots=1, root_len=12, point=True)
        _paint_tooth(c, cr, rt, ["fear0", "ash", "bone", "white"], ["night3", "fear0"],
                     light=sphere_light(c, 12, 14, 10, 18))
        c.px(14, 2, "white")
    elif kind == "gemini":
        m1, r1 = _tooth_mask(c, crown_w=12, crown_top=2, crown_h=24, roots=1, root_len=12)
        sh = 7
        m1 = np.roll(m1, -sh, axis=1)
        r1 = np.roll(r1, -sh, axis=1)
        m2, r2 = np.roll(m1, 2 * sh, axis=1), np.roll(r1, 2 * sh, axis=1)
        m2 = np.roll(m2, 2, axis=0)
        c.ramp(m1, ["fear0", "r5", "bone", "white"], sphere_light(c, 7, 12, 7, 14))
        c.ramp(m2, ["fear0", "r6", "bone", "white"], sphere_light(c, 21, 14, 7, 14))
        c.ramp(r1 | r2, ["night3", "fear0"], 0.5)
        c.outline("ink")
        # the tangle that ties them
        c.line([(7, 30), (21, 34)], "r5")
        c.line([(21, 30), (7, 35)], "r6")
    elif kind == "watcher":
        cr, rt = _tooth_mask(c)
        _paint_tooth(c, cr, rt, ["ash", "bone", "white"], ["night3", "fear0"])
        c.fill(c.ellipse_mask(14, 12, 8, 6), "ink")
        c.fill(c.ellipse_mask(14, 12, 7, 5), "white")
        c.fill(c.ellipse_mask(14, 12, 4, 4.2), "fear")
        c.fill(c.ellipse_mask(14, 12, 2, 3.2), "ink")
        c.px(12, 10, "white")
        for x in (7, 10, 14, 18, 21):
            c.px(x, 5, "ink")  # lashes
    elif kind == "key":
        xx, yy = coords(c)
        bow = c.ellipse_mask(14, 8, 9, 8) & ~c.ellipse_mask(14, 8, 4, 3.5)
        shaft = c.rect_mask(12, 15, 5, 17)
        bit = c.rect_mask(17, 27, 6, 3) | c.rect_mask(17, 33, 5, 3) | c.rect_mask(12, 32, 5, 6)
        m = bow | shaft | bit
        c.ramp(m, ["night2", "fear0", "steel", "ash"], sphere_light(c, 12, 10, 10, 12) * 0.85)
        c.outline("ink")
        c.outline("fear", grow(c.alpha_mask()) if False else None) if False else None
        c.px(9, 4, "white")
        c.fill(c.ellipse_mask(14, 8, 2.5, 2) & ~c.alpha_mask(), "r5")
    elif kind == "silhouette":
        cr, rt = _tooth_mask(c)
        xx, yy = coords(c)
        c.ramp(cr | rt, ["night2", "night3"], np.clip(1 - yy / 50, 0, 1))
        c.outline("grey")
        q = text_mask("?", "tall")
        stamp(c, q, 12, 9, "blue2")
    else:
        raise ValueError(kind)
    return c


TOOTH_KINDS = ["cracked", "dirty", "decayed", "wooden", "adult", "baby", "crowned", "aged",
               "sparkling", "glass", "silver", "gold", "sharp", "gemini", "watcher", "key"]


def tooth_glow():
    """The red a firm tooth shows under the pliers: a rim drawn behind the tooth, so only the
    ring past its outline shows, in the palette's own reds (a tint of the tooth itself would
    make colours the palette does not have). Faint: one pixel; firm: two, darker outside."""
    shape = None
    for k in TOOTH_KINDS:
        m = _base(k).alpha_mask()
        shape = m if shape is None else shape | m
    faint, firm = Canvas(TW, TH), Canvas(TW, TH)
    faint.fill(grow(shape, diag=True), "pain")
    firm.fill(grow(grow(shape, diag=True), diag=True), "blood")
    firm.fill(grow(shape, diag=True), "pain")
    return faint, firm


def silhouette(tooth):
    """An unfound kind in the collection: its own outline and shape, no detail,
    a dim body with a pale rim so it reads on the tile's dark."""
    c = Canvas(tooth.w, tooth.h)
    shape = tooth.alpha_mask()
    xx, yy = coords(c)
    c.fill(shape, "night3")
    c.fill(shape & (yy > tooth.h * 0.55), "night2")
    c.fill(shape & ~shrink(shape), "grey")
    c.fill(shape & ~shrink(shape) & (yy < tooth.h * 0.35) & (xx < tooth.w * 0.5), "ash")
    return c


def gore():
    c = Canvas(32, 16)
    xx, yy = coords(c)
    strands = [(6, 2), (11, 3), (16, 4), (21, 3), (26, 2)]
    m = c.mask()
    for x, w in strands:
        wob = np.sin(yy * 0.8 + x) * 0.8
        m |= np.abs(xx - x - wob) < w / 2 + 0.3
    c.ramp(m, ["ink", "blood", "gum1", "pain"], np.clip(1 - np.abs(xx - 16) / 14, 0, 1) * 0.9)
    c.fill(m & ~shrink(m) & ((xx.astype(int) + yy.astype(int)) % 2 == 0), "blood")
    return c


def add(reg):
    reg.add("gums", gums())
    reg.add("gums_mask", gums_mask())
    reg.add("face_outline", face_outline())
    reg.add("top_lip", top_lip())
    reg.add("top_lip_hooked", top_lip(True))
    reg.add("bottom_lip", bottom_lip())
    reg.add("bottom_lip_hooked", bottom_lip(True))
    for k in TOOTH_KINDS:
        reg.add("tooth_" + k, _base(k))
    reg.add("tooth_silhouette", _base("silhouette"))
    for k in TOOTH_KINDS:
        reg.add("silhouette_" + k, silhouette(_base(k)))
    reg.add("gore", gore())
    faint, firm = tooth_glow()
    reg.add("tooth_glow_faint", faint)
    reg.add("tooth_glow_firm", firm)
