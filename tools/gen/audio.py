"""Sound effects and music, synthesised with NumPy from fixed seeds.

Effects are short, dry and close. Music loops are built on a circular timeline:
every note, echo and reverb tail that runs past the end wraps round to the start,
so the last sample leads straight into the first."""
import io
import os
import subprocess
import tempfile
import wave

import numpy as np

SR = 44100


def _rng(seed):
    return np.random.default_rng(seed)


def t_(dur):
    return np.arange(int(SR * dur)) / SR


def env(n, a=0.005, d=0.1, s=0.0, r=0.05, total=None):
    """Attack-decay(-sustain)-release envelope over n samples."""
    t = np.arange(n) / SR
    dur = n / SR
    e = np.ones(n)
    e = np.where(t < a, t / max(a, 1e-6), e)
    dec = np.exp(-(t - a) / max(d, 1e-6))
    e = np.where(t >= a, s + (1 - s) * dec, e)
    rel = np.clip((dur - t) / max(r, 1e-6), 0, 1)
    return e * rel


def band(x, lo, hi):
    """Band-pass by zeroing FFT bins (circular: fine for loops and short bursts)."""
    f = np.fft.rfft(x)
    fr = np.fft.rfftfreq(len(x), 1 / SR)
    f[(fr < lo) | (fr > hi)] = 0
    return np.fft.irfft(f, len(x))


def noise(n, seed):
    return _rng(seed).standard_normal(n)


def norm(x, peak=0.8):
    m = np.max(np.abs(x))
    return x * (peak / m) if m > 0 else x


def _weighted(x):
    """The signal as the ear weighs it (A-weighting applied in the spectrum):
    a hiss and a thump of one peak are not one loudness."""
    f = np.fft.rfftfreq(len(x), 1 / SR)
    f2 = f * f
    ra = (12194.0 ** 2 * f2 * f2) / ((f2 + 20.6 ** 2) * np.sqrt((f2 + 107.7 ** 2) * (f2 + 737.9 ** 2)) * (f2 + 12194.0 ** 2))
    return np.fft.irfft(np.fft.rfft(x) * ra * 1.2589, len(x))


def loudness(x):
    """Loudest 50 ms of the weighted signal, in dB: what the player hears of it."""
    w = _weighted(x)
    win = int(SR * 0.05)
    if len(w) <= win:
        return 20 * np.log10(np.sqrt(np.mean(w * w)) + 1e-12)
    c = np.concatenate([[0.0], np.cumsum(w * w)])
    ms = (c[win:] - c[:-win]) / win
    return 10 * np.log10(np.max(ms) + 1e-12)


def level(x, db, ceiling=0.95, loop=False):
    """Scale an effect to a loudness, so effects sit together in the mix; a peak that would
    pass the ceiling is held under it by the limiter (a loop's gain wraps round with it)."""
    g = 10 ** ((db - loudness(x)) / 20)
    return limit(x * g, ceiling, ms=3, circular=loop)


def fade_edges(x, ms=4):
    k = int(SR * ms / 1000)
    x = x.copy()
    x[:k] *= np.linspace(0, 1, k)
    x[-k:] *= np.linspace(1, 0, k)
    return x


def release(x, ms=40):
    """Let a note end over its last few tens of milliseconds instead of stopping dead: a tone
    cut while it still sounds is a click."""
    k = min(int(SR * ms / 1000), len(x))
    x = np.array(x, dtype=float)
    x[len(x) - k:] *= 0.5 + 0.5 * np.cos(np.pi * (np.arange(k) + 1) / k)
    return x


def no_dc(x):
    """Centre a signal on zero (per channel): an offset wastes headroom and thumps when the
    sound starts and stops."""
    return x - np.mean(x, axis=-1, keepdims=True)


def limit(x, ceiling, ms=8, circular=False):
    """A look-ahead limiter: the gain dips smoothly round every peak that would pass the
    ceiling, so loud moments keep their loudness without clipping. The gain at each sample is
    the mean of minima taken over windows that all contain it, so it never lets a peak by."""
    w = max(int(SR * ms / 1000), 1)
    peak = np.max(np.abs(np.atleast_2d(x)), axis=0)
    need = np.minimum(1.0, ceiling / np.maximum(peak, 1e-12))
    n = len(need)
    pad = 2 * w
    ext = np.concatenate([need[-pad:], need, need[:pad]]) if circular else \
        np.concatenate([np.ones(pad), need, np.ones(pad)])
    from numpy.lib.stride_tricks import sliding_window_view
    lo = sliding_window_view(ext, 2 * w + 1).min(axis=1)  # centred minimum, radius w
    c = np.concatenate([[0.0], np.cumsum(lo)])
    avg = (c[w + 1:] - c[:-(w + 1)]) / (w + 1)  # centred mean over w + 1 values
    start = pad - w - w // 2
    g = avg[start:start + n]
    return x * g


