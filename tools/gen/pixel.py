"""Pixel-art primitives shared by every picture: the palette, a small RGBA canvas,
aliased shapes, ordered dithering and 1-px outlines. Nothing here anti-aliases."""
import numpy as np
from PIL import Image, ImageDraw


def hexc(s, a=255):
    s = s.lstrip("#")
    return (int(s[0:2], 16), int(s[2:4], 16), int(s[4:6], 16), a)


# The game's palette. Every picture draws from these names only, so the whole
# set keeps one look; add a colour here (with care) rather than inline.
P = {
    "bg": hexc("0E0C0C"), "night1": hexc("1A1516"), "night2": hexc("2B1E24"),
    "night3": hexc("3D2A35"), "blue1": hexc("1C2233"), "blue2": hexc("2E3A55"),
    "skin0": hexc("5A3F4C"), "skin1": hexc("8A5A63"), "skin2": hexc("C08A7C"),
    "skin3": hexc("E8C3A8"), "blood": hexc("7A1420"),
    "bone": hexc("F2E6CF"), "white": hexc("FFFFFF"), "ash": hexc("B5AFAD"),
    "grey": hexc("807B7A"),
    "luc": hexc("F8C53A"), "pain": hexc("CD272C"), "fear": hexc("9052BC"),
    "rare": hexc("1B998B"), "r0": hexc("FFF089"), "r2": hexc("EF8865"),
    "r5": hexc("D480BB"), "r6": hexc("42BFE8"), "r7": hexc("59CF93"),
    "r8": hexc("C4F129"),
    # extensions: a few in-between tones the ramps need
    "ink": hexc("080607"), "gum0": hexc("4A1A26"), "gum1": hexc("9A3A48"),
    "gum2": hexc("C25D68"), "wood0": hexc("4A3024"), "wood1": hexc("7A5034"),
    "wood2": hexc("A8784C"), "gold0": hexc("8A6414"), "dirt": hexc("6B5A3A"),
    "rot": hexc("4F4A24"), "moss": hexc("3E5A3A"), "steel": hexc("5E6A7A"),
    "fear0": hexc("4A2A66"), "rare0": hexc("0E4F48"), "glass": hexc("A8E0E8"),
}
CLEAR = (0, 0, 0, 0)

