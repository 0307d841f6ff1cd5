#!/usr/bin/python3
"""Content check of the committed assets: every animation the game looks up is
defined, assets/animations.qarn parses by the engine's line rules, every frame lies
on sheet_main.png and shows something, and every fixed rectangle the engine copies
from sheet_colors_controls.png is inside the sheet and drawn.

usage: /usr/bin/python3 tools/check_assets.py [ASSETS_DIR]   (exit 1 on any problem)"""
import os
import re
import sys

import numpy as np
from PIL import Image

# The 142 sprites the game creates at start-up, in the order it creates them.
SPRITES = """bedroom_light bedroom face_outline gums_mask gums title_hand top_lip_hooked top_lip
bottom_lip_hooked bottom_lip mask_circle mask_diamond closed_sign hands gore house_a house_b house_c
house_d house_e house_eldritch house_f house_vampire house_watcher tooth_adult tooth_aged tooth_baby
tooth_cracked tooth_crowned tooth_decayed tooth_dirty tooth_gemini tooth_glass tooth_gold tooth_key
tooth_sharp tooth_silhouette tooth_silver tooth_sparkling tooth_watcher tooth_wooden cursor_drill
cursor_dust cursor_hook cursor_needle cursor_pliers cursor tools_drill tools_dust tools_hook
tools_needle tools_pliers_locked tools_pliers sleeping guest frame_fancier_hover frame_fancier_normal
frame_fancier_selected frame_fanciest_hover frame_fanciest_normal frame_fanciest_selected
frame_simple_hover frame_simple_normal frame_simple_selected icon_fear_white icon_fear
icon_lucidity_white icon_lucidity icon_pain_white icon_pain medium_button_hovered
medium_button_normal medium_button_pressed medium_frame_black medium_frame_darkgrey
medium_frame_grey_outlined medium_frame_grey medium_outline_grey small_button_hovered
small_button_normal small_button_pressed small_frame_black small_frame_darkgrey small_frame_grey title
fade_dither_in fade_dither_out fade_noise_in fade_noise_out fade_cross_in fade_cross_out
fade_diagonal_in fade_diagonal_out fade_turn_in fade_turn_out fade_horizontal_in fade_horizontal_out
fade_circular_in fade_circular_out ui_back ui_settings house_closed ui_tooth frame_fear
frame_lucidity frame_pain get_star get_tooth trait_ancient trait_eldritch trait_fear trait_lucidity
trait_pain trait_person trait_vampire fill_fear fill_lucidity fill_pain house_glow town_night gameover
silhouette_cracked silhouette_dirty silhouette_decayed silhouette_wooden silhouette_adult silhouette_baby silhouette_crowned silhouette_aged silhouette_sparkling silhouette_glass silhouette_silver silhouette_gold silhouette_sharp silhouette_gemini silhouette_watcher silhouette_key tooth_glow_faint tooth_glow_firm failure_woken
failure_hurt failure_frightened""".split()

# The 17 animations particles are spawned from; each must end (`once`).
PARTICLES = """player_hit blood_splatter ana_a ana_b blood_speck_b ana_c ana_d blood_speck_a
tooth_chip glitter_a glitter_b glitter_c glitter_d glitter_e glitter_f glitter_g glitter_h""".split()

# The scene transitions, in the order the scene state holds them.
FADES = """fade_dither_in fade_dither_out fade_diagonal_in fade_diagonal_out fade_circular_in
fade_circular_out fade_noise_in fade_noise_out fade_cross_in fade_cross_out fade_horizontal_in
fade_horizontal_out fade_turn_in fade_turn_out""".split()

# Pictures drawn over the whole 480 x 272 canvas from (0, 0).
FULL_CANVAS = ["gums", "gums_mask", "face_outline", "bedroom", "bedroom_light", "town_night", "gameover"]

WS = " \t\n\v\f\r"