def wav_bytes(x, stereo=False):
    x = np.clip(x, -1, 1)
    pcm = (x * 32767).astype("<i2")
    buf = io.BytesIO()
    with wave.open(buf, "wb") as w:
        w.setnchannels(2 if stereo else 1)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(pcm.tobytes())
    return buf.getvalue()


def midi(n):
    return 440.0 * 2 ** ((n - 69) / 12)


def whole(f, seconds):
    """The nearest frequency that turns a whole number of times in a loop, for
    tones held through the loop point (a fraction of a cycle there clicks)."""
    return round(f * seconds) / seconds


# --- effects ------------------------------------------------------------------
def tap(v):
    n = int(SR * 0.09)
    t = np.arange(n) / SR
    f = [820, 700, 960][v]
    x = np.sin(2 * np.pi * f * t) * np.exp(-t / 0.018)
    x += 0.5 * np.sin(2 * np.pi * f * 2.7 * t) * np.exp(-t / 0.008)
    x += band(noise(n, 100 + v), 1500, 6000) * np.exp(-t / 0.004) * 0.6
    return norm(fade_edges(x, 2), 0.5)


def crack(v):
    """A tooth giving way: a sharp dry snap, splinters after it and a short woody
    knock of the root, with only a little body under it."""
    n = int(SR * 0.26)
    t = np.arange(n) / SR
    r = _rng(200 + v)
    x = np.zeros(n)
    # the snap itself: a 2 ms broadband click, high and hard
    k = int(SR * 0.002)
    x[:k] += band(noise(k * 8, 205 + v), 1800, 12000)[:k] * np.linspace(1, 0.2, k) * 1.6
    # splinters: a fast run of tiny clicks that thins out
    at = int(SR * 0.003)
    for s_ in range(7 + v * 2):
        at += int(SR * r.uniform(0.003, 0.014) * (1 + s_ * 0.3))
        ln = int(SR * r.uniform(0.001, 0.004))
        if at + ln >= n:
            break
        burst = band(noise(ln * 8, 210 + v * 10 + s_), 2000 + 400 * v, 11000)[:ln]
        x[at:at + ln] += burst * np.exp(-np.arange(ln) / SR / 0.001) * r.uniform(0.4, 0.9)
    # the root's knock: a damped mid resonance
    f = [1150, 980, 1320][v]
    x += np.sin(2 * np.pi * f * t) * np.exp(-t / 0.012) * 0.45
    x += np.sin(2 * np.pi * f * 1.53 * t) * np.exp(-t / 0.007) * 0.2
    # the jaw's thud under it: 30 ms of a low-mid knock, so a small speaker hears a tooth
    # break rather than a twig snap
    fb = [520, 440, 600][v]
    thud = np.sin(2 * np.pi * fb * t * (1 - 0.15 * t / 0.03)) * np.exp(-t / 0.011) * np.clip(t / 0.0015, 0, 1)
    thud += band(noise(n, 225 + v), 300, 800) * np.exp(-t / 0.012) * 0.9
    body = np.sin(2 * np.pi * (190 - 20 * v) * t) * np.exp(-t / 0.02) * 0.15
    wet = band(noise(n, 220 + v), 600, 2500) * np.exp(-t / 0.04) * 0.12
    return norm(fade_edges(x * 0.7 + thud * 1.3 + body + wet, 2), 0.85)


def hook(v):
    n = int(SR * 0.35)
    t = np.arange(n) / SR
    base = [1310, 1190, 1460][v]
    x = np.zeros(n)
    for k, (ratio, amp, dec) in enumerate(((1, 1, 0.09), (2.76, 0.5, 0.05), (5.4, 0.3, 0.03), (8.9, 0.2, 0.02))):
        x += amp * np.sin(2 * np.pi * base * ratio * t + k) * np.exp(-t / dec)
    sweep = band(noise(n, 300 + v), 2500, 9000) * np.exp(-t / 0.02) * 0.4
    squelch = np.sin(2 * np.pi * (90 + 40 * v) * t + 3 * np.sin(2 * np.pi * 11 * t)) * np.exp(-((t - 0.08) / 0.05) ** 2) * 0.5
    return norm(fade_edges(x * 0.6 + sweep + squelch), 0.7)


def squirt(v):
    n = int(SR * 0.28)
    t = np.arange(n) / SR
    x = band(noise(n, 400 + v), 1500 + 400 * v, 7000)
    am = np.exp(-((t - 0.05) / 0.06) ** 2) + 0.4 * np.exp(-t / 0.15)
    gurgle = np.sin(2 * np.pi * (300 + 200 * v) * t * (1 + 2 * t)) * np.exp(-t / 0.05) * 0.2
    return norm(fade_edges(x * am * 0.5 + gurgle), 0.55)