BAYER4 = (np.array([[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]) + 0.5) / 16.0


def bayer(n):
    """n x n ordered-dither matrix with ranks 0 .. n*n-1 (n a power of two)."""
    m = np.zeros((1, 1), dtype=np.int64)
    while m.shape[0] < n:
        m = np.block([[4 * m, 4 * m + 2], [4 * m + 3, 4 * m + 1]])
    return m


def col(c):
    return P[c] if isinstance(c, str) else tuple(c)


class Canvas:
    def __init__(self, w, h, fill=CLEAR):
        self.w, self.h = w, h
        self.a = np.zeros((h, w, 4), dtype=np.uint8)
        if fill != CLEAR:
            self.a[:, :] = col(fill)

    # --- masks -------------------------------------------------------------
    def mask(self):
        return np.zeros((self.h, self.w), dtype=bool)

    def ellipse_mask(self, cx, cy, rx, ry):
        yy, xx = np.mgrid[0:self.h, 0:self.w]
        return ((xx + 0.5 - cx) / max(rx, 0.01)) ** 2 + ((yy + 0.5 - cy) / max(ry, 0.01)) ** 2 <= 1.0

    def poly_mask(self, pts):
        im = Image.new("L", (self.w, self.h), 0)
        ImageDraw.Draw(im).polygon([tuple(p) for p in pts], fill=255, outline=255)
        return np.array(im) > 0

    def rect_mask(self, x, y, w, h):
        m = self.mask()
        m[max(0, y):max(0, y + h), max(0, x):max(0, x + w)] = True
        return m

    def line_mask(self, pts, width=1):
        im = Image.new("L", (self.w, self.h), 0)
        ImageDraw.Draw(im).line([tuple(p) for p in pts], fill=255, width=width)
        return np.array(im) > 0

    def alpha_mask(self):
        return self.a[:, :, 3] > 0

    # --- painting ------------------------------------------------------------
    def fill(self, m, c):
        self.a[m] = col(c)

    def px(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.a[y, x] = col(c)

    def rect(self, x, y, w, h, c):
        self.fill(self.rect_mask(x, y, w, h), c)

    def line(self, pts, c, width=1):
        self.fill(self.line_mask(pts, width), c)

    def ramp(self, m, colours, level, bayer_m=BAYER4):
        """Fill mask m with a colour ramp picked by level (0..1 array or scalar),
        ordered-dithered between neighbouring ramp entries."""
        n = len(colours)
        lv = np.broadcast_to(np.asarray(level, dtype=float), (self.h, self.w))
        v = np.clip(lv, 0, 1) * (n - 1)
        base = np.floor(v).astype(int)
        frac = v - base
        bh, bw = bayer_m.shape
        yy, xx = np.mgrid[0:self.h, 0:self.w]
        thr = bayer_m[yy % bh, xx % bw]
        idx = np.clip(base + (frac > thr), 0, n - 1)
        for i, c in enumerate(colours):
            sel = m & (idx == i)
            self.a[sel] = col(c)

    def flat(self, m, colours, level, soft=0.12):
        """Fill mask m with flat plateaus of the ramp's colours: the level held on each tone
        and dithered only in a narrow band where one tone gives way to the next."""
        self.ramp(m, colours, plateaus(np.clip(np.asarray(level, dtype=float), 0, 1), len(colours), soft))

    def outline(self, c="ink", m=None, diag=False):
        """Paint a 1-px outline just outside the drawn shape (or mask m)."""
        src = self.alpha_mask() if m is None else m
        o = grow(src, diag) & ~src
        self.fill(o, c)

    def blit(self, other, x, y):
        """Alpha-over another canvas (binary alpha: opaque pixels win)."""
        src = other.a
        h, w = src.shape[:2]
        x0, y0 = max(0, x), max(0, y)
        x1, y1 = min(self.w, x + w), min(self.h, y + h)
        if x1 <= x0 or y1 <= y0:
            return
        s = src[y0 - y:y1 - y, x0 - x:x1 - x]
        d = self.a[y0:y1, x0:x1]
        on = s[:, :, 3] > 0
        d[on] = s[on]

    def flipped_v(self):
        c = Canvas(self.w, self.h)
        c.a = self.a[::-1].copy()
        return c

    def flipped_h(self):
        c = Canvas(self.w, self.h)
        c.a = self.a[:, ::-1].copy()
        return c

    def copy(self):
        c = Canvas(self.w, self.h)
        c.a = self.a.copy()
        return c

    def image(self):
        return Image.fromarray(self.a, "RGBA")


def grow(m, diag=False):
    g = m.copy()
    g[1:, :] |= m[:-1, :]
    g[:-1, :] |= m[1:, :]
    g[:, 1:] |= m[:, :-1]
    g[:, :-1] |= m[:, 1:]
    if diag:
        g[1:, 1:] |= m[:-1, :-1]
        g[:-1, :-1] |= m[1:, 1:]
        g[1:, :-1] |= m[:-1, 1:]
        g[:-1, 1:] |= m[1:, :-1]
    return g


def shrink(m):
    return ~grow(~m)


def coords(c):
    yy, xx = np.mgrid[0:c.h, 0:c.w]
    return xx + 0.5, yy + 0.5


def sphere_light(c, cx, cy, rx, ry, lx=-0.5, ly=-0.6):
    """A 0..1 light level for a rounded body: bright towards (lx, ly)."""
    xx, yy = coords(c)
    nx = (xx - cx) / rx
    ny = (yy - cy) / ry
    d = np.clip(1 - nx * nx - ny * ny, 0, 1)
    nz = np.sqrt(d)
    l = (-nx * lx - ny * ly + nz * 0.8) / 1.3
    return np.clip(l, 0, 1)


def rng(seed):
    return np.random.default_rng(seed)


def plateaus(v, steps, soft=0.18):
    """0..1 levels held flat in steps with short ramps between: a ramp then
    dithers only in narrow bands, never over a whole field."""
    k = v * (steps - 1)
    base = np.floor(k)
    f = k - base
    f = np.clip((f - (1 - soft)) / soft, 0, 1)
    return np.clip((base + f) / (steps - 1), 0, 1)


def clusters(shape, cell, seed):
    """Low-frequency value noise (0..1): clumps of grass, patches of bare earth."""
    h, w = shape
    r = rng(seed)
    g = r.random((h // cell + 2, w // cell + 2))
    yy, xx = np.mgrid[0:h, 0:w]
    fy, fx = yy / cell, xx / cell
    y0, x0 = fy.astype(int), fx.astype(int)
    ty, tx = fy - y0, fx - x0
    ty, tx = ty * ty * (3 - 2 * ty), tx * tx * (3 - 2 * tx)
    a = g[y0, x0] * (1 - tx) + g[y0, x0 + 1] * tx
    b = g[y0 + 1, x0] * (1 - tx) + g[y0 + 1, x0 + 1] * tx
    return a * (1 - ty) + b * ty
