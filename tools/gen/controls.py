"""sheet_colors_controls.png: colour swatches, the settings widgets, the four
fullscreen corner pieces, keyboard key glyphs and controller button glyphs,
every one at the fixed rectangle the engine copies it from."""
import numpy as np

from .pixel import P, Canvas, coords, grow, shrink, sphere_light
from .glyphs import text_mask, stamp

SIZE = 512

# keyboard glyph table: label, x, y, width
KEYS = [(chr(ord("a") + i).upper(), i * 16, 128, 16) for i in range(26)]
KEYS += [(str(d), (d - 1) * 16, 144, 16) for d in range(1, 10)] + [("0", 144, 144, 16)]
KEYS += [("RET", 160, 144, 32), ("ESC", 192, 144, 32), ("BKSP", 224, 144, 32), ("TAB", 256, 144, 32),
         ("SPACE", 288, 144, 48), ("-", 336, 144, 16), ("=", 352, 144, 16), ("[", 368, 144, 16),
         ("]", 384, 144, 16), ("\\", 400, 144, 16), (";", 16, 160, 16), ("'", 32, 160, 16),
         ("`", 48, 160, 16), (".", 80, 160, 16), ("/", 96, 160, 16), ("CAPS", 112, 160, 32),
         ("CTRL", 144, 160, 32), ("ALT", 208, 160, 32), ("GUI", 240, 160, 32),
         ("->", 272, 160, 16), ("<-", 288, 160, 16), ("v", 304, 160, 16), ("^", 320, 160, 16)]
KEYS += [("F%d" % n, (n - 1) * 32, 176, 32) for n in range(1, 13)]
KEYS += [("?", 400, 176, 16)]
# glyphs the table leaves free but a keyboard has: shift and comma
EXTRA_KEYS = [(",", 64, 160, 16), ("SHFT", 176, 160, 32)]

STYLE_ROWS = {"ps4": 432, "ps5": 416, "xbox360": 464, "xbox1": 448, "switch": 480, "misc": 496}


