#!/usr/bin/python3
"""Offline mix check of the committed sounds: the loudest mixes a visit makes, built from the
real files the way the mixer builds them, must leave headroom at every volume setting.

The mixer scales an effect by its channel volume (twice the effects volume, capped at full, while
it is the only effect sounding; the effects volume itself while others sound) and the track by
the music volume, sums them and clips. An effect may start at any sample of its track, so the
check takes the bound no start time can pass: the sum, channel by channel, of each sound's own
peak at its volume. Every volume only scales, so the mix is loudest with both sliders at full;
the default volumes are checked too, to print what a new player hears.

usage: /usr/bin/python3 tools/check_mix.py [ASSETS_DIR]   (exit 1 when a mix is too loud)"""
import os
import subprocess
import sys
import tempfile
import wave

import numpy as np

HEADROOM_DB = 3.0
DEFAULT_PERCENT = 60  # both volume sliders' defaults
MIXER_FULL = 128


def mixer_units(percent):
    return int(percent / 100 * MIXER_FULL)


def read_wav(path):
    with wave.open(path, "rb") as w:
        data = np.frombuffer(w.readframes(w.getnframes()), "<i2").astype(float) / 32768
        if w.getnchannels() == 2:
            data = data.reshape(-1, 2).T
        else:
            data = np.vstack([data, data])
    return data


def read_ogg(path):
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "track.wav")
        subprocess.run(["oggdec", "-Q", "-o", out, path], check=True)
        return read_wav(out)


# (what the player hears, track, effects sounding together, the first one started at the offset)
SEQUENCES = [
    ("the bedroom sting over the bedroom music", "bedroom", ["bedroom_sting"]),
    ("a crack over the mouth music", "mouth", ["crack_0"]),
    ("a crack over the mouth music", "mouth", ["crack_1"]),
    ("a crack over the mouth music", "mouth", ["crack_2"]),
    ("a crack while the pull loop still sounds", "mouth", ["crack_0", "pull"]),
    ("a crack while the pull loop still sounds", "mouth", ["crack_1", "pull"]),
    ("a crack while the pull loop still sounds", "mouth", ["crack_2", "pull"]),
    ("a crack under the drill", "mouth", ["crack_0", "drill"]),
    ("a hook over the mouth music", "mouth", ["hook_0"]),
    ("a hook over the mouth music", "mouth", ["hook_1"]),
    ("a hook over the mouth music", "mouth", ["hook_2"]),
    ("the needle over the mouth music", "mouth", ["squirt_0"]),
    ("fae dust with the pull loop", "mouth", ["dust", "pull"]),
    ("the failure sting over the mouth music", "mouth", ["failure_sting"]),
    ("the game-over sting over the town music", "town", ["gameover_sting"]),
    ("Begin over the title music", "title", ["ui_start"]),
    ("a knock over the town music", "town", ["tap_0"]),
]


def peak_bound(track, effects, music_units, sfx_units):
    """The loudest sample the mix can reach at any start times: per output channel, the track's
    peak and each effect's peak at their volumes added up (they may all fall on one sample)."""
    lone = len(effects) == 1
    channel = min(2 * sfx_units, MIXER_FULL) if lone else sfx_units
    bound = np.max(np.abs(track), axis=1) * music_units / MIXER_FULL
    for e in effects:
        bound = bound + np.max(np.abs(e), axis=1) * channel / MIXER_FULL
    return float(np.max(bound))


def main(argv):
    assets = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
    audio = os.path.join(assets, "audio")
    tracks = {}
    effects = {}
    ceiling = 10 ** (-HEADROOM_DB / 20)
    problems = []
    for label, track, names in SEQUENCES:
        if track not in tracks:
            tracks[track] = read_ogg(os.path.join(audio, track + ".ogg"))
        for name in names:
            if name not in effects:
                effects[name] = read_wav(os.path.join(audio, name + ".wav"))
        figures = []
        for percent in (DEFAULT_PERCENT, 100):
            units = mixer_units(percent)
            peak = peak_bound(tracks[track], [effects[n] for n in names], units, units)
            db = 20 * np.log10(max(peak, 1e-9))
            figures.append(db)
            if peak > ceiling:
                problems.append("%s (%s) at volumes %d: can peak at %.2f dBFS, above %.1f dBFS"
                                % (label, "+".join(names), percent, db, -HEADROOM_DB))
        print("check_mix: %-45s %-28s %6.2f dBFS at the defaults, %6.2f at full" % (label, "+".join(names), *figures))
    for p in problems:
        print("check_mix: " + p, file=sys.stderr)
    if problems:
        return 1
    print("check_mix: every mix leaves at least %.0f dB of headroom at any volume" % HEADROOM_DB)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