def dialog(v):
    n = int(SR * 0.4)
    t = np.arange(n) / SR
    f0 = [150, 175, 130][v] * (1 + 0.08 * np.sin(2 * np.pi * 3 * t))
    ph = 2 * np.pi * np.cumsum(f0) / SR
    src = np.sign(np.sin(ph)) * 0.3 + np.sin(ph)
    voice = band(src, 250, 900 + 300 * v) + 0.5 * band(src, 1800, 2600)
    return norm(fade_edges(voice * env(n, 0.03, 0.15, 0.3, 0.12)), 0.4)


def seam(x, ms=30):
    """Cross-fade a loop's last few milliseconds into its first, so the sound
    restarted as it ends carries straight on (for a loop built circularly this
    changes little; it guards against any part that is not)."""
    k = int(SR * ms / 1000)
    n = len(x) - k
    w = np.sin(0.5 * np.pi * (np.arange(k) + 0.5) / k) ** 2
    y = x[:n].copy()
    y[:k] = x[:k] * w + x[n:] * (1 - w)
    return y


def drill():
    """A dental drill: a high turbine whine that sags a little as the bit bites,
    the hiss of its air and the bit's chatter on enamel. Every part turns whole
    cycles over 1.5 s, so the loop meets itself."""
    T = 1.5
    n = int(SR * T)
    k = int(SR * 0.03)
    t = np.arange(n + k) / SR
    # the whine: 3.2 kHz dipping under load three times a loop; the dips integrate
    # to nothing, so the phase makes whole turns
    f0 = whole(3200.0, T)
    ph = 2 * np.pi * np.cumsum(f0 - 140 * np.sin(2 * np.pi * 3 * t / T)) / SR
    whine = np.sin(ph) + 0.25 * np.sin(2 * ph) + 0.1 * np.sin(3 * ph)
    load = 0.8 + 0.2 * np.cos(2 * np.pi * 3 * t / T)
    air = np.tile(band(noise(n, 500), 4000, 11000), 2)[:n + k]
    chatter = np.tile(band(noise(n, 501), 1200, 4000), 2)[:n + k] * (0.5 + 0.5 * np.sin(2 * np.pi * 40 * t)) ** 4
    motor = np.sin(2 * np.pi * whole(240.0, T) * t)
    x = whine * load * 0.45 + air * 0.35 + chatter * 0.5 + motor * 0.08
    return seam(x)


def pull():
    # built on a circle of 1.2 s: creaks that run past the end wrap to the start
    n = int(SR * 1.2)
    t = np.arange(n) / SR
    creak = np.zeros(n)
    r = _rng(600)
    for k in range(14):
        at = int(r.uniform(0, n))
        ln = int(SR * r.uniform(0.02, 0.06))
        f = r.uniform(180, 420)
        tt = np.arange(ln) / SR
        idx = (np.arange(ln) + at) % n
        np.add.at(creak, idx, release(np.sign(np.sin(2 * np.pi * f * tt)) * np.exp(-tt / 0.02) * 0.4, 8))
    stretch = band(noise(n, 601), 150, 900) * (0.5 + 0.5 * np.sin(2 * np.pi * 2.5 * t) ** 2)
    # the root's groan bends in pitch; its phase makes 84 whole turns a loop
    ph = 2 * np.pi * np.cumsum(70 + 10 * np.sin(2 * np.pi * t / 1.2)) / SR
    groan = np.sin(ph) * 0.3
    # the groan's voice: the same bend five and nine times up, filtered into the range a
    # laptop speaker plays, and the root's strain as a hoarse band above it
    voice = (np.sin(5 * ph) * 0.5 + np.sign(np.sin(9 * ph)) * 0.2) * (0.6 + 0.4 * np.sin(2 * np.pi * t / 0.6) ** 2)
    strain = band(noise(n, 602), 500, 1400) * (0.5 + 0.5 * np.sin(2 * np.pi * 2.5 * t + 1) ** 2)
    x = band(creak, 250, 3000) * 1.4 + stretch * 0.4 + groan * 0.7 + band(voice, 300, 1500) * 0.45 + strain * 0.35
    return seam(np.concatenate([x, x[:int(SR * 0.03)]]))


def dust():
    n = int(SR * 1.3)
    t = np.arange(n) / SR
    x = band(noise(n, 700), 5000, 12000) * env(n, 0.05, 0.4, 0.2, 0.4) * 0.15
    r = _rng(701)
    for k in range(26):
        at = int(r.uniform(0, n * 0.8))
        f = midi(r.choice([84, 88, 91, 95, 96, 100]))
        tt = np.arange(n - at) / SR
        x[at:] += np.sin(2 * np.pi * f * tt) * np.exp(-tt / 0.08) * r.uniform(0.1, 0.3)
    return norm(fade_edges(x), 0.45)


