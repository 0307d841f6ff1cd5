#!/usr/bin/python3
"""Offline mix check of the committed sounds: the loudest mixes a visit makes, built from the
real files the way the mixer builds them at the default volumes, must leave headroom.

The mixer scales an effect by its channel volume (twice the effects volume, capped at full, while
it is the only effect sounding; the effects volume itself while others sound) and the track by
the music volume, sums them and clips. Each sequence below is slid across its track at many
offsets and the loudest result counts.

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
OFFSETS = 96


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


def loudest_mix(track, effects, music_units, sfx_units):
    lone = len(effects) == 1
    channel = min(2 * sfx_units, MIXER_FULL) if lone else sfx_units
    n = max(e.shape[1] for e in effects)
    mix_fx = np.zeros((2, n))
    for e in effects:
        # loops repeat under the one-shot for as long as it sounds
        reps = -(-n // e.shape[1])
        mix_fx += np.tile(e, (1, reps))[:, :n] * channel / MIXER_FULL
    music = track * music_units / MIXER_FULL
    peak = 0.0
    for k in range(OFFSETS):
        at = k * music.shape[1] // OFFSETS
        idx = (np.arange(n) + at) % music.shape[1]
        peak = max(peak, float(np.max(np.abs(mix_fx + music[:, idx]))))
    return peak


def main(argv):
    assets = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
    audio = os.path.join(assets, "audio")
    tracks = {}
    effects = {}
    music_units = sfx_units = mixer_units(DEFAULT_PERCENT)
    ceiling = 10 ** (-HEADROOM_DB / 20)
    problems = []
    for label, track, names in SEQUENCES:
        if track not in tracks:
            tracks[track] = read_ogg(os.path.join(audio, track + ".ogg"))
        for name in names:
            if name not in effects:
                effects[name] = read_wav(os.path.join(audio, name + ".wav"))
        peak = loudest_mix(tracks[track], [effects[n] for n in names], music_units, sfx_units)
        db = 20 * np.log10(max(peak, 1e-9))
        print("check_mix: %-45s %-28s %6.2f dBFS" % (label, "+".join(names), db))
        if peak > ceiling:
            problems.append("%s (%s): peaks at %.2f dBFS, above %.1f dBFS" % (label, "+".join(names), db, -HEADROOM_DB))
    for p in problems:
        print("check_mix: " + p, file=sys.stderr)
    if problems:
        return 1
    print("check_mix: every mix leaves at least %.0f dB of headroom" % HEADROOM_DB)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
