"""Transition tiles and particle animations."""
import math

import numpy as np

from .pixel import P, Canvas, bayer, rng, grow

T = 16        # fade tile size: 30 x 17 tiles cover the 480 x 272 canvas exactly
NF = 17       # frames per fade
# The noise fade has a tile of its own, large enough that its repeat does not show: 6 x 4 of
# them cover the canvas exactly.
NOISE_W, NOISE_H = 80, 68


def _blue_noise_rank(w, h, seed, sigma=1.5):
    """Rank of every pixel (0 .. w*h-1) in the order that keeps the covered pixels spread
    evenly at every step (void and cluster, voids only): each next pixel is the one farthest
    from those already taken, measured on a torus so the tile joins its neighbours. Any prefix
    of the order is a blue-noise pattern: no clumps, no holes, no grid."""
    yy, xx = np.mgrid[0:h, 0:w]
    dy = np.minimum(yy, h - yy)
    dx = np.minimum(xx, w - xx)
    kernel = np.exp(-(dx * dx + dy * dy) / (2 * sigma * sigma))
    jitter = rng(seed).random((h, w)) * 1e-6  # breaks ties, the same way every run
    energy = jitter.copy()
    taken = np.zeros((h, w), dtype=bool)
    rank = np.empty((h, w), dtype=int)
    for k in range(w * h):
        i = int(np.argmin(np.where(taken, np.inf, energy)))
        y, x = divmod(i, w)
        taken[y, x] = True
        rank[y, x] = k
        energy += np.roll(np.roll(kernel, y, axis=0), x, axis=1)
    return rank


def _rank_field(style):
    """Per-pixel order (0..255, all distinct) in which a style covers its tile."""
    yy, xx = np.mgrid[0:T, 0:T]
    b = bayer(T).astype(float) / (T * T)   # tie-breaker that keeps the edge dithered
    cx = cy = (T - 1) / 2.0
    if style == "dither":
        key = b
    elif style == "noise":
        return _blue_noise_rank(NOISE_W, NOISE_H, 7)
    elif style == "diagonal":
        key = (xx + yy) + b * 0.9
    elif style == "circular":
        key = np.hypot(xx - cx, yy - cy) + b * 0.5
    elif style == "cross":
        dx, dy = np.abs(xx - cx), np.abs(yy - cy)
        key = np.minimum(dx, dy) * 3 + np.maximum(dx, dy) * 0.35 + b * 0.3
    elif style == "horizontal":
        key = yy + b * 0.9
    elif style == "turn":
        key = (np.arctan2(yy - cy, xx - cx) + math.pi) / (2 * math.pi) * 64 + b * 0.8
    else:
        raise ValueError(style)
    order = np.argsort(key.ravel(), kind="stable")
    rank = np.empty(T * T, dtype=int)
    rank[order] = np.arange(T * T)
    return rank.reshape(T, T)


def _tile(rank, cover):
    c = Canvas(rank.shape[1], rank.shape[0])
    c.fill(rank < cover, "bg")
    return c


def fades(reg):
    for style in ("dither", "diagonal", "circular", "noise", "cross", "horizontal", "turn"):
        rank = _rank_field(style)
        # _out frame k covers (k+1)/(n-1) of the tile: frame n-2 (the last one the
        # game shows) already covers it all, and frame 0 is a first speck.
        area = rank.size
        covers = [min(area, round(area * (k + 1) / (NF - 1))) for k in range(NF)]
        out = [_tile(rank, c) for c in covers]
        # _in runs the same tiles back: frame 0 fully covered, frame n-2 a speck
        inn = [out[NF - 2 - k] for k in range(NF - 1)] + [out[0]]
        reg.add("fade_%s_out" % style, out, duration=0.5)
        reg.add("fade_%s_in" % style, inn, duration=0.5)


def _burst(size, frames, colours, seed, ring=False):
    """A small expanding burst of pixels, fading through its colours."""
    r = rng(seed)
    out = []
    pts = r.uniform(-1, 1, size=(18, 2))
    pts /= np.maximum(np.hypot(pts[:, 0], pts[:, 1]), 0.3)[:, None]
    c0 = (size - 1) / 2.0
    for f in range(frames):
        c = Canvas(size, size)
        t = (f + 1) / frames
        colour = colours[min(len(colours) - 1, int(t * len(colours) - 1e-9))]
        rad = c0 * (0.35 + 0.65 * t)
        n = len(pts) if not ring else 12
        for i in range(n):
            x = int(round(c0 + pts[i, 0] * rad * (0.6 + 0.4 * ((i * 7) % 5) / 4)))
            y = int(round(c0 + pts[i, 1] * rad * (0.6 + 0.4 * ((i * 3) % 5) / 4)))
            if (i + f) % 3 != 0 or f == 0:
                c.px(x, y, colour)
        if f < frames // 2:
            c.px(int(c0), int(c0), colours[0])
        out.append(c)
    return out