def bedroom_sting():
    """The sleeper stirs: a cluster swells under a rising, wordless voice while a heartbeat
    quickens, then a stab, and the drone sinks away after it."""
    n = int(SR * 6.0)
    t = np.arange(n) / SR
    hit = 4.1
    # up to the stab the swell grows; after it everything dies away over about a second
    swell = np.where(t < hit, (t / hit) ** 2.5, np.exp(-(t - hit) / 0.55))
    x = np.zeros(n)
    for k, m in enumerate((45, 46, 51, 52, 57, 58)):
        f = midi(m) * (1 + 0.003 * np.sin(2 * np.pi * (0.3 + k * 0.1) * t))
        x += np.sin(2 * np.pi * np.cumsum(f) / SR + k) * (0.6 if k < 2 else 0.3)
    x = x * swell
    # the voice: a breathy vowel (formants near 700 and 1200 Hz) on a pitch that climbs a
    # semitone as the swell grows, so a laptop speaker hears the dread build, not only the stab
    f0 = midi(69) * (1 + 0.06 * np.clip(t / hit, 0, 1)) * (1 + 0.004 * np.sin(2 * np.pi * 5.2 * t))
    ph = 2 * np.pi * np.cumsum(f0) / SR
    src = sum(np.sin(h * ph) / h for h in range(1, 9))
    vowel = band(src, 600, 900) + 0.7 * band(src, 1050, 1400) + 0.3 * band(src, 1700, 2000)
    vowel += band(noise(n, 802), 600, 2000) * 0.08
    voice = vowel * np.clip(t / hit, 0, 1) ** 1.6 * np.where(t < hit, 1.0, np.exp(-(t - hit) / 0.3))
    beat = np.zeros(n)
    at = 0.4
    for k in range(10):
        for off, g in ((0.0, 1.0), (0.17, 0.7)):
            ln = int(SR * 0.28)
            i = int(SR * (at + off))
            tt = np.arange(ln) / SR
            thump = np.sin(2 * np.pi * 55 * tt) * np.exp(-tt / 0.045)
            # the chest's knock over the thump: partials at 1-2 kHz that a small speaker plays
            knock = (np.sin(2 * np.pi * 1180 * tt) + 0.6 * np.sin(2 * np.pi * 1730 * tt)) * np.exp(-tt / 0.012)
            knock *= np.clip(tt / 0.001, 0, 1)
            y = release((thump + 0.35 * knock) * g * (0.4 + k * 0.06), 40)
            beat[i:i + ln] += y[:max(0, n - i)]
        at += 0.42 * (1 - k * 0.045)
    air = band(noise(n, 800), 300, 3000) * swell * 0.2
    stab = np.zeros(n)
    s0 = int(SR * hit)
    tt = np.arange(n - s0) / SR
    stab[s0:] = band(noise(n - s0, 801), 200, 6000) * np.exp(-tt / 0.12)
    return norm(fade_edges(x * 0.25 + voice * 0.9 + beat + air + stab * 0.8, 40), 0.85)


def failure_sting():
    """A visit gone wrong: a dull toll, a breath let out, a falling minor third
    from a bell that sounds a little wrong."""
    n = int(SR * 3.2)
    t = np.arange(n) / SR
    x = np.zeros(n)

    def put(y, at):
        i = int(SR * at)
        x[i:i + len(y)] += y[:n - i]

    put(bell(midi(57), 3.0, detune=0.0) * 0.6, 0.0)
    put(bell(midi(56) * 1.004, 2.6) * 0.45, 0.05)
    put(bell(midi(60), 1.4) * 0.35, 0.7)
    put(bell(midi(57), 2.2) * 0.4, 1.05)
    sigh = band(noise(n, 850), 300, 1800) * np.exp(-((t - 0.9) / 0.45) ** 2) * 0.25
    low = np.sin(2 * np.pi * 55 * t) * np.exp(-t / 0.35) * np.clip(t / 0.01, 0, 1) * 0.5
    return norm(fade_edges(x + sigh + low, 30), 0.85)


def gameover_sting():
    """The town gone quiet: a music box runs down over a long low toll, its last
    notes slowing and sagging flat."""
    n = int(SR * 5.0)
    t = np.arange(n) / SR
    x = np.zeros(n)

    def put(y, at):
        i = int(SR * at)
        x[i:i + len(y)] += y[:n - i]

    at, gap = 0.15, 0.22
    for k, m in enumerate((76, 74, 72, 71, 69, 68, 64, 63)):
        sag = 1 - 0.004 * k * k
        put(bell(midi(m) * sag, 1.6, seed=k) * (0.45 - 0.03 * k), at)
        at += gap
        gap *= 1.22
    put(bell(midi(45), 4.6) * 0.7, 0.1)
    put(bell(midi(44) * 1.003, 4.0) * 0.4, 2.6)
    air = band(noise(n, 860), 250, 2000) * (np.sin(np.pi * t / 5.0) ** 2) * 0.08
    return norm(fade_edges(x + air, 60), 0.85)


