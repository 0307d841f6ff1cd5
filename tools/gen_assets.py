#!/usr/bin/python3
"""Regenerate every Gumshade asset: /usr/bin/python3 tools/gen_assets.py [--out DIR]

Writes DIR/assets/ (sheets, animations.qarn, fonts, audio/) and
DIR/docs/contact_sheet.png; DIR defaults to the repository root. The output is
deterministic: the same sources give the same bytes."""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from gen import audio, bedroom, contact, controls, endings, face, fonts, fx, sheet, town, ui  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def save_png(img, path):
    # no text chunks, no timestamps: Pillow writes only what the pixels need
    img.save(path, format="PNG", optimize=False, compress_level=9)


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def build_registry():
    reg = sheet.Registry()
    face.add(reg)
    town.add(reg)
    endings.add(reg)
    ui.add(reg)
    bedroom.add(reg)
    fx.fades(reg)
    fx.particles(reg)
    return reg


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=ROOT, help="folder that receives assets/ and docs/")
    ap.add_argument("--no-audio", action="store_true", help="skip sounds and music (quick art passes)")
    args = ap.parse_args(argv)
    out = os.path.abspath(args.out)
    adir = os.path.join(out, "assets")
    os.makedirs(os.path.join(adir, "audio"), exist_ok=True)
    os.makedirs(os.path.join(out, "docs"), exist_ok=True)

    reg = build_registry()
    save_png(sheet.pack(reg), os.path.join(adir, "sheet_main.png"))
    write(os.path.join(adir, "animations.qarn"), sheet.qarn(reg).encode("ascii"))
    save_png(controls.build().image(), os.path.join(adir, "sheet_colors_controls.png"))
    save_png(controls.dialog().image(), os.path.join(adir, "sheet_dialog.png"))
    save_png(contact.build(reg), os.path.join(out, "docs", "contact_sheet.png"))
    for name, data in fonts.build_all().items():
        write(os.path.join(adir, name), data)
    if not args.no_audio:
        for name, data in audio.effects().items():
            write(os.path.join(adir, "audio", name), data)
        for name, data in audio.music().items():
            write(os.path.join(adir, "audio", name), data)
    print("gen_assets: %d animations written to %s" % (len(reg.anims), adir))


if __name__ == "__main__":
    main()