def parse_qarn(text):
    """The engine's rules: ':' starts an animation, '#' or empty is a comment,
    otherwise key and value cut at every single whitespace character."""
    anims, errors, cur = {}, [], None
    for no, line in enumerate(re.split(r"\r\n|\r|\n", text), 1):
        if line == "" or line[0] == "#":
            continue
        if line[0] == ":":
            cur = line[1:].strip(WS)
            anims[cur] = {"count": 0, "duration": 0.0, "width": 0, "height": 0, "x": 0, "y": 0,
                          "looping": True, "bouncing": False, "step": 1, "line": no}
            continue
        fields = re.split("[" + re.escape(WS) + "]", line.strip(WS))
        if len(fields) < 2:
            continue
        if cur is None:
            errors.append("line %d: property before any animation" % no)
            continue
        key, val = fields[0], fields[1]
        a = anims[cur]
        if key in ("count", "width", "height", "x", "y"):
            if not re.fullmatch(r"[+-]?\d+", val):
                errors.append("line %d: %s value %r is not a decimal integer" % (no, key, val))
                continue
            v = int(val)
            if key == "count":
                if not 0 <= v <= 255:
                    errors.append("line %d: count %d does not fit 8 bits" % (no, v))
                v &= 0xFF
            elif key in ("width", "height"):
                if not 0 <= v <= 0xFFFF:
                    errors.append("line %d: %s %d does not fit 16 bits" % (no, key, v))
            elif not -32768 <= v <= 32767:
                errors.append("line %d: %s %d does not fit signed 16 bits" % (no, key, v))
            a[key] = v
        elif key == "duration":
            if not re.fullmatch(r"[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?", val):
                errors.append("line %d: duration %r is not a decimal number" % (no, val))
                continue
            a["duration"] = float(val)
        elif key == "once":
            a["looping"] = False
        elif key == "bounce":
            a["bouncing"] = True
        elif key == "backwards":
            a["step"] = -1
    for a in anims.values():
        a["count"] = max(1, a["count"])
    return anims, errors


def controls_rects():
    """(label, rect, must_be_drawn) for every fixed rectangle of the controls sheet."""
    r = [("RBLACK", (16, 0, 16, 16), True), ("REMPTY", (32, 0, 16, 16), False),
         ("RGREY", (48, 0, 16, 16), True), ("checkbox empty", (128, 0, 16, 16), True),
         ("checkbox ticked", (176, 0, 16, 16), True), ("slider knob", (224, 0, 16, 16), True),
         ("slider track", (128, 16, 116, 16), True), ("multichoice", (128, 32, 116, 16), True)]
    for name, (x, y) in (("corner top-left", (96, 96)), ("corner top-right", (107, 96)),
                         ("corner bottom-left", (96, 107)), ("corner bottom-right", (107, 107))):
        r.append((name, (x, y, 5, 5), True))
    keys = [("key %s" % chr(ord("a") + i), (i * 16, 128, 16, 16)) for i in range(26)]
    keys += [("key %d" % d, ((d - 1) * 16, 144, 16, 16)) for d in range(1, 10)] + [("key 0", (144, 144, 16, 16))]
    keys += [("key return", (160, 144, 32, 16)), ("key escape", (192, 144, 32, 16)),
             ("key backspace", (224, 144, 32, 16)), ("key tab", (256, 144, 32, 16)),
             ("key space", (288, 144, 48, 16)), ("key -", (336, 144, 16, 16)), ("key =", (352, 144, 16, 16)),
             ("key [", (368, 144, 16, 16)), ("key ]", (384, 144, 16, 16)), ("key backslash", (400, 144, 16, 16)),
             ("key ;", (16, 160, 16, 16)), ("key quote", (32, 160, 16, 16)), ("key backquote", (48, 160, 16, 16)),
             ("key .", (80, 160, 16, 16)), ("key /", (96, 160, 16, 16)), ("key caps", (112, 160, 32, 16)),
             ("key ctrl", (144, 160, 32, 16)), ("key alt", (208, 160, 32, 16)), ("key gui", (240, 160, 32, 16)),
             ("key right", (272, 160, 16, 16)), ("key left", (288, 160, 16, 16)),
             ("key down", (304, 160, 16, 16)), ("key up", (320, 160, 16, 16))]
    keys += [("key F%d" % n, ((n - 1) * 32, 176, 32, 16)) for n in range(1, 13)]
    keys += [("key other", (400, 176, 16, 16))]
    r += [(k, rect, True) for k, rect in keys]
    for style, y in (("ps4", 432), ("ps5", 416), ("xbox360", 464), ("xbox1", 448), ("switch", 480), ("misc", 496)):
        for b in range(21):
            r.append(("%s button %d" % (style, b), (b * 16, y, 16, 16), True))
    return r