def ui(kind):
    def blip(f0, f1, dur, amp=0.35, shape="sine"):
        n = int(SR * dur)
        t = np.arange(n) / SR
        f = f0 + (f1 - f0) * t / dur
        ph = 2 * np.pi * np.cumsum(f) / SR
        w = np.sin(ph) if shape == "sine" else np.sign(np.sin(ph)) * 0.5
        return w * env(n, 0.003, dur / 3, 0, dur / 3) * amp

    cat = lambda *xs: np.concatenate(xs)
    if kind == "select":
        x = blip(660, 880, 0.06)
    elif kind == "change":
        x = blip(990, 990, 0.035, 0.3)
    elif kind == "confirm":
        x = cat(blip(660, 660, 0.05), blip(990, 990, 0.08))
    elif kind == "back":
        x = cat(blip(740, 740, 0.05), blip(494, 494, 0.08))
    elif kind == "rebind":
        x = cat(*[blip(880 if i % 2 else 1175, 880 if i % 2 else 1175, 0.03, 0.25) for i in range(5)])
    elif kind == "reset":
        x = blip(900, 300, 0.18, 0.3)
    elif kind == "start":
        x = cat(blip(523, 523, 0.07), blip(659, 659, 0.07), blip(784, 784, 0.16))
    return norm(fade_edges(x, 2), 0.35)


# Loudness of each effect (dB of the loudest weighted 50 ms), set by ear and
# checked by measurement: the held tools sit under the one-shots, since they
# sound for as long as the button is down; menu sounds are soft. A lone effect
# plays at up to full channel volume over its music, so no effect peaks above
# EFFECT_PEAK: tools/check_mix.py proves the loudest mixes keep 3 dB of headroom.
LEVELS = {"bedroom_sting": -19.0, "failure_sting": -20.0, "gameover_sting": -20.0,
          "drill": -25.0, "pull": -24.0, "dust": -23.0, "crack": -20.0, "hook": -20.0,
          "squirt": -22.0, "tap": -23.0, "dialog": -22.0, "ui": -26.0}
EFFECT_PEAK = 0.24
# The held loops sound under a one-shot (a crack while the pull still sounds), both at the
# effects volume, over the track: their peaks add up, so the loops keep a lower ceiling.
HELD_PEAK = 0.13


def effects():
    out = {"bedroom_sting": bedroom_sting(), "drill": drill(), "dust": dust(), "pull": pull(),
           "failure_sting": failure_sting(), "gameover_sting": gameover_sting()}
    for fam, fn in (("crack", crack), ("dialog", dialog), ("hook", hook), ("squirt", squirt), ("tap", tap)):
        for v in range(3):
            out["%s_%d" % (fam, v)] = fn(v)
    for k in ("back", "change", "confirm", "rebind", "reset", "select", "start"):
        out["ui_" + k] = ui(k)
    for k in out:
        out[k] = no_dc(out[k])
        held = k in ("drill", "pull")
        out[k] = level(out[k], LEVELS[k if k.endswith("_sting") else k.split("_")[0]],
                       HELD_PEAK if held else EFFECT_PEAK, loop=held)
    return {k + ".wav": wav_bytes(v) for k, v in out.items()}


# --- music ---------------------------------------------------------------------
class Loop:
    """A circular timeline of n samples (stereo)."""

    def __init__(self, seconds):
        self.n = int(SR * seconds)
        self.buf = np.zeros((2, self.n))

    def add(self, x, at, pan=0.0):
        at = int(at) % self.n
        ln = len(x)
        idx = (np.arange(ln) + at) % self.n
        l, r = np.sqrt(0.5 * (1 - pan)), np.sqrt(0.5 * (1 + pan))
        np.add.at(self.buf[0], idx, x * l)
        np.add.at(self.buf[1], idx, x * r)

    def reverb(self, seconds, mix, seed):
        """Circular convolution with a decaying noise tail: the tail wraps."""
        ln = int(SR * seconds)
        r = _rng(seed)
        out = np.zeros_like(self.buf)
        for ch in range(2):
            ir = np.zeros(self.n)
            tail = r.standard_normal(ln) * np.exp(-np.arange(ln) / SR / (seconds / 5))
            ir[:ln] = band(tail, 200, 5000) * 0.02
            out[ch] = np.fft.irfft(np.fft.rfft(self.buf[ch]) * np.fft.rfft(ir), self.n)
        self.buf = self.buf + out * mix / max(np.max(np.abs(out)), 1e-9) * np.max(np.abs(self.buf))

    def result(self, peak=0.7):
        return norm(no_dc(self.buf), peak)