def _keycap(c, x, y, w, label):
    cap = Canvas(w, 16)
    cap.fill(cap.rect_mask(1, 1, w - 2, 14), "ink")
    body = cap.rect_mask(2, 1, w - 4, 12) | cap.rect_mask(1, 2, w - 2, 10)
    cap.fill(cap.rect_mask(2, 2, w - 4, 12) | cap.rect_mask(1, 3, w - 2, 10), "grey")
    cap.fill(body, "bone")
    cap.fill(cap.rect_mask(3, 2, w - 6, 9), "white")
    if label == "->":
        m = np.zeros((5, 5), bool)
        m[2, :] = True
        m[1, 3] = m[3, 3] = m[0, 2] = m[4, 2] = True
    elif label == "<-":
        m = np.zeros((5, 5), bool)
        m[2, :] = True
        m[1, 1] = m[3, 1] = m[0, 2] = m[4, 2] = True
    elif label == "v":
        m = np.zeros((5, 5), bool)
        m[:, 2] = True
        m[3, 1] = m[3, 3] = m[2, 0] = m[2, 4] = True
    elif label == "^":
        m = np.zeros((5, 5), bool)
        m[:, 2] = True
        m[1, 1] = m[1, 3] = m[2, 0] = m[2, 4] = True
    elif label == "SPACE":
        m = np.zeros((5, 20), bool)
        m[3:5, 0] = m[3:5, 19] = True
        m[4, :] = True
    else:
        m = text_mask(label, "round", 1)[:5]
    h, tw = m.shape
    stamp(cap, m, (w - tw) // 2, 2 + (9 - h) // 2, "night1")
    c.blit(cap, x, y)


def _face(c, x, y, fill, edge="ink", r=6.5):
    b = Canvas(16, 16)
    b.fill(b.ellipse_mask(8, 8, r, r), fill)
    b.fill(b.ellipse_mask(8, 8, r, r) & ~b.ellipse_mask(8, 7, r - 1, r - 1), "ink" if fill != "ink" else "night2")
    b.outline(edge)
    c.blit(b, x, y)
    return b


def _glyph_on(c, x, y, m, colour):
    h, w = m.shape
    stamp(c, m, x + (16 - w) // 2, y + (16 - h) // 2, colour)


def _shape(kind):
    m = np.zeros((7, 7), bool)
    if kind == "cross":
        for i in range(7):
            m[i, i] = m[i, 6 - i] = True
    elif kind == "circle":
        yy, xx = np.mgrid[0:7, 0:7]
        d = np.hypot(xx - 3, yy - 3)
        m = (d > 1.8) & (d < 3.4)
    elif kind == "square":
        m[1, 1:6] = m[5, 1:6] = m[1:6, 1] = m[1:6, 5] = True
    elif kind == "triangle":
        for i in range(6):
            w = i // 2 + (1 if i % 2 else 0)
            m[i, 3 - w] = m[i, 3 + w] = True
        m[5, 0:7] = True
        m = m[:6]
    return m


def _pill(c, x, y, fill, label_mask, text="ink"):
    b = Canvas(16, 16)
    b.fill(b.rect_mask(1, 4, 14, 8) & ~b.rect_mask(1, 4, 1, 1) & ~b.rect_mask(14, 4, 1, 1)
           & ~b.rect_mask(1, 11, 1, 1) & ~b.rect_mask(14, 11, 1, 1), fill)
    b.outline("ink")
    c.blit(b, x, y)
    _glyph_on(c, x, y, label_mask, text)


def _dpad(c, x, y, d, body, hi):
    b = Canvas(16, 16)
    m = b.rect_mask(6, 1, 4, 14) | b.rect_mask(1, 6, 14, 4)
    b.fill(m, body)
    b.outline("ink")
    sel = {"up": b.rect_mask(6, 1, 4, 5), "down": b.rect_mask(6, 10, 4, 5),
           "left": b.rect_mask(1, 6, 5, 4), "right": b.rect_mask(10, 6, 5, 4)}[d]
    b.fill(sel, hi)
    b.px(7, 7, "ink")
    b.px(8, 8, "ink")
    c.blit(b, x, y)


def _stick(c, x, y, letter, ring, cap):
    b = Canvas(16, 16)
    b.fill(b.ellipse_mask(8, 8, 7, 7), ring)
    b.fill(b.ellipse_mask(8, 8, 5, 5), cap)
    b.outline("ink")
    c.blit(b, x, y)
    _glyph_on(c, x, y, text_mask(letter, "round")[:5], "white" if cap in ("night2", "night3", "ink") else "ink")


def _shoulder(c, x, y, label, fill, text):
    b = Canvas(16, 16)
    b.fill(b.rect_mask(1, 5, 14, 7) | b.rect_mask(3, 3, 10, 2), fill)
    b.outline("ink")
    c.blit(b, x, y)
    m = text_mask(label, "round", 1)[:5]
    h, w = m.shape
    stamp(c, m, x + (16 - w) // 2, y + 6, text)


def _controller_row(c, style, y):
    lbl = lambda s: text_mask(s, "round", 1)[:5]
    for b in range(21):
        x = b * 16
        if style in ("ps4", "ps5"):
            base = "night2" if style == "ps4" else "bone"
            fg = "ink" if style == "ps5" else None
            faces = [("cross", "r6"), ("circle", "pain"), ("square", "r5"), ("triangle", "r7")]
            if b < 4:
                _face(c, x, y, base)
                kind, colour = faces[b]
                _glyph_on(c, x, y, _shape(kind), fg or colour)
                continue
            names = {4: "SH" if style == "ps4" else "CR", 5: "PS", 6: "OP", 7: "L3", 8: "R3", 9: "L1", 10: "R1"}
        elif style in ("xbox360", "xbox1"):
            base = "night2" if style == "xbox360" else "ink"
            faces = [("A", "r7"), ("B", "pain"), ("X", "r6"), ("Y", "luc")]
            if b < 4:
                if style == "xbox360":
                    _face(c, x, y, faces[b][1])
                    _glyph_on(c, x, y, lbl(faces[b][0]), "white")
                else:
                    _face(c, x, y, "night1")
                    _glyph_on(c, x, y, lbl(faces[b][0]), faces[b][1])
                continue
            names = {4: "BK" if style == "xbox360" else "VW", 5: "X", 6: "ST" if style == "xbox360" else "MN",
                     7: "LS", 8: "RS", 9: "LB", 10: "RB"}
        elif style == "switch":
            base = "night3"
            if b < 4:
                # labels as printed, each marked at its place in the diamond
                letter, pos = [("A", (13, 8)), ("B", (8, 13)), ("X", (8, 2)), ("Y", (2, 8))][b]
                bb = _face(c, x, y, "grey", r=6)
                _glyph_on(c, x, y, lbl(letter), "white")
                c.px(x + pos[0], y + pos[1], "pain")
                continue
            names = {4: "-", 5: "H", 6: "+", 7: "LS", 8: "RS", 9: "L", 10: "R"}
        else:
            base = "steel"
            if b < 4:
                _face(c, x, y, "steel")
                _glyph_on(c, x, y, lbl(str(b + 1)), "white")
                continue
            names = {4: "SL", 5: "HM", 6: "ST", 7: "LS", 8: "RS", 9: "L1", 10: "R1"}
        if b in (4, 6):
            _pill(c, x, y, "ash" if style != "ps5" else "bone", lbl(names[b]))
        elif b == 5:
            _face(c, x, y, {"ps4": "blue2", "ps5": "bone", "xbox360": "r7", "xbox1": "r7",
                            "switch": "grey", "misc": "steel"}[style], r=6)
            _glyph_on(c, x, y, lbl(names[b]), "white" if style not in ("ps5",) else "ink")
        elif b in (7, 8):
            _stick(c, x, y, "L" if b == 7 else "R", "grey", "night3")
        elif b in (9, 10):
            _shoulder(c, x, y, names[b], "ash" if style != "xbox1" else "grey", "ink")
        elif 11 <= b <= 14:
            _dpad(c, x, y, ["up", "down", "left", "right"][b - 11], "grey" if style != "ps5" else "ash",
                  {"ps4": "r6", "ps5": "white", "xbox360": "r7", "xbox1": "white", "switch": "pain", "misc": "luc"}[style])
        elif b == 15:
            misc = {"ps4": "MIC", "ps5": "MIC", "xbox360": "SH", "xbox1": "SH", "switch": "CAP", "misc": "M1"}[style]
            _pill(c, x, y, "steel", lbl(misc), "white")
        elif 16 <= b <= 19:
            _pill(c, x, y, "night3", lbl("P%d" % (b - 15)), "bone")
        else:  # touchpad
            t = Canvas(16, 16)
            t.fill(t.rect_mask(1, 3, 14, 10), "grey" if style != "ps5" else "bone")
            t.fill(t.rect_mask(2, 4, 12, 8), "ash")
            t.outline("ink")
            t.px(8, 8, "ink")
            t.px(7, 8, "ink")
            t.px(8, 7, "ink")
            c.blit(t, x, y)


def build():
    c = Canvas(SIZE, SIZE)
    # swatches: 16 x 16, row 0 (black at 16, empty at 32, grey at 48, more from 64)
    c.rect(0, 0, 16, 16, "bg")
    c.rect(16, 0, 16, 16, "ink")  # the darkest tone of the palette, not a black outside it
    c.rect(48, 0, 16, 16, "grey")
    for i, name in enumerate(["night2", "night3", "blue1", "blue2"]):
        c.rect(64 + i * 16, 0, 16, 16, name)
    for i, name in enumerate(["luc", "pain", "fear", "rare", "white", "bone", "ash", "steel"]):
        c.rect(256 + i * 16, 0, 16, 16, name)
    # check box: empty 128, hovered 144, ticked-hover 160, ticked 176
    for x, ticked, hi in ((128, False, "grey"), (144, False, "ash"), (160, True, "ash"), (176, True, "grey")):
        b = Canvas(16, 16)
        b.rect(2, 2, 12, 12, "ink")
        b.rect(3, 3, 10, 10, hi)
        b.rect(4, 4, 8, 8, "night1")
        if ticked:
            b.line([(5, 8), (7, 10), (11, 5)], "luc", 2)
        c.blit(b, x, 0)
    # slider knob
    k = Canvas(16, 16)
    k.fill(k.ellipse_mask(8, 8, 6, 6), "ink")
    k.fill(k.ellipse_mask(8, 8, 5, 5), "ash")
    k.fill(k.ellipse_mask(7, 7, 3, 3), "bone")
    k.px(6, 6, "white")
    c.blit(k, 224, 0)
    k2 = k.copy()
    k2.fill(k2.ellipse_mask(7, 7, 3, 3), "luc")
    c.blit(k2, 240, 0)
    # slider track: a groove with ticks, 116 wide
    t = Canvas(116, 16)
    t.rect(4, 6, 108, 4, "ink")
    t.rect(5, 7, 106, 2, "night3")
    t.rect(5, 7, 106, 1, "night2")
    for i in range(11):
        x = 8 + i * 10
        t.rect(x, 11, 1, 2 if i % 5 else 3, "grey")
    c.blit(t, 128, 16)
    # multiple choice: dark field with arrows at both ends
    m = Canvas(116, 16)
    m.rect(0, 1, 116, 14, "ink")
    m.rect(1, 2, 114, 12, "night3")
    m.rect(2, 3, 112, 10, "night1")
    for d in range(4):
        m.rect(5 + d, 8 - d, 1, 2 * d + 1 - 1 if d else 1, "ash")
        m.rect(110 - d, 8 - d, 1, 2 * d + 1 - 1 if d else 1, "ash")
    m.rect(4, 8, 1, 1, "ash")
    m.rect(111, 8, 1, 1, "ash")
    c.blit(m, 128, 32)
    # corner pieces: black outside a quarter circle, clear inside
    for (x, y), (cx, cy) in (((96, 96), (5, 5)), ((107, 96), (0, 5)), ((96, 107), (5, 0)), ((107, 107), (0, 0))):
        for py in range(5):
            for px in range(5):
                if (px + 0.5 - cx) ** 2 + (py + 0.5 - cy) ** 2 > 25:
                    c.px(x + px, y + py, (0, 0, 0, 255))
    # keyboard glyphs
    for label, x, y, w in KEYS + EXTRA_KEYS:
        _keycap(c, x, y, w, label)
    # controller glyphs
    for style, y in STYLE_ROWS.items():
        _controller_row(c, style, y)
    # a frame for a dialog row and a little legend, free of any fixed rect
    return c


def dialog():
    """sheet_dialog.png: the game keeps loading it, so it holds a real panel."""
    from .ui import ninepatch
    c = Canvas(128, 64)
    xx, yy = coords(c)
    m = c.rect_mask(1, 1, 126, 62)
    c.ramp(m, ["night1", "night2", "night3"], np.clip(1 - yy / 70, 0, 1) * 0.6)
    c.fill(m & ~shrink(m), "fear")
    c.outline("ink")
    stamp(c, text_mask("...hush, little one", "tall", 1), 8, 10, "bone")
    stamp(c, text_mask("the queen is near.", "tall", 1), 8, 22, "ash")
    for x in range(8, 120, 6):
        c.px(x, 50, "fear")
    return c
