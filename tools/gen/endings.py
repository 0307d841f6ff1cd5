"""How visits and towns end: a picture for each bar that ended a visit (the sleeper woken, hurt,
frightened to death) with the house's closed board nailed up in its corner, and the deserted
town filling the game-over screen.

The failure pictures keep out of the Lucidity and Fear colours: the screen's verdict is read by
those colours (tools/scene_sheet.sh), and the verdict should be the only thing in them."""
import numpy as np

from .pixel import Canvas, clusters, coords, grow, plateaus, shrink, sphere_light
from .town import _darkened, _night_sky, house, house_closed

FW, FH = 224, 112  # one failure picture


def _room(seed):
    """The sleeper's room seen from the foot of the bed: wall, window, floor and the bed with its
    headboard; returns the canvas and the bed's pillow centre."""
    c = Canvas(FW, FH, "night1")
    xx, yy = coords(c)
    c.fill(yy < 70, "blue1")
    c.fill((yy < 70) & ((xx.astype(int) // 10) % 2 == 0), "night1")  # the wallpaper's stripes
    c.rect(0, 69, FW, 2, "night3")
    c.fill((yy > 71) & ((yy.astype(int) - 71) % 9 == 0), "ink")  # floorboards
    # the window, top left, the moon in it
    c.rect(14, 10, 36, 40, "ink")
    c.rect(16, 12, 32, 36, "blue2")
    c.fill(c.ellipse_mask(38, 22, 5, 5) & ~c.ellipse_mask(41, 20, 5, 5), "bone")
    c.rect(31, 12, 2, 36, "ink")
    c.rect(16, 29, 32, 2, "ink")
    # the bed: headboard, then mattress seen from its foot
    c.rect(70, 26, 84, 44, "ink")
    c.rect(72, 28, 80, 42, "wood0")
    c.rect(72, 28, 80, 3, "wood1")
    for x in range(80, 150, 10):
        c.rect(x, 34, 2, 32, "night2")
    top = c.poly_mask([(72, 58), (152, 58), (170, 96), (54, 96)])
    c.fill(top, "night3")
    c.fill(c.poly_mask([(54, 96), (170, 96), (170, 104), (54, 104)]), "night2")
    c.outline("ink", m=top)
    c.rect(54, 104, 117, 1, "ink")
    return c, (112, 62)


def _sign(c):
    """The closed board, nailed on the wall in the picture's top right corner."""
    c.blit(house_closed(), FW - 44, 10)


def _frame(c):
    c.rect(0, 0, FW, 1, "ink")
    c.rect(0, FH - 1, FW, 1, "ink")
    c.rect(0, 0, 1, FH, "ink")
    c.rect(FW - 1, 0, 1, FH, "ink")
    return c


def failure_woken():
    """Lucidity: the sleeper sits bolt upright, and where its eyes were there is only white."""
    c, (px, py) = _room(1)
    xx, yy = coords(c)
    c.fill(c.ellipse_mask(px, py, 26, 6), "ash")  # the pillow, the head no longer on it
    # the quilt fallen to its waist, bunched in a roll with a few creases
    quilt = c.poly_mask([(64, 80), (160, 80), (168, 96), (56, 96)])
    c.fill(quilt, "night2")
    c.fill(quilt & (yy < 84), "night3")
    for x in (74, 90, 134, 150):
        c.rect(x, 86, 2, 6, "night1")
    # the body sitting up out of it: round shoulders, the arms stiff at its sides
    body = c.poly_mask([(97, 60), (103, 54), (121, 54), (127, 60), (130, 81), (94, 81)])
    arms = c.line_mask([(96, 60), (91, 72), (90, 81)], 4) | c.line_mask([(128, 60), (133, 72), (134, 81)], 4)
    neck = c.rect_mask(108, 48, 8, 7)
    figure = body | arms | neck
    c.fill(figure, "skin1")
    c.fill(figure & (xx > 117), "skin0")  # the side away from the window
    c.fill(body & (yy > 62) & (np.abs(xx - 112) < 1), "skin0")  # the breastbone's shadow
    head = c.ellipse_mask(112, 41, 10, 11)
    c.fill(head, "skin1")
    c.fill(head & (xx > 117), "skin0")
    c.fill(c.ellipse_mask(112, 33, 11, 6) & (yy < 35), "night2")  # hair
    # the eyes: wide, white and empty, the red running from them
    for s in (-1, 1):
        c.fill(c.ellipse_mask(112 + s * 5, 41, 3, 2.5), "white")
        c.line([(112 + s * 5, 44), (112 + s * 5, 49)], "blood")
    c.rect(109, 48, 6, 2, "ink")  # the mouth, open
    c.outline("ink", m=figure | head)
    _sign(c)
    return _frame(c)


def failure_hurt():
    """Pain: the sleeper lies with its mouth gaping, the pillow soaked dark, a tooth dropped on
    the quilt and a spatter up the headboard."""
    c, (px, py) = _room(2)
    xx, yy = coords(c)
    pillow = c.ellipse_mask(px, py, 26, 6)
    c.fill(pillow, "ash")
    stain = c.ellipse_mask(px + 6, py + 2, 18, 4) & pillow
    c.fill(stain, "blood")
    quilt = c.poly_mask([(66, 68), (158, 68), (170, 96), (54, 96)])
    c.fill(quilt, "night2")
    ridge = quilt & c.ellipse_mask(112, 82, 12, 22)  # the body, a long ridge under the quilt
    c.fill(ridge, "night3")
    c.fill(ridge & ~c.ellipse_mask(110, 82, 12, 22), "night1")  # its shadow side
    c.rect(66, 67, 93, 2, "ash")  # the quilt's turned-down edge
    head = c.ellipse_mask(112, 60, 9, 7)
    c.fill(head, "skin1")
    c.fill(head & (xx > 116), "skin0")
    c.fill(c.ellipse_mask(112, 55, 10, 4) & (yy < 56), "night2")
    c.rect(107, 58, 3, 1, "ink")
    c.rect(114, 58, 3, 1, "ink")
    c.fill(c.ellipse_mask(112, 63, 3, 2.5), "ink")  # the mouth, gaping
    c.outline("ink", m=head)
    # a spatter on the headboard and drops down the quilt's side
    for x, y, r in ((124, 40, 2.5), (130, 36, 1.5), (120, 34, 1.2), (136, 44, 1.2), (160, 98, 1.5), (163, 102, 1.0)):
        c.fill(c.ellipse_mask(x, y, r, r), "blood")
    # the tooth, dropped on the quilt, catching the moon
    t = c.rect_mask(86, 80, 5, 4) | c.rect_mask(86, 84, 2, 2) | c.rect_mask(89, 84, 2, 2)
    c.fill(grow(t) & ~t, "ink")
    c.fill(t, "bone")
    c.px(86, 80, "white")
    _sign(c)
    return _frame(c)


def failure_frightened():
    """Fear: the sleeper lies rigid with the quilt clutched to its chin, grey and staring, the
    room gone cold: frost on the window, its last breath hanging over it."""
    c, (px, py) = _room(3)
    xx, yy = coords(c)
    c.fill(c.rect_mask(16, 12, 32, 36) & ((xx.astype(int) + yy.astype(int) // 2) % 7 < 2) & (yy > 36), "glass")
    c.fill(c.ellipse_mask(px, py, 26, 6), "ash")
    quilt = c.poly_mask([(70, 66), (154, 66), (170, 96), (54, 96)])
    c.fill(quilt, "steel")
    ridge = quilt & c.ellipse_mask(112, 82, 12, 22)  # the body, stiff under the quilt
    c.fill(ridge, "ash")
    c.fill(ridge & ~c.ellipse_mask(110, 82, 12, 22), "grey")
    # the hands, bone-white, gripping the quilt's edge
    for s in (-1, 1):
        c.fill(c.ellipse_mask(112 + s * 12, 67, 4, 2.5), "bone")
    head = c.ellipse_mask(112, 58, 9, 7)
    c.fill(head, "ash")
    c.fill(head & (xx > 116), "grey")
    c.fill(c.ellipse_mask(112, 53, 10, 4) & (yy < 54), "night2")
    for s in (-1, 1):
        c.fill(c.ellipse_mask(112 + s * 4, 57, 2.2, 2), "white")
        c.px(112 + s * 4, 57, "ink")
    c.rect(110, 62, 4, 1, "ink")
    c.outline("ink", m=head)
    # the last breath, a pale wisp rising
    for k in range(5):
        c.px(112 + (k % 2) * 2 - 1, 48 - k * 3, "glass" if k < 3 else "blue2")
    c.px(114, 44, "glass")
    _sign(c)
    return _frame(c)


def gameover():
    """The deserted town, the whole screen of it: a street of dark, boarded houses under the
    moon, a bare tree at its end and one dropped tooth in the lane; the ground in front falls
    away into the dark where the screen's words stand."""
    W, H = 480, 272
    c = Canvas(W, H, "bg")
    xx, yy = coords(c)
    horizon = 110
    _night_sky(c, horizon, 9, moon=(388, 34, 12))
    ground = c.rect_mask(0, horizon, W, H - horizon)
    cl = clusters((H, W), 9, 91)
    near = np.clip((yy - horizon) / 70, 0, 1.4)
    c.flat(ground, ["night2", "night1", "bg"], np.clip(near + (cl - 0.5) * 0.3, 0, 1), soft=0.01)
    board = house_closed()
    kinds = ("d", "a", "b", "f", "c", "e", "watcher")
    for k, kind in enumerate(kinds):
        h = _darkened(house(kind))
        x = -10 + k * 70
        y = horizon - 46 + (k % 2) * 4
        c.blit(h, x, y)
        c.blit(board, x + 15, y + 40)
    lane = c.line_mask([(-4, 132), (120, 127), (240, 131), (360, 126), (484, 130)], 9) & ground
    edge = lane & ~shrink(lane)
    c.flat(lane & ~edge, ["wood0", "dirt"], plateaus(np.clip(cl, 0, 1), 2))
    c.fill(edge, "night2")
    # a bare tree at the end of the street
    for pts, w in (([(462, 134), (458, 100), (450, 76), (440, 60)], 4), ([(457, 96), (472, 80)], 2),
                   ([(451, 78), (434, 70)], 2), ([(444, 65), (448, 52)], 1), ([(468, 83), (476, 74)], 1)):
        c.line(pts, "ink", w)
    # the dropped tooth, catching the moonlight
    t = c.ellipse_mask(240, 130, 3, 2.2) | c.rect_mask(238, 130, 1, 3) | c.rect_mask(241, 130, 1, 3)
    c.fill(grow(t) & ~t, "ink")
    c.ramp(t, ["ash", "bone", "white"], sphere_light(c, 240, 130, 3, 2.2))
    return c


def add(reg):
    reg.add("failure_woken", failure_woken())
    reg.add("failure_hurt", failure_hurt())
    reg.add("failure_frightened", failure_frightened())
    reg.add("gameover", gameover())