def bell(f, dur, seed=0, detune=0.0):
    n = int(SR * dur)
    t = np.arange(n) / SR
    x = np.zeros(n)
    for ratio, amp, dec in ((1, 1, 0.9), (2.0, 0.4, 0.5), (3.01, 0.25, 0.3), (4.2, 0.15, 0.15), (6.8, 0.08, 0.08)):
        x += amp * np.sin(2 * np.pi * f * ratio * (1 + detune) * t) * np.exp(-t / dec)
    x *= np.clip(t / 0.002, 0, 1)
    return release(x, 40)


def pluck(f, dur, bright=0.5):
    n = int(SR * dur)
    t = np.arange(n) / SR
    x = np.zeros(n)
    for h in range(1, 7):
        x += (bright ** (h - 1)) / h * np.sin(2 * np.pi * f * h * t) * np.exp(-t * (1.5 + h * 1.2))
    return release(x * np.clip(t / 0.004, 0, 1), 40)


def pad(f, dur, seed, bright=0.3):
    n = int(SR * dur)
    t = np.arange(n) / SR
    x = np.zeros(n)
    for k, d in enumerate((-0.004, 0, 0.005)):
        for h in range(1, 5):
            x += (bright ** (h - 1)) * np.sin(2 * np.pi * f * h * (1 + d) * t + k * 1.3 + h)
    e = np.sin(np.pi * np.clip(t / dur, 0, 1)) ** 1.5
    return x * e / 6


def title_music():
    """A music box gone wrong: the tune repeats, its pitch sagging and
    recovering as if the spring were failing; a second box answers out of tune."""
    L = Loop(44.8)  # 16 bars of 2.8 s
    beat = 0.35
    tune = [76, 79, 83, 81, 79, 76, 74, 76, 72, 76, 79, 78, 76, 71, 72, 74]
    bass = [45, 45, 41, 41, 43, 43, 40, 40]
    r = _rng(901)
    for bar in range(16):
        for i in range(8):
            at = (bar * 8 + i) * beat
            m = tune[(bar * 3 + i * 5) % 16] if (bar % 4 == 3) else tune[(i + (bar % 2) * 8) % 16]
            # the sag: a slow wobble with whole cycles over the loop
            sag = 1 - 0.012 * (1 + np.sin(2 * np.pi * at / 44.8 * 2))
            if bar in (6, 13) and i >= 4:
                # the spring catches: one note sticks, sinking, and comes late
                m = tune[(4 + (bar % 2) * 8) % 16]
                sag *= 1 - 0.025 * (i - 3)
                at += 0.06 * (i - 3)
            if r.random() < 0.88:
                L.add(bell(midi(m) * sag, 1.2) * 0.25, at * SR, pan=-0.3)
            if i % 4 == 0 and r.random() < 0.6:
                L.add(bell(midi(m - 12) * 1.019, 1.4, detune=0.0) * 0.12, (at + 0.17) * SR, pan=0.5)
        L.add(pluck(midi(bass[bar % 8]), 2.6, 0.3) * 0.35, bar * 8 * beat * SR)
    # a wind-up click that ticks under it all
    n = int(SR * 0.01)
    for k in range(int(44.8 / (beat * 2))):
        L.add(band(noise(n, 902 + k % 3), 2000, 8000) * np.exp(-np.arange(n) / SR / 0.002) * 0.05, k * beat * 2 * SR, pan=0.1)
    L.reverb(2.5, 0.5, 903)
    return L.result()


def town_music():
    """A slow night walk: a plodding bass, a hushed chord each bar, crickets."""
    L = Loop(45.0)  # 15 bars of 3 s (4 steps of 0.75 s)
    step = 0.75
    walk = [38, 45, 41, 45, 36, 43, 40, 43, 34, 41, 38, 41, 33, 40, 37, 40]
    chords = [(50, 53, 57), (48, 52, 55), (46, 50, 53), (45, 49, 52), (50, 53, 58)]
    for i in range(60):
        if i % 20 in (14, 15):
            continue  # the walker stops and listens
        L.add(pluck(midi(walk[i % 16]), 1.4, 0.35) * 0.45, i * step * SR)
    # somewhere a window is open: a slow tune drifts over for a few bars
    far = [69, 67, 65, 64, 62, 64, 65, 62]
    for k, m in enumerate(far):
        L.add(pad(midi(m), 2.6, 940 + k, 0.5) * 0.07, (24 + k * 1.5) * SR, pan=-0.6)
    for bar in range(15):
        ch = chords[bar % 5]
        for m in ch:
            L.add(pad(midi(m), 3.4, bar) * 0.18, bar * 3 * SR, pan=0.2 * np.sin(bar))
        if bar % 3 == 1:
            L.add(bell(midi(ch[2] + 12), 2.0) * 0.06, (bar * 3 + 1.5) * SR, pan=0.6)
    # a lantern-lit music box two streets over: the tune the walk keeps to, in the
    # register a laptop speaker carries
    tune = [74, 72, 69, None, 72, 74, 77, 76, None, 74, 72, 69, 67, None, 69, None]
    for bar in range(15):
        if bar % 5 == 4:
            continue  # it stops now and then, as if someone closed a window
        for i, m in enumerate(tune[(bar % 2) * 8:(bar % 2) * 8 + 8]):
            if m is not None:
                L.add(bell(midi(m), 1.6, detune=0.002 * (bar % 3)) * 0.16, (bar * 3 + i * 0.375) * SR, pan=-0.35)
    # crickets: chirps of high carrier in little bursts
    r = _rng(911)
    for k in range(70):
        at = r.uniform(0, 45)
        n = int(SR * 0.12)
        t = np.arange(n) / SR
        chirp = np.sin(2 * np.pi * 4200 * t) * (np.sin(2 * np.pi * 45 * t) > 0.3) * np.exp(-t / 0.05) * 0.03
        L.add(chirp, at * SR, pan=r.uniform(-0.8, 0.8))
    L.reverb(2.0, 0.35, 912)
    return L.result(0.6)


