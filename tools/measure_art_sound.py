#!/usr/bin/python3
"""The figures the art and sound are judged by, measured from real output, printed as tables.

Pictures: the share of checker pixels (unlike their four neighbours but like a diagonal one:
ordered dither) and orphan pixels (unlike all eight neighbours) in each screenshot the scene
sheet run keeps, cut back to 1x, and in the big pictures of the main sheet.
Sounds: the share of each sound's energy below 300 Hz and in 1-4 kHz (what a laptop speaker
loses and keeps), its DC offset, the level of the loudest high tick (above 8 kHz) at a music
loop's seam against the loudest one anywhere else in the loop, the cut notes (a step of more than
a tenth of the local level from one sample to the next where the sound is otherwise smooth) and
the mix headroom at the default and at full volume (tools/check_mix.py's bound).

usage: /usr/bin/python3 tools/measure_art_sound.py ASSETS_DIR [SHOTS_DIR SCALE]
  SHOTS_DIR holds the sheet-NN.png screenshots of `WINDOW_TEST_KEEP=1 bash tools/scene_sheet.sh`
  (BUILD/window-test-shots/scene_sheet/), taken at SCALE times the canvas."""
import glob
import os
import re
import sys

import numpy as np
from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_mix  # noqa: E402

SR = 44100
SLOTS = {"01": "title", "03": "town", "05": "bedroom", "06": "bedroom, light and hands", "08": "mouth closed",
         "09": "mouth hooked", "10": "mouth drilled", "11": "pulling", "12": "tooth collected",
         "15": "collection empty", "16": "collection one", "18": "failure: lucidity", "19": "failure: pain",
         "20": "failure: fear", "24": "game over"}
SHEET_PICTURES = ["bedroom", "bedroom_light", "title_hand", "town_night", "gums", "face_outline"]


def pixel_shares(rgb, opaque=None):
    """(checker share, orphan share) of the inner pixels of an H x W x 3 array, in percent;
    with an opaque mask, only pixels whose whole 3 x 3 block is opaque count."""
    a = rgb.astype(np.int32)
    key = (a[:, :, 0] << 16) | (a[:, :, 1] << 8) | a[:, :, 2]
    c = key[1:-1, 1:-1]
    n = [key[:-2, 1:-1], key[2:, 1:-1], key[1:-1, :-2], key[1:-1, 2:]]
    d = [key[:-2, :-2], key[:-2, 2:], key[2:, :-2], key[2:, 2:]]
    unlike4 = np.logical_and.reduce([c != v for v in n])
    like_diag = np.logical_or.reduce([c == v for v in d])
    unlike8 = unlike4 & np.logical_and.reduce([c != v for v in d])
    valid = np.ones(c.shape, bool)
    if opaque is not None:
        o = opaque
        valid = np.logical_and.reduce([o[dy:dy + c.shape[0], dx:dx + c.shape[1]] for dy in range(3) for dx in range(3)])
    total = max(int(valid.sum()), 1)
    return 100.0 * (unlike4 & like_diag & valid).sum() / total, 100.0 * (unlike8 & valid).sum() / total


def shot_1x(path, scale):
    a = np.array(Image.open(path).convert("RGB"))
    h, w = a.shape[0] // scale, a.shape[1] // scale
    o = scale // 2
    return a[o::scale, o::scale][:h, :w]


def sheet_pictures(assets):
    sheet = np.array(Image.open(os.path.join(assets, "sheet_main.png")).convert("RGBA"))
    rects = {}
    name = None
    for line in open(os.path.join(assets, "animations.qarn")):
        f = line.split()
        if line.startswith(":"):
            name = line[1:].strip()
        for k in ("width", "height", "x", "y"):
            if name and len(f) >= 2 and f[0] == k:
                rects.setdefault(name, {})[k] = int(f[1])
    out = []
    for nm in SHEET_PICTURES:
        r = rects.get(nm)
        if not r or len(r) < 4:
            continue
        tile = sheet[r["y"]:r["y"] + r["height"], r["x"]:r["x"] + r["width"]]
        out.append((nm, pixel_shares(tile[:, :, :3], tile[:, :, 3] > 0)))
    return out


def mono(x):
    return x.mean(axis=0)


def band_shares(x):
    p = np.abs(np.fft.rfft(x - x.mean())) ** 2
    f = np.fft.rfftfreq(len(x), 1 / SR)
    tot = max(p.sum(), 1e-30)
    return (100 * p[f < 300].sum() / tot, 100 * p[(f >= 300) & (f < 1500)].sum() / tot,
            100 * p[(f >= 1000) & (f <= 4000)].sum() / tot, 100 * p[f > 4000].sum() / tot)


def high(x):
    f = np.fft.rfft(x)
    fr = np.fft.rfftfreq(len(x), 1 / SR)
    f[fr < 8000] = 0
    return np.fft.irfft(f, len(x))


def frame_db(x, ms=2):
    k = int(SR * ms / 1000)
    m = len(x) // k
    e = (x[:m * k].reshape(m, k) ** 2).mean(axis=1)
    return 10 * np.log10(e + 1e-20)


