"""The five pixel TrueType fonts. Each glyph outline is a set of pixel squares on a
grid of 100 font units per pixel, with unitsPerEm = 100 x point size, so SDL_ttf's
solid renderer at that point size lands every square on exactly one screen pixel."""
import io

import numpy as np
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

from . import glyphs as G
from .pixel import grow, shrink

U = 100  # font units per pixel
# 2024-01-01 in seconds since 1904-01-01: fixed so rebuilt fonts are byte-identical.
FIXED_TIME = 3786825600


def _runs(bitmap):
    """Horizontal runs of ink per row: (row, x0, x1)."""
    out = []
    for r in range(bitmap.shape[0]):
        x = 0
        row = bitmap[r]
        while x < len(row):
            if row[x]:
                x0 = x
                while x < len(row) and row[x]:
                    x += 1
                out.append((r, x0, x))
            else:
                x += 1
    return out


def _glyph(bitmap, ascent_px, lsb_px=0):
    pen = TTGlyphPen(None)
    for r, x0, x1 in _runs(bitmap):
        top = (ascent_px - r) * U
        bot = top - U
        a, b = (x0 + lsb_px) * U, (x1 + lsb_px) * U
        # clockwise in y-up space: the TrueType winding for filled contours
        pen.moveTo((a, bot))
        pen.lineTo((a, top))
        pen.lineTo((b, top))
        pen.lineTo((b, bot))
        pen.closePath()
    return pen.glyph()


def _build(family, size, bitmaps, ascent_px, descent_px, gap_px, spacing_px, space_px):
    """bitmaps: char -> bool array whose row 0 sits ascent_px rows above the baseline."""
    upem = U * size
    names = [".notdef"] + ["uni%04X" % ord(ch) for ch in G.PRINTABLE]
    cmap = {ord(ch): "uni%04X" % ord(ch) for ch in G.PRINTABLE}
    fb = FontBuilder(upem, isTTF=True)
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap(cmap)
    glyf, metrics = {}, {}
    notdef = np.zeros((ascent_px, 3), dtype=bool)
    notdef[:, 0] = notdef[:, 2] = True
    notdef[0, :] = notdef[-1, :] = True
    glyf[".notdef"] = _glyph(notdef, ascent_px)
    metrics[".notdef"] = (4 * U, 0)
    for ch in G.PRINTABLE:
        n = "uni%04X" % ord(ch)
        bm = bitmaps[ch]
        if ch == " ":
            glyf[n] = TTGlyphPen(None).glyph()
            metrics[n] = (space_px * U, 0)
            continue
        glyf[n] = _glyph(bm, ascent_px)
        metrics[n] = ((bm.shape[1] + spacing_px) * U, 0)
    fb.setupGlyf(glyf)
    # hmtx lsb must match each glyph's xMin
    for n in names:
        g = fb.font["glyf"][n]
        xmin = getattr(g, "xMin", 0) if g.numberOfContours else 0
        metrics[n] = (metrics[n][0], xmin)
    fb.setupHorizontalMetrics(metrics)
    asc, desc, gap = ascent_px * U, descent_px * U, gap_px * U
    fb.setupHorizontalHeader(ascent=asc, descent=-desc, lineGap=gap)
    ps = family.replace(" ", "")
    fb.setupNameTable({
        "familyName": family, "styleName": "Regular",
        "uniqueFontIdentifier": ps + "-Regular", "fullName": family + " Regular",
        "psName": ps + "-Regular", "version": "Version 1.000",
        "copyright": "Gumshade project, original pixel font",
    })
    fb.setupOS2(sTypoAscender=asc, sTypoDescender=-desc, sTypoLineGap=gap,
                usWinAscent=asc, usWinDescent=desc, fsType=0,
                version=4, achVendID="GMSH", fsSelection=0x40 | 0x80, usWeightClass=400,
                ulUnicodeRange1=1, ulCodePageRange1=1)
    fb.setupPost(isFixedPitch=0, underlinePosition=-U, underlineThickness=U)
    fb.setupHead(unitsPerEm=upem, created=FIXED_TIME, modified=FIXED_TIME,
                 fontRevision=1.0)
    fb.setupDummyDSIG = None
    font = fb.font
    font.recalcTimestamp = False
    font["head"].created = FIXED_TIME
    font["head"].modified = FIXED_TIME
    font["head"].flags = 0x000B  # baseline at y=0, lsb at x=0, integer ppem
    font["head"].lowestRecPPEM = size
    buf = io.BytesIO()
    font.save(buf)
    return buf.getvalue()


def _scaled(table, sx, sy):
    return {ch: np.repeat(np.repeat(b, sy, axis=0), sx, axis=1) for ch, b in table.items()}


def _outlined(table, scale):
    """Outlined letters for a single-colour renderer: the letter solid at the scale, a one-pixel
    gap round it and a one-pixel ring round that. The solid core reads at 1x (a ring alone
    reads as doubled hairlines); the ring gives the heading its outline."""
    out = {}
    for ch, b in table.items():
        core = np.pad(np.repeat(np.repeat(b, scale, axis=0), scale, axis=1), 2)
        near = grow(core, diag=True)
        out[ch] = core | (grow(near, diag=True) & ~near)
    return out