def bedroom_music():
    """Held breath: a low drone that swells and sinks, slow breaths of air,
    and a clock that ticks a little too slowly."""
    L = Loop(42.0)
    n = L.n
    t = np.arange(n) / SR
    drone = np.zeros(n)
    for m, a in ((33, 0.5), (40, 0.3), (45, 0.2), (46, 0.08)):
        f = whole(midi(m), 42.0)
        drone += a * np.sin(2 * np.pi * f * t + 0.3 * np.sin(2 * np.pi * t / 21.0))
    swell = 0.55 + 0.45 * np.sin(2 * np.pi * t / 14.0) ** 2
    L.add(drone * swell * 0.3, 0)
    breath = band(noise(n, 921), 300, 1400)
    # breathing, then held for two breaths (from 24 s to 36 s) under a thin high note
    held = np.clip(np.minimum(np.abs(t - 30.0) - 6.0, 2.0) / 2.0, 0, 1)
    L.add(breath * (np.sin(2 * np.pi * t / 6.0) ** 8) * 0.12 * held, 0, pan=-0.2)
    L.add(np.sin(2 * np.pi * whole(midi(86), 42.0) * t) * (1 - held) * 0.012, 0, pan=0.3)
    for k in range(int(42 / 1.05)):
        m = int(SR * 0.02)
        L.add(band(noise(m, 922 + k % 2), 1500, 5000) * np.exp(-np.arange(m) / SR / 0.003) * 0.05, k * 1.05 * SR, pan=0.5)
    for k in range(3):
        L.add(pad(midi(69 + k), 9.0, 925 + k, 0.2) * 0.06, (6 + k * 14) * SR, pan=-0.4 + 0.4 * k)
    # the sleeper's breath, close: a hummed in-and-out in the voice's own register,
    # whole breaths to the loop (7 of 6 s), hushed while the breath is held
    hum = np.zeros(n)
    for m, a in ((57, 0.5), (60, 0.3), (64, 0.2)):
        hum += a * np.sin(2 * np.pi * whole(midi(m), 42.0) * t)
    inhale = np.sin(np.pi * ((t / 6.0) % 1)) ** 3
    voice = band(noise(n, 926), 350, 1800) * 0.6 + hum * 0.4
    L.add(voice * inhale * held * 0.3, 0, pan=0.1)
    # the clock's chime, every twelfth tick
    for k in range(0, int(42 / 1.05), 12):
        L.add(bell(midi(76), 2.5) * 0.3, (k * 1.05 + 0.02) * SR, pan=0.5)
    L.reverb(3.0, 0.4, 923)
    return L.result(0.55)


