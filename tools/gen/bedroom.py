"""The approach: the sleeper's dark bedroom, the light that spills in, the fae
hands reaching down; and the title screen's night picture."""
import math

import numpy as np

from .pixel import BAYER4, P, Canvas, coords, grow, shrink, sphere_light, rng

W, H = 480, 272


def bedroom():
    c = Canvas(W, H, "night1")
    xx, yy = coords(c)
    # back wall with faint paper stripes, floorboards below
    wall = yy < 150
    c.flat(wall, ["night1", "blue1", "night2"], np.clip(0.5 - np.abs(xx - 240) / 600 + ((xx.astype(int) // 12) % 2) * 0.12, 0, 1))
    floor = ~wall
    c.flat(floor, ["ink", "night1", "night2"], np.clip((yy - 150) / 160, 0, 1))
    c.fill(floor & ((yy.astype(int) - 150) % 14 == 0), "ink")
    c.fill(floor & (((xx.astype(int) + (yy.astype(int) - 150) // 14 * 37) % 61) == 0), "ink")
    c.rect(0, 148, W, 3, "night3")
    # the window: moonlight, bars, a tree's shadow
    c.rect(44, 28, 80, 90, "ink")
    sky = c.rect_mask(48, 32, 72, 82)
    c.flat(sky, ["blue1", "blue2", "steel"], np.clip(1 - (yy - 32) / 90, 0, 1) * 0.8)
    c.fill(c.ellipse_mask(98, 52, 9, 9) & sky, "bone")
    c.fill(c.ellipse_mask(102, 49, 8, 8) & sky, "blue2")
    c.rect(83, 32, 2, 82, "ink")
    c.rect(48, 72, 72, 2, "ink")
    c.line([(48, 110), (60, 92), (58, 80), (70, 66), (66, 52)], "night1", 2)
    c.line([(60, 92), (74, 88)], "night1")
    # moonlight falling on the floor
    beam = c.poly_mask([(48, 150), (120, 150), (200, 272), (90, 272)])
    c.fill(beam & c.alpha_mask(), "blue1")
    c.fill(beam & ((yy.astype(int) - 150) % 14 == 0), "night1")  # the boards' joints show through
    # wardrobe on the right
    c.rect(372, 30, 80, 140, "ink")
    c.flat(c.rect_mask(375, 33, 74, 134), ["night1", "night2", "wood0"], np.clip(0.7 - (xx - 375) / 120, 0, 1))
    c.rect(411, 33, 1, 134, "ink")
    c.px(406, 100, "ash")
    c.px(416, 100, "ash")
    c.rect(400, 96, 22, 1, "night1")  # a door left ajar
    # the bed, its head against the wall, seen from its foot: the sleeper lies
    # in the middle of the picture, right under where the hands come down
    c.fill(c.ellipse_mask(240, 206, 118, 14), "ink")  # the dark under the bed
    for px0 in (164, 308):  # headboard posts
        c.rect(px0 - 1, 49, 11, 103, "ink")
        c.flat(c.rect_mask(px0, 50, 9, 101), ["wood0", "wood1", "wood2"], np.clip(0.75 - (xx - px0) / 12, 0, 1) * 0.8)
        c.fill(c.ellipse_mask(px0 + 4.5, 48, 6, 5), "ink")
        c.flat(c.ellipse_mask(px0 + 4.5, 48, 5, 4), ["wood0", "wood1", "wood2"], sphere_light(c, px0 + 4.5, 48, 5, 4) * 0.8)
    board = c.poly_mask([(173, 100), (173, 66), (200, 60), (240, 56), (280, 60), (307, 66), (307, 100)])
    c.flat(board, ["night2", "wood0", "wood1"], np.clip(0.65 - np.abs(xx - 240) / 160 - (yy - 56) / 120, 0, 1))
    c.fill(board & ~shrink(board), "ink")
    for bx in range(186, 300, 14):  # spindles in shadow
        c.fill(c.rect_mask(bx, 70, 2, 28) & board, "night1")
    # the mattress and the quilt drawn over it, narrowing towards the wall
    bedtop = c.poly_mask([(176, 98), (304, 98), (334, 180), (146, 180)])
    side = c.poly_mask([(146, 180), (334, 180), (334, 196), (146, 196)])
    c.flat(side, ["night1", "night2", "night3"], np.clip(0.6 - np.abs(xx - 240) / 200, 0, 1))
    c.fill(side & (((xx.astype(int) // 6) % 3) == 0) & (yy > 184), "night1")  # 2-px wide tucks  # the quilt's hem hanging down
    c.flat(bedtop, ["night2", "night3", "skin0", "skin1"], np.clip(0.75 - (yy - 98) / 160, 0, 1) * 0.8)
    pillow = c.ellipse_mask(240, 108, 46, 11)
    c.flat(pillow, ["steel", "ash", "bone"], sphere_light(c, 236, 104, 46, 11) * 0.75)
    head = c.ellipse_mask(240, 108, 14, 11)
    c.flat(head, ["skin0", "skin1", "skin2"], sphere_light(c, 236, 104, 14, 11) * 0.8)
    hair = (c.ellipse_mask(240, 103, 16, 9) & (yy < 104)) | c.ellipse_mask(226, 108, 3, 6) | c.ellipse_mask(254, 108, 3, 6)
    c.fill(hair, "night2")
    c.rect(233, 109, 4, 1, "night2")  # closed eyes
    c.rect(243, 109, 4, 1, "night2")
    c.rect(238, 115, 4, 1, "skin0")  # the mouth, slack
    # the quilt: turned down under the chin, the body a long ridge under it
    quilt = bedtop & (yy > 117)
    body = c.ellipse_mask(240, 146, 34, 40)
    # three flat tones: the quilt, the ridge of the body lit on its window side, and the
    # shadow it casts; a fold line runs down from each knee to the hem
    c.fill(quilt, "night2")
    c.fill(quilt & body & (xx < 240 + (yy - 146) * 0.15), "night3")
    c.fill(quilt & body & (xx >= 240 + (yy - 146) * 0.15) & (xx > 258), "night1")
    for sx in (-1, 1):
        c.fill(c.line_mask([(240 + sx * 33, 136), (240 + sx * 38, 152), (240 + sx * 46, 168), (240 + sx * 52, 180)], 2) & quilt, "night1")
    turn = bedtop & (yy > 117) & (yy < 123)
    c.flat(turn, ["grey", "ash", "bone"], np.clip(0.7 - np.abs(xx - 240) / 120, 0, 1))
    c.fill(turn & (yy > 121.5), "night2")
    c.outline("ink", m=bedtop | side | pillow | head)
    c.fill(c.line_mask([(146, 180), (334, 180)]), "ink")
    # the footboard: low, so the body under the quilt stays in view
    foot = c.rect_mask(142, 190, 196, 12)
    c.flat(foot, ["wood0", "wood1", "wood2"], np.clip(0.6 - np.abs(xx - 240) / 180 - (yy - 190) / 30, 0, 1))
    for px0 in (138, 334):
        c.rect(px0 - 1, 177, 10, 39, "ink")
        c.flat(c.rect_mask(px0, 178, 8, 37), ["wood0", "wood1", "wood2"], np.clip(0.75 - (xx - px0) / 10, 0, 1) * 0.8)
    c.fill(grow(foot) & ~foot & (yy > 188), "ink")
    # a bedside table with a dead candle
    c.rect(92, 130, 40, 44, "ink")
    c.flat(c.rect_mask(94, 132, 36, 40), ["night1", "wood0"], 0.5)
    c.rect(108, 118, 6, 12, "bone")
    c.rect(110, 115, 1, 3, "ink")
    # darkness creeping in at the edges
    vig = ((xx - 240) / 300) ** 2 + ((yy - 136) / 200) ** 2
    c.fill(vig > 1.12, "ink")
    return c


# What the cold light makes of each tone of the room: one step up its own ramp,
# the darks leaning blue, so under the beam the bed keeps its shapes and the
# sleeper keeps its warmth. Tones not listed (accents) stay as they are.
_LIFT = {"bg": "night1", "ink": "blue1", "night1": "blue1", "night2": "night3", "night3": "skin0",
         "blue1": "blue2", "blue2": "steel", "steel": "grey", "grey": "ash", "ash": "bone",
         "bone": "white", "glass": "white", "skin0": "skin1", "skin1": "skin2", "skin2": "skin3",
         "skin3": "bone", "wood0": "wood1", "wood1": "wood2", "wood2": "ash"}


def _lifted(room):
    """The room as it looks under the cold light: every tone one step brighter,
    so a lit area is flat clusters of real tones, not a mesh over the room."""
    out = room.a.copy()
    for tone, up in _LIFT.items():
        out[np.all(room.a == P[tone], axis=2)] = P[up]
    return out


def bedroom_light():
    """A thin cold light from above, falling over the bed: the room underneath
    redrawn one tone brighter inside the beam, with ordered dithering only along
    the beam's soft edges and a few motes of dust in it."""
    room = bedroom()
    c = Canvas(W, H)
    xx, yy = coords(c)
    ix, iy = xx.astype(int), yy.astype(int)
    # the beam widens from the top of the picture to the foot of the bed; its
    # soft edge is a band a few pixels wide, the only place it is dithered
    half = 34 + np.clip(yy / 196, 0, 1) * 70
    edge = np.minimum((half - np.abs(xx - 240)) / 6, (200 - yy) / 6)
    lit = np.clip(edge, 0, 1) > BAYER4[iy % 4, ix % 4]
    c.a[lit] = _lifted(room)[lit]
    fall = np.clip(1.05 - yy / 260, 0, 1)
    # dust hanging in the light: sparse single motes, brighter near the top
    r = rng(1717)
    for _ in range(70):
        mx, my = int(r.uniform(190, 290)), int(r.uniform(4, 190))
        if lit[my, mx] and r.random() < fall[my, mx] + 0.2:
            c.px(mx, my, "glass" if r.random() < 0.4 else "ash")
    # and something glints in the wardrobe gap
    c.px(410, 64, "r6")
    c.px(412, 64, "r6")
    return c


def hands():
    """Two long-fingered fae hands reaching down, pale and thin (68 x 98): wrists
    out of the dark above, palms open, four jointed fingers longer than the palm."""
    c = Canvas(68, 98)
    xx, yy = coords(c)
    joints = []
    for s, cx in ((-1, 18), (1, 50)):
        arm = c.poly_mask([(cx - 5, 0), (cx + 5, 0), (cx + 4, 34), (cx - 4, 34)])
        palm = c.poly_mask([(cx - 5, 32), (cx + 5, 32), (cx + 8, 42), (cx + 7, 50), (cx - 7, 50), (cx - 8, 42)])
        m = arm | palm
        # fingers fan out and curl in at the tips, the middle ones longest
        for k in range(4):
            off = -6 + k * 4
            ln = [34, 44, 46, 38][k if s > 0 else 3 - k]
            spread = (k - 1.5) * 1.6
            x0, y0 = cx + off * 0.8, 48
            p1 = (x0 + spread * 1.0, y0 + ln * 0.42)
            p2 = (x0 + spread * 1.6, y0 + ln * 0.75)
            p3 = (x0 + spread * 1.4 - s * 0.0 - (1 if spread > 0 else -1) * 1.5, y0 + ln)
            for a, b, w in (((x0, y0), p1, 3), (p1, p2, 2), (p2, p3, 2)):
                m |= c.line_mask([a, b], w)
            joints += [p1, p2]
        # the thumb, folded in along the palm
        m |= c.line_mask([(cx - s * 6, 36), (cx - s * 11, 46), (cx - s * 11, 58), (cx - s * 9, 64)], 2)
        c.ramp(m, ["skin0", "ash", "bone", "white"], np.clip(sphere_light(c, cx - 2, 30, 12, 60) * 0.9 + 0.1, 0, 1))
        # tendons along the back of the hand
        for k in range(4):
            off = -6 + k * 4
            c.fill(c.line_mask([(cx + off * 0.5, 34), (cx + off * 0.8, 47)]) & palm & ~shrink(~palm), "ash")
    c.outline("ink")
    for x, y in joints:
        c.px(int(x), int(y), "grey")
    # long pale nails, catching the light
    nails = c.alpha_mask() & ~np.roll(c.alpha_mask(), -1, axis=0) & (yy > 76)
    c.fill(nails, "r6")
    c.fill(np.roll(nails, -1, axis=0) & c.alpha_mask() & (yy > 76), "glass")
    return c


TITLE_FRAMES = 4


def title_hand(frame=0):
    """The title picture, one frame of its slow breath: the same sky, town and
    hand in every frame, with the stars twinkling in turn and the three free
    fingers curling a pixel or two (played forth and back)."""
    c = Canvas(W, H, "bg")
    xx, yy = coords(c)
    r = rng(51)
    sky = yy < 200
    c.flat(sky, ["bg", "night1", "blue1", "blue2"], np.clip((yy - 10) / 300 + 0.05, 0, 1))
    stars = (r.random((H, W)) < 0.004) & sky
    c.fill(stars, "ash")
    c.fill(stars & (r.random((H, W)) < 0.3), "white")
    # each star has its own turn to dim or flare (a separate generator, so the
    # rest of the picture draws the same numbers in every frame)
    tw = rng(52).integers(0, 2 * TITLE_FRAMES, (H, W))
    c.fill(stars & (tw == frame), "night3")
    c.fill(stars & (tw == frame + TITLE_FRAMES), "white")
    c.fill(np.roll(stars & (tw == frame + TITLE_FRAMES), 1, 0) & sky & ~stars & (tw % 3 == 0), "blue2")
    # a thin moon
    c.fill(c.ellipse_mask(400, 50, 22, 22) & ~c.ellipse_mask(410, 44, 20, 20), "bone")
    # rooftops of the sleeping town along the bottom
    roof = c.mask()
    x = 0
    while x < W:
        w = int(r.integers(24, 48))
        h = int(r.integers(20, 50))
        top = 230 - h
        roof |= c.poly_mask([(x, 272), (x, top), (x + w // 2, top - int(r.integers(8, 20))), (x + w, top), (x + w, 272)])
        if r.random() < 0.5:
            c.rect(x + w // 3, top + 8, 3, 4, "luc")
        x += w + int(r.integers(0, 6))
    c.fill(roof & ~c.alpha_mask() | roof, "ink")
    lit = (r.random((H, W)) < 0.0) & roof
    for k in range(9):
        wx, wy = int(r.integers(10, 470)), int(r.integers(215, 250))
        c.rect(wx, wy, 3, 4, "luc" if k % 3 else "r2")
    # the hand, reaching in from the right out of a ragged sleeve, holding a tooth up
    skin = c.mask()
    skin |= c.poly_mask([(412, 150), (412, 196), (372, 184), (352, 164), (360, 148)])
    skin |= c.ellipse_mask(356, 160, 28, 22)
    # four long fingers, each three bones, tapering; the tips bent towards the tooth
    fingers = [[(336, 148), (314, 124), (298, 110), (291, 108)],
               [(346, 144), (330, 110), (324, 80), (326, 58)],
               [(356, 144), (354, 108), (358, 78), (366, 58)],
               [(366, 148), (378, 118), (390, 96), (402, 82)]]
    widths = [9, 7, 5]
    joints = []
    # the free fingers curl in towards the tooth and out again
    for i in (1, 2, 3):
        f = fingers[i]
        fingers[i] = [f[0]] + [(x - frame * (k + 1) * 0.4 * (1 if i < 3 else 0.8), y + frame * (k + 1) * 0.35)
                               for k, (x, y) in enumerate(f[1:])]
    for f in fingers:
        for k in range(3):
            skin |= c.line_mask([f[k], f[k + 1]], widths[k])
            joints.append(f[k + 1])
    thumb = [(340, 172), (314, 164), (296, 146), (290, 132)]
    for k in range(3):
        skin |= c.line_mask([thumb[k], thumb[k + 1]], widths[k] + 1)
    # lit by the moon above and to the right: flat tones, the palm's underside in shadow;
    # the outline is ink only on the shadow side and a dark skin tone where the moon falls
    light = np.clip(sphere_light(c, 350, 130, 80, 70, -0.6, 0.8) * 1.1 - 0.05, 0, 1)
    c.flat(skin, ["skin0", "steel", "ash", "bone"], light, soft=0.01)
    rim = skin & ~shrink(skin)
    c.fill(rim, "ink")
    c.fill(rim & (light > 0.55), "skin0")
    for x, y in joints[:-1]:
        c.px(int(x), int(y), "skin0")
    for f in fingers:
        x, y = f[-1]
        c.fill(c.line_mask([(x, y), (x + (x - f[-2][0]) * 0.35, y + (y - f[-2][1]) * 0.35)], 2), "r6")
    sleeve = c.poly_mask([(480, 124), (480, 228), (440, 220), (402, 204), (410, 190), (396, 176), (406, 162), (394, 146), (412, 132)])
    c.flat(sleeve, ["ink", "night1", "night2", "fear0"], np.clip(1.0 - (yy - 124) / 110 - (480 - xx) / 500, 0, 1), soft=0.01)
    for k in range(6):
        y0 = 140 + k * 12
        c.fill(c.poly_mask([(404 - (k % 2) * 6, y0), (412, y0 + 2), (406 - (k % 3) * 4, y0 + 9)]), "night2")
    c.fill(sleeve & ~shrink(sleeve), "ink")
    # the tooth, pinched between thumb and first finger
    tooth = c.rect_mask(278, 112, 11, 12) | c.poly_mask([(279, 123), (282, 123), (281, 131)]) | c.poly_mask([(284, 123), (288, 123), (286, 131)])
    c.ramp(tooth, ["ash", "bone", "white"], sphere_light(c, 283, 116, 6, 8))
    c.fill(grow(tooth) & ~tooth & ~skin, "ink")
    # dust drifting off the fingertips
    for k in range(40):
        px, py = 260 + r.normal(0, 30), 60 + r.normal(0, 30)
        c.px(int(px), int(py) + (frame + k) % TITLE_FRAMES // 2, ["r0", "r5", "r6", "white"][(k + frame) % 4])
    return c


def add(reg):
    reg.add("bedroom", bedroom())
    reg.add("bedroom_light", bedroom_light())
    reg.add("hands", hands())
    reg.add("title_hand", [title_hand(f) for f in range(TITLE_FRAMES)], duration=3.2, bounce=True)