# 14-segment display segments on a 12 x 16 cell (strokes 2 px)
def _seg_cell():
    W, H = 12, 16
    segs = {}

    def r(x0, y0, x1, y1):
        m = np.zeros((H, W), dtype=bool)
        m[y0:y1, x0:x1] = True
        return m

    segs["a"] = r(2, 0, 10, 2)
    segs["d"] = r(2, 14, 10, 16)
    segs["f"] = r(0, 2, 2, 7)
    segs["b"] = r(10, 2, 12, 7)
    segs["e"] = r(0, 9, 2, 14)
    segs["c"] = r(10, 9, 12, 14)
    segs["g"] = r(2, 7, 5, 9)
    segs["G"] = r(7, 7, 10, 9)
    segs["i"] = r(5, 2, 7, 7)
    segs["l"] = r(5, 9, 7, 14)

    def diag(pts):
        m = np.zeros((H, W), dtype=bool)
        for x, y in pts:
            m[y, x] = True
        return m

    segs["h"] = diag([(2, 2), (2, 3), (3, 3), (3, 4), (3, 5), (4, 5), (4, 6)])
    segs["j"] = diag([(9, 2), (9, 3), (8, 3), (8, 4), (8, 5), (7, 5), (7, 6)])
    segs["k"] = diag([(4, 9), (4, 10), (3, 10), (3, 11), (3, 12), (2, 12), (2, 13)])
    segs["m"] = diag([(7, 9), (7, 10), (8, 10), (8, 11), (8, 12), (9, 12), (9, 13)])
    return segs


_SEG = {
    "0": "abcdefjk", "1": "bcj", "2": "abdegG", "3": "abcdG", "4": "bcfgG", "5": "acdfgG",
    "6": "acdefgG", "7": "abc", "8": "abcdefgG", "9": "abcdfgG",
    "A": "abcefgG", "B": "abcdiGl", "C": "adef", "D": "abcdil", "E": "adefg", "F": "aefg",
    "G": "acdefG", "H": "bcefgG", "I": "adil", "J": "bcde", "K": "efgjm", "L": "def",
    "M": "bcefhj", "N": "bcefhm", "O": "abcdef", "P": "abefgG", "Q": "abcdefm", "R": "abefgGm",
    "S": "acdfgG", "T": "ail", "U": "bcdef", "V": "efkj", "W": "bcefkm", "X": "hjkm",
    "Y": "hjl", "Z": "adjk", "-": "gG", "+": "gGil", "*": "gGhijklm", "/": "jk", "\\": "hm",
    "=": "dgG", "_": "d", "<": "jm", ">": "hk", "|": "il", "[": "adef", "]": "abcd",
    "(": "jm", ")": "hk", "'": "i", '"': "fi", "`": "h", "^": "km", "$": "acdfgGil",
    "?": "abGl", "@": "abdefGi", "#": "bcdgGil", "&": "adehjgm", "{": "adgkh", "}": "adGjm",
    "~": "gGhj",
}


def _led_table():
    segs = _seg_cell()
    out = {}
    for ch in G.PRINTABLE:
        key = ch.upper() if ch.isalpha() else ch
        if key in _SEG:
            m = np.zeros((16, 12), dtype=bool)
            for s in _SEG[key]:
                m |= segs[s]
            if ch.isalpha() and ch.islower():
                m = m  # lower case shares the display's upper-case segments
            out[ch] = np.pad(m, ((0, 2), (0, 0)))
        elif ch == " ":
            out[ch] = np.zeros((18, 6), dtype=bool)
        elif ch in ".,:;!%":
            m = np.zeros((18, 4 if ch != "%" else 12), dtype=bool)
            if ch == ".":
                m[14:16, 1:3] = True
            elif ch == ",":
                m[14:16, 1:3] = True
                m[16:18, 0:2] = True
            elif ch == ":":
                m[4:6, 1:3] = m[11:13, 1:3] = True
            elif ch == ";":
                m[4:6, 1:3] = m[12:14, 1:3] = True
                m[14:16, 0:2] = True
            elif ch == "!":
                m[0:10, 1:3] = True
                m[14:16, 1:3] = True
            else:  # percent: two dots and a slash of segments
                m[:16] |= segs["j"] | segs["k"]
                m[1:5, 1:4] = True
                m[11:15, 8:11] = True
            out[ch] = m
        else:
            out[ch] = np.pad(np.repeat(np.repeat(G.TALL[ch][:7], 2, 0), 2, 1), ((1, 3), (0, 0)))
    return out


def build_all():
    """File name -> bytes of the five fonts."""
    fonts = {}
    # round_5: the ROUND alphabet at 1:1 (5 px caps, 2 px descenders)
    fonts["brel_round_5.ttf"] = _build("Brel Round", 5, G.ROUND, 5, 2, 1, 1, 2)
    # tall_6: the TALL alphabet at 1:1 (7 px caps in a 6 px em; metrics say so)
    fonts["brel_tall_6.ttf"] = _build("Brel Tall", 6, G.TALL, 7, 2, 1, 1, 3)
    # outline_16: ROUND doubled and ringed at one pixel's distance (14 px caps with the ring)
    fonts["brel_outline_16.ttf"] = _build("Brel Outline", 16, _outlined(G.ROUND, 2), 14, 4, 1, 2, 6)
    # led_16: a 14-segment display face
    fonts["brel_led_16.ttf"] = _build("Brel Led", 16, _led_table(), 16, 2, 2, 2, 6)
    # space_16: TALL stretched 3:2, wide and airy (14 px caps)
    fonts["brel_space_16.ttf"] = _build("Brel Space", 16, _scaled(G.TALL, 3, 2), 14, 4, 2, 3, 8)
    return fonts