def mouth_music():
    """A tense pulse: a heartbeat that never settles, a tremolo cluster, a
    glass tone that rises and falls."""
    L = Loop(45.0)  # 72 beats at 96 bpm
    beat = 45.0 / 72
    for k in range(72):
        n = int(SR * 0.2)
        t = np.arange(n) / SR
        thump = np.sin(2 * np.pi * 52 * t * (1 - t * 0.8)) * np.exp(-t / 0.05)
        # the beat's knock, a tight pair of partials a laptop speaker can play
        thump = release(thump + 0.3 * np.sin(2 * np.pi * 610 * t) * np.exp(-t / 0.018) * np.clip(t / 0.001, 0, 1), 40)
        L.add(thump * 0.5, k * beat * SR)
        L.add(thump * 0.3, (k * beat + 0.16) * SR)
        if 36 <= k < 68 and k % 2 == 1:
            L.add(thump * 0.25, (k * beat + beat / 2) * SR)  # a skipped, doubled beat
    n = L.n
    t = np.arange(n) / SR
    trem = 0.5 + 0.5 * np.sin(2 * np.pi * 6.4 * t)
    cluster = np.zeros(n)
    half = np.clip(np.minimum(np.abs(t - 26.25) - 11.25, 1.5) / 1.5, 0, 1)  # 0 from 15 s to 37.5 s
    for m, m2 in ((57, 56), (58, 58), (63, 62)):
        for mm, g in ((m, half), (m2, 1 - half)):
            fm = whole(midi(mm), 45.0)
            # upper partials give the cluster a reedy body in the range small speakers play
            cluster += (np.sin(2 * np.pi * fm * t) + 0.5 * np.sin(2 * np.pi * 2 * fm * t)
                        + 0.35 * np.sin(2 * np.pi * 3 * fm * t) + 0.2 * np.sin(2 * np.pi * 5 * fm * t)) * g
    bow = 0.5 + 0.5 * np.sin(2 * np.pi * t / 15.0 - 1.2)
    L.add(cluster * trem * bow * 0.11, 0, pan=0.3)
    glass = np.sin(2 * np.pi * (whole(midi(88), 45.0) + 30 * np.sin(2 * np.pi * t / 22.5)) * t)
    L.add(glass * (0.5 + 0.5 * np.sin(2 * np.pi * t / 9.0)) * 0.05, 0, pan=-0.5)
    # a nervous picked figure on the off-beats, above the heartbeat's range
    figure = [57, 60, 64, 63, 57, 60, 65, 64]
    for k in range(72):
        if k % 12 in (10, 11):
            continue
        g = 0.18 if k % 2 else 0.12
        L.add(pluck(midi(figure[k % 8] + 12), 0.5, 0.6) * g * 1.2, (k * beat + beat / 2) * SR, pan=0.25)
    tick = band(noise(int(SR * 0.02), 931), 3000, 9000) * np.exp(-np.arange(int(SR * 0.02)) / SR / 0.003)
    for k in range(144):
        if k % 4 != 0:
            L.add(tick * 0.06, (k * beat / 2 + beat / 4) * SR, pan=0.4)
    L.reverb(1.6, 0.3, 932)
    return L.result(0.7)


def ogg(x, serial):
    """Encode a stereo loop with oggenc at a fixed serial number. An encoder smears the first and
    last samples of its input (it sees silence beyond them), so the loop is encoded with its own
    end before it and its own start after it, and LOOPSTART / LOOPLENGTH comments (in samples)
    tell the mixer to go round the loop inside: the smeared edges are heard never (the tail
    after) or once, as the first half second of a track that is still the loop's own music."""
    n = x.shape[1]
    x = np.concatenate([x[:, n - LOOP_LEAD:], x, x[:, :LOOP_TAIL]], axis=1)
    with tempfile.TemporaryDirectory() as d:
        src = os.path.join(d, "in.wav")
        dst = os.path.join(d, "out.ogg")
        inter = np.stack([x[0], x[1]], axis=1).ravel()
        with open(src, "wb") as f:
            pcm = (np.clip(inter, -1, 1) * 32767).astype("<i2")
            w = wave.open(f, "wb")
            w.setnchannels(2)
            w.setsampwidth(2)
            w.setframerate(SR)
            w.writeframes(pcm.tobytes())
            w.close()
        subprocess.run(["oggenc", "-Q", "-q", "2", "-s", str(serial), "-c", "LOOPSTART=%d" % LOOP_LEAD,
                        "-c", "LOOPLENGTH=%d" % n, "-o", dst, src], check=True)
        with open(dst, "rb") as f:
            return f.read()


LOOP_LEAD = SR // 2  # samples of the loop's end encoded before its start
LOOP_TAIL = SR // 2  # and of its start after its end


# A track's peak: with an effect at full volume on top of it, the sum must stay 3 dB under full
# scale at every volume setting (tools/check_mix.py); the encoder adds a little to each peak.
MUSIC_PEAK = 0.29


def music_level(x, db=-27.0, ceiling=MUSIC_PEAK):
    """Bring a loop to one loudness over the whole loop: the bright music box would otherwise
    drown the low, dark loops of the other scenes. The measure halves the ear's weighting (the
    mean of weighted and plain dB RMS), since on headphones the drones' bass is heard, not lost.
    The few peaks above the ceiling are held down by the limiter, its gain wrapping round the
    loop like the music."""
    m = (x[0] + x[1]) / 2
    w = _weighted(m)
    now = 0.5 * (10 * np.log10(np.mean(w * w) + 1e-12) + 10 * np.log10(np.mean(m * m) + 1e-12))
    g = 10 ** ((db - now) / 20)
    return limit(x * g, ceiling, ms=12, circular=True)


def music():
    return {"title.ogg": ogg(music_level(title_music()), 4101), "town.ogg": ogg(music_level(town_music()), 4102),
            "bedroom.ogg": ogg(music_level(bedroom_music()), 4103), "mouth.ogg": ogg(music_level(mouth_music()), 4104)}