def _drop(w, h, frames, light, dark, seed, shape="drop"):
    out = []
    for f in range(frames):
        c = Canvas(w, h)
        if shape == "drop":
            c.fill(c.ellipse_mask(w / 2, h / 2 + 0.5, w / 2 - 0.5 - f * 0.3, h / 2 - 1 - f * 0.2), dark)
            c.px(w // 2 - 1, h // 2 - 1, light)
            if f < frames - 1:
                c.px(w // 2, 0 + f % 2, dark)
        else:  # speck: a smear that shrinks
            sz = max(1, w - f)
            o = (w - sz) // 2
            c.rect(o, o, sz, sz, dark)
            c.px(o, o, light)
        out.append(c)
    return out


def _sparkle(size, frames, colour, seed, shape):
    out = []
    m = size // 2
    prof = [1, 2, 3, 2, 1, 1][:frames]
    for f in range(frames):
        c = Canvas(size, size)
        L = prof[f % len(prof)]
        if shape == "plus":
            for d in range(-L, L + 1):
                c.px(m + d, m, colour)
                c.px(m, m + d, colour)
        elif shape == "x":
            for d in range(-L, L + 1):
                c.px(m + d, m + d, colour)
                c.px(m + d, m - d, colour)
        elif shape == "star":
            for d in range(-L, L + 1):
                c.px(m + d, m, colour)
                c.px(m, m + d, colour)
            if L > 1:
                for d in (-1, 1):
                    c.px(m + d, m + d, colour)
                    c.px(m + d, m - d, colour)
        else:  # diamond
            for d in range(-L, L + 1):
                w = L - abs(d)
                for e in range(-w, w + 1):
                    if abs(e) == w:
                        c.px(m + e, m + d, colour)
        c.px(m, m, "white")
        out.append(c)
    return out


def particles(reg):
    reg.add("player_hit", _burst(12, 5, ["white", "r0", "luc", "r2"], 1), duration=0.35, once=True)
    bs = []
    r = rng(3)
    blobs = r.uniform(-1, 1, size=(14, 2))
    for f in range(6):
        c = Canvas(16, 16)
        t = (f + 1) / 6
        for i, (u, v) in enumerate(blobs):
            rad = 1.2 + (i % 3) * 0.6 - t * 0.8
            x, y = 8 + u * (2 + 5 * t), 8 + v * (2 + 5 * t) + t * 2
            if rad > 0.4:
                c.fill(c.ellipse_mask(x, y, rad, rad), "pain" if f < 2 else "blood")
        c.fill(c.ellipse_mask(8, 8 + t, 3.2 - 2.6 * t, 3.2 - 2.6 * t), "blood")
        bs.append(c)
    reg.add("blood_splatter", bs, duration=0.6, once=True)
    reg.add("blood_speck_a", _drop(4, 4, 4, "pain", "blood", 4, "speck"), duration=0.4, once=True)
    reg.add("blood_speck_b", _drop(3, 3, 3, "pain", "blood", 5, "speck"), duration=0.3, once=True)
    # anaesthetic: pale blue-green droplets that fall and thin out
    reg.add("ana_a", _drop(5, 6, 5, "white", "r6", 6), duration=0.6, once=True)
    reg.add("ana_b", _drop(4, 5, 5, "white", "r7", 7), duration=0.7, once=True)
    reg.add("ana_c", _drop(4, 4, 4, "glass", "r6", 8, "speck"), duration=0.5, once=True)
    reg.add("ana_d", _drop(6, 7, 6, "white", "glass", 9), duration=0.8, once=True)
    chips = []
    for f in range(4):
        c = Canvas(5, 5)
        pts = [[(1, 1), (2, 1), (3, 2), (2, 3)], [(2, 1), (3, 2), (2, 3), (1, 2)],
               [(1, 2), (2, 2), (3, 3)], [(2, 2), (3, 2)]][f]
        for x, y in pts:
            c.px(x, y, "bone" if (x + y + f) % 3 else "ash")
        chips.append(c)
    reg.add("tooth_chip", chips, duration=0.5, once=True)
    shapes = ["plus", "x", "star", "diamond"]
    colours = ["r0", "luc", "white", "r6", "r5", "r7", "bone", "r8"]
    for i, letter in enumerate("abcdefgh"):
        frames = _sparkle(7 if i % 2 else 9, 5, colours[i], 10 + i, shapes[i % 4])
        reg.add("glitter_" + letter, frames, duration=0.4 + 0.05 * (i % 4), once=True)
