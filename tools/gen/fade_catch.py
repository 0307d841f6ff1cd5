#!/usr/bin/python3
"""Catches a scene fade half-way: grabs a window of the X display in $DISPLAY as fast as it
can, waits for a fade to start, follows it to its end and saves the frame nearest to half
covered.

usage: fade_catch.py OUT.png SCALE X Y W H LIMIT READY [AFTER.png]
X Y W H is the window on the screen, SCALE the window pixels per canvas pixel, LIMIT the most
seconds to wait for the whole fade; READY is a file touched once the first frame is grabbed (the
scene before the fade), so the caller starts the fade only then. AFTER.png, when given, receives
the scene the fade arrived at, as soon as it stood uncovered.
Exit status 0 when a half-way frame was saved, 2 when no fade came, 1 when the fade showed no
frame between a quarter and three quarters covered.

Every fade covers the canvas with the background colour tile by tile and uncovers the next
scene the same way: how far a frame is covered is the share of the scene's own pixels (those not
already of that colour) that show it. Before the fade's darkest frame the scene is the one it
left, after it the one it arrived at."""
import sys
import time

import numpy as np
from PIL import Image, ImageGrab

BG = np.array([14, 12, 12], dtype=np.uint8)
STEP = 1 / 40  # at most one kept frame per this many seconds


def canvas(img, s):
    a = np.asarray(img.convert("RGB"))
    return np.ascontiguousarray(a[s // 2::s, s // 2::s][:272, :480])


def covered(frame, ref):
    own = ~np.all(ref == BG, axis=-1)
    if own.sum() < 200:
        return 0.0
    return float(np.all(frame[own] == BG, axis=-1).mean())


def bg_share(frame):
    return float(np.all(frame == BG, axis=-1).mean())


def main(argv):
    out, s = argv[1], int(argv[2])
    x, y, w, h = (int(v) for v in argv[3:7])
    limit, ready = float(argv[7]), argv[8]
    after_out = argv[9] if len(argv) > 9 else None
    box = (x, y, x + w, y + h)
    grab = lambda: canvas(ImageGrab.grab(bbox=box, xdisplay=None), s)  # noqa: E731
    before = grab()
    open(ready, "w").close()
    end = time.monotonic() + limit
    frames, started, last = [], False, 0.0
    darkest, settle_from = 0.0, None
    while time.monotonic() < end:
        f = grab()
        now = time.monotonic()
        if not started:
            if covered(f, before) < 0.03:
                before = f  # the scene may move until the fade begins
                continue
            started = True
        if now - last >= STEP:
            frames.append(f)
            last = now
        share = bg_share(f)
        if share > darkest + 0.002:
            darkest, settle_from = share, None
            continue
        # the fade is over once the picture after its darkest frame keeps its share of
        # background for half a second (the new scene may move, but it is not uncovered)
        if darkest > 0 and len(frames) > 2:
            if settle_from is None or abs(share - settle_from[0]) > 0.002:
                settle_from = (share, now)
            elif now - settle_from[1] > 0.5 and share < darkest - 0.05:
                break
    if not started or len(frames) < 3:
        print("fade_catch: no fade within %.1f s" % limit, file=sys.stderr)
        return 2
    after = frames[-1]
    peak = int(np.argmax([bg_share(f) for f in frames]))
    best, score = None, 1.0
    for i, f in enumerate(frames):
        c = covered(f, before if i <= peak else after)
        if abs(c - 0.5) < score:
            best, score = f, abs(c - 0.5)
    if score > 0.25:
        print("fade_catch: no frame half-way (nearest %.2f off) in %d frames" % (score, len(frames)), file=sys.stderr)
        return 1
    window = lambda f: Image.fromarray(f.repeat(s, axis=0).repeat(s, axis=1), "RGB")  # noqa: E731
    window(best).save(out)
    if after_out:
        window(after).save(after_out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