def seam_ticks(x):
    """(dBFS above 8 kHz at the loop seam, loudest elsewhere): the loop played round once, so
    the seam sits in the middle of the signal the filter sees."""
    half = len(x) // 2
    rolled = np.roll(x, half)  # the seam (sample 0) now at half
    h = frame_db(high(rolled))
    k = int(SR * 0.002)
    at = half // k
    near = slice(max(at - 5, 0), at + 5)
    seam = float(h[near].max())
    rest = np.concatenate([h[:max(at - 25, 0)], h[at + 25:]])
    return seam, float(rest.max())


def cut_notes(x):
    """Times (s) where the signal steps: a jump from one sample to the next of more than 10 % of
    the local peak where the neighbouring steps are under a tenth of it (a note cut, not noise)."""
    d = np.abs(np.diff(x))
    win = int(SR * 0.005)
    ker = np.ones(win) / win
    local = np.convolve(d, ker, mode="same")
    peak = np.maximum(np.convolve(np.abs(x), ker, mode="same")[1:], 1e-4)
    hits = np.where((d > 0.1 * peak) & (d > 8 * local / (1 + 8 / win)) & (peak > 1e-3))[0]
    times = []
    for i in hits:
        if not times or i / SR - times[-1] > 0.02:
            times.append(i / SR)
    return times


def loop_of(path, x):
    """The part of a decoded track the mixer goes round: LOOPSTART / LOOPLENGTH when the file
    names them, else all of it."""
    import subprocess
    tags = dict(l.split("=", 1) for l in subprocess.run(["vorbiscomment", "-l", path], capture_output=True,
                                                         text=True, check=True).stdout.split() if "=" in l)
    if "LOOPSTART" in tags and "LOOPLENGTH" in tags:
        a = int(tags["LOOPSTART"])
        return x[:, a:a + int(tags["LOOPLENGTH"])]
    return x


def sounds(assets):
    audio = os.path.join(assets, "audio")
    rows = []
    for path in sorted(glob.glob(os.path.join(audio, "*.wav")) + glob.glob(os.path.join(audio, "*.ogg"))):
        name = os.path.basename(path)
        x = check_mix.read_ogg(path) if name.endswith(".ogg") else check_mix.read_wav(path)
        m = mono(x)
        low, body, mid, top = band_shares(m)
        row = {"name": name, "low": low, "body": body, "mid": mid, "top": top, "dc": float(m.mean())}
        if name.endswith(".ogg"):
            row["seam"], row["rest"] = seam_ticks(mono(loop_of(path, x)))
        elif "sting" in name:
            row["cuts"] = cut_notes(m)
        rows.append(row)
    return rows


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    assets = argv[1]
    print("## Pictures (checker %, orphan %)\n")
    print("| Picture | checker | orphan |\n|---|---|---|")
    if len(argv) >= 4:
        scale = int(argv[3])
        for path in sorted(glob.glob(os.path.join(argv[2], "sheet-*.png"))):
            slot = re.sub(r"\D", "", os.path.basename(path))
            if slot in SLOTS:
                ch, orp = pixel_shares(shot_1x(path, scale))
                print("| %s (screen) | %.1f | %.1f |" % (SLOTS[slot], ch, orp))
    for nm, (ch, orp) in sheet_pictures(assets):
        print("| %s (sprite) | %.1f | %.1f |" % (nm, ch, orp))
    print("\n## Sounds\n")
    print("| Sound | < 300 Hz % | 300-1500 Hz % | 1-4 kHz % | > 4 kHz % | DC | clicks |\n|---|---|---|---|---|---|---|")
    for r in sounds(assets):
        if "seam" in r:
            clicks = "seam %.0f dBFS > 8 kHz (loudest elsewhere %.0f)" % (r["seam"], r["rest"])
        elif "cuts" in r:
            clicks = "%d cut notes%s" % (len(r["cuts"]), (" at " + ", ".join("%.2f s" % t for t in r["cuts"][:6])) if r["cuts"] else "")
        else:
            clicks = ""
        print("| %s | %.0f | %.0f | %.0f | %.0f | %.4f | %s |" % (r["name"], r["low"], r["body"], r["mid"], r["top"], r["dc"], clicks))
    print("\n## Headroom (bound of the summed peaks, dBFS)\n")
    print("| Mix | default volumes | full volumes |\n|---|---|---|")
    tracks, effects = {}, {}
    audio = os.path.join(assets, "audio")
    for label, track, names in check_mix.SEQUENCES:
        if track not in tracks:
            tracks[track] = check_mix.read_ogg(os.path.join(audio, track + ".ogg"))
        for n in names:
            if n not in effects:
                effects[n] = check_mix.read_wav(os.path.join(audio, n + ".wav"))
        figs = []
        for percent in (check_mix.DEFAULT_PERCENT, 100):
            u = check_mix.mixer_units(percent)
            figs.append(20 * np.log10(check_mix.peak_bound(tracks[track], [effects[n] for n in names], u, u)))
        print("| %s (%s) | %.1f | %.1f |" % (label, "+".join(names), figs[0], figs[1]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