def check(assets):
    problems = []
    qarn_path = os.path.join(assets, "animations.qarn")
    try:
        with open(qarn_path, "rb") as f:
            text = f.read().decode("ascii")
    except (OSError, UnicodeDecodeError) as e:
        return ["animations.qarn: cannot read: %s" % e]
    anims, errors = parse_qarn(text)
    problems += ["animations.qarn: " + e for e in errors]
    for line_no, line in enumerate(re.split(r"\r\n|\r|\n", text), 1):
        if line and line[0] not in "#:" and "  " in line.strip(WS):
            problems.append("animations.qarn line %d: two separators in a row give an empty value" % line_no)
    sheet = np.array(Image.open(os.path.join(assets, "sheet_main.png")).convert("RGBA"))
    sh, sw = sheet.shape[:2]
    if sw > 4096 or sh > 4096:
        problems.append("sheet_main.png is %dx%d, above 4096 x 4096" % (sw, sh))
    required = list(dict.fromkeys(SPRITES + PARTICLES + FADES))
    assert len(SPRITES) == 142 and len(PARTICLES) == 17 and len(FADES) == 14
    for name in required:
        if name not in anims:
            problems.append("animation %r is missing from animations.qarn" % name)
    for name, a in sorted(anims.items()):
        w, h, x0, y0, n = a["width"], a["height"], a["x"], a["y"], a["count"]
        if w == 0 or h == 0:
            problems.append("%s: no custom frame size (width and height must both be set)" % name)
            continue
        if n > 1 and x0 == 0 and y0 == 0:
            problems.append("%s: a strip of %d frames at (0, 0) would start from the grid" % (name, n))
        for i in range(n):
            fx = x0 + w * i
            if fx < 0 or y0 < 0 or fx + w > sw or y0 + h > sh:
                problems.append("%s: frame %d {%d, %d, %d, %d} leaves the %dx%d sheet" % (name, i, fx, y0, w, h, sw, sh))
                break
            if not sheet[y0:y0 + h, fx:fx + w, 3].any():
                problems.append("%s: frame %d {%d, %d, %d, %d} is fully transparent" % (name, i, fx, y0, w, h))
    for name in PARTICLES:
        if name in anims and anims[name]["looping"]:
            problems.append("%s: particle animation must be `once` so particles end" % name)
    for name in FULL_CANVAS:
        if name in anims and (anims[name]["width"], anims[name]["height"]) != (480, 272):
            problems.append("%s: must be 480 x 272 (drawn over the canvas from (0, 0))" % name)
    for name, size in (("top_lip", (480, 144)), ("top_lip_hooked", (480, 144)),
                       ("bottom_lip", (480, 128)), ("bottom_lip_hooked", (480, 128))):
        if name in anims and (anims[name]["width"], anims[name]["height"]) != size:
            problems.append("%s: must be %d x %d to fill its lip box" % ((name,) + size))
    for name in FADES:
        a = anims.get(name)
        if not a or not a["width"]:
            continue
        n = a["count"]
        if n < 2:
            problems.append("%s: a fade needs at least two frames" % name)
            continue
        which = 0 if name.endswith("_in") else n - 2
        fx = a["x"] + a["width"] * which
        tile = sheet[a["y"]:a["y"] + a["height"], fx:fx + a["width"], 3]
        if not (tile == 255).all():
            problems.append("%s: frame %d must cover its whole tile" % (name, which))
    ctrl = np.array(Image.open(os.path.join(assets, "sheet_colors_controls.png")).convert("RGBA"))
    ch, cw = ctrl.shape[:2]
    for label, (x, y, w, h), drawn in controls_rects():
        if x < 0 or y < 0 or x + w > cw or y + h > ch:
            problems.append("controls sheet: %s {%d, %d, %d, %d} leaves the %dx%d sheet" % (label, x, y, w, h, cw, ch))
            continue
        alpha = ctrl[y:y + h, x:x + w, 3]
        if drawn and not alpha.any():
            problems.append("controls sheet: %s {%d, %d, %d, %d} is fully transparent" % (label, x, y, w, h))
        if not drawn and alpha.any():
            problems.append("controls sheet: %s {%d, %d, %d, %d} must be fully transparent" % (label, x, y, w, h))
    for label, (x, y, w, h) in (("RBLACK", (16, 0, 16, 16)), ("RGREY", (48, 0, 16, 16))):
        px = ctrl[y:y + h, x:x + w].reshape(-1, 4)
        if len(np.unique(px, axis=0)) != 1 or px[0, 3] != 255:
            problems.append("controls sheet: swatch %s must be one opaque colour" % label)
    return problems


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    assets = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets")
    problems = check(assets)
    for p in problems:
        print("check_assets: " + p)
    if problems:
        print("check_assets: %d problem(s)" % len(problems))
        return 1
    print("check_assets: all animations and controls rectangles present and drawn")
    return 0


if __name__ == "__main__":
    sys.exit(main())
