"""The two hand-drawn bitmap alphabets every font and every lettered picture is
built from: ROUND (3 px wide, 5 px caps, rounded) and TALL (4 px wide, 7 px caps).

A glyph is a list of row strings ('X' ink, '.' paper) with its first row at
`top` (0 = the tallest ascender row); rows below the baseline are descenders."""
import numpy as np

# ROUND: rows 0..4 above the baseline, 5..6 descenders. (top row, rows)
_R = {
    "A": ".X./X.X/XXX/X.X/X.X", "B": "XX./X.X/XX./X.X/XX.", "C": ".XX/X../X../X../.XX",
    "D": "XX./X.X/X.X/X.X/XX.", "E": "XXX/X../XX./X../XXX", "F": "XXX/X../XX./X../X..",
    "G": ".XX/X../X.X/X.X/.XX", "H": "X.X/X.X/XXX/X.X/X.X", "I": "XXX/.X./.X./.X./XXX",
    "J": "..X/..X/..X/X.X/.X.", "K": "X.X/X.X/XX./X.X/X.X", "L": "X../X../X../X../XXX",
    "M": "X...X/XX.XX/X.X.X/X...X/X...X", "N": "X..X/XX.X/X.XX/X..X/X..X",
    "O": ".X./X.X/X.X/X.X/.X.", "P": "XX./X.X/XX./X../X..", "Q": ".X./X.X/X.X/XX./.XX",
    "R": "XX./X.X/XX./X.X/X.X", "S": ".XX/X../.X./..X/XX.", "T": "XXX/.X./.X./.X./.X.",
    "U": "X.X/X.X/X.X/X.X/XXX", "V": "X.X/X.X/X.X/X.X/.X.",
    "W": "X...X/X...X/X.X.X/XX.XX/X...X", "X": "X.X/X.X/.X./X.X/X.X",
    "Y": "X.X/X.X/.X./.X./.X.", "Z": "XXX/..X/.X./X../XXX",
    "a": ".../.XX/X.X/X.X/.XX", "b": "X../XX./X.X/X.X/XX.", "c": ".../.XX/X../X../.XX",
    "d": "..X/.XX/X.X/X.X/.XX", "e": ".../.X./XXX/X../.XX", "f": ".XX/.X./XXX/.X./.X.",
    "g": ".../.XX/X.X/X.X/.XX/..X/XX.", "h": "X../XX./X.X/X.X/X.X", "i": "X/./X/X/X",
    "j": "..X/.../..X/..X/..X/..X/XX.", "k": "X../X.X/XX./X.X/X.X", "l": "X./X./X./X./.X",
    "m": "...../XXXX./X.X.X/X.X.X/X.X.X", "n": ".../XX./X.X/X.X/X.X", "o": ".../.X./X.X/X.X/.X.",
    "p": ".../XX./X.X/X.X/XX./X../X..", "q": ".../.XX/X.X/X.X/.XX/..X/..X",
    "r": ".../X.X/XX./X../X..", "s": ".../.XX/XX./..X/XX.", "t": ".X./XXX/.X./.X./..X",
    "u": ".../X.X/X.X/X.X/.XX", "v": ".../X.X/X.X/X.X/.X.", "w": "...../X...X/X.X.X/X.X.X/.X.X.",
    "x": ".../X.X/.X./X.X/X.X", "y": ".../X.X/X.X/X.X/.XX/..X/XX.", "z": ".../XXX/..X/.X./XXX",
    "0": "XXX/X.X/X.X/X.X/XXX", "1": ".X./XX./.X./.X./XXX", "2": "XX./..X/.X./X../XXX",
    "3": "XX./..X/.X./..X/XX.", "4": "X.X/X.X/XXX/..X/..X", "5": "XXX/X../XX./..X/XX.",
    "6": ".XX/X../XX./X.X/.X.", "7": "XXX/..X/.X./.X./.X.", "8": ".X./X.X/.X./X.X/.X.",
    "9": ".X./X.X/.XX/..X/XX.",
    " ": "../../../../..", "!": "X/X/X/./X", '"': "X.X/X.X", "#": "X.X/XXX/X.X/XXX/X.X",
    "$": ".XX/XX./.X./.XX/XX.", "%": "X.X/..X/.X./X../X.X", "&": ".X./X.X/.X./X.X/.XX",
    "'": "X/X", "(": ".X/X./X./X./.X", ")": "X./.X/.X/.X/X.", "*": ".../X.X/.X./X.X",
    "+": ".../.X./XXX/.X.", ",": "../../../../.X/X.", "-": ".../.../XXX", ".": "./././X",
    "/": "..X/..X/.X./X../X..", ":": "./X/./X", ";": "../.X/../.X/X.",
    "<": "..X/.X./X../.X./..X", "=": ".../XXX/.../XXX", ">": "X../.X./..X/.X./X..",
    "?": "XX./..X/.X./.../.X.", "@": ".X./X.X/XXX/X../.XX", "[": "XX/X./X./X./XX",
    "\\": "X../X../.X./..X/..X", "]": "XX/.X/.X/.X/XX", "^": ".X./X.X",
    "_": ".../.../.../.../.../XXX", "`": "X./.X", "{": ".XX/.X./XX./.X./.XX",
    "|": "X/X/X/X/X/X", "}": "XX./.X./.XX/.X./XX.", "~": "..../.X.X/X.X.",
}

# TALL: rows 0..6 above the baseline (caps 7, x-height 5), 7..8 descenders.
_T = {
    "A": ".XX./X..X/X..X/XXXX/X..X/X..X/X..X", "B": "XXX./X..X/X..X/XXX./X..X/X..X/XXX.",
    "C": ".XX./X..X/X.../X.../X.../X..X/.XX.", "D": "XXX./X..X/X..X/X..X/X..X/X..X/XXX.",
    "E": "XXXX/X.../X.../XXX./X.../X.../XXXX", "F": "XXXX/X.../X.../XXX./X.../X.../X...",
    "G": ".XX./X..X/X.../X.XX/X..X/X..X/.XXX", "H": "X..X/X..X/X..X/XXXX/X..X/X..X/X..X",
    "I": "XXX/.X./.X./.X./.X./.X./XXX", "J": "...X/...X/...X/...X/X..X/X..X/.XX.",
    "K": "X..X/X..X/X.X./XX../X.X./X..X/X..X", "L": "X.../X.../X.../X.../X.../X.../XXXX",
    "M": "X...X/XX.XX/X.X.X/X.X.X/X...X/X...X/X...X", "N": "X..X/XX.X/XX.X/X.XX/X.XX/X..X/X..X",
    "O": ".XX./X..X/X..X/X..X/X..X/X..X/.XX.", "P": "XXX./X..X/X..X/XXX./X.../X.../X...",
    "Q": ".XX./X..X/X..X/X..X/X..X/X.X./.X.X", "R": "XXX./X..X/X..X/XXX./X.X./X..X/X..X",
    "S": ".XX./X..X/X.../.XX./...X/X..X/.XX.", "T": "XXXXX/..X../..X../..X../..X../..X../..X..",
    "U": "X..X/X..X/X..X/X..X/X..X/X..X/.XX.", "V": "X...X/X...X/X...X/.X.X./.X.X./..X../..X..",
    "W": "X...X/X...X/X...X/X.X.X/X.X.X/XX.XX/X...X", "X": "X..X/X..X/.XX./.XX./.XX./X..X/X..X",
    "Y": "X...X/X...X/.X.X./..X../..X../..X../..X..", "Z": "XXXX/...X/..X./.X../X.../X.../XXXX",
    "a": "..../..../.XX./...X/.XXX/X..X/.XXX", "b": "X.../X.../XXX./X..X/X..X/X..X/XXX.",
    "c": "..../..../.XX./X..X/X.../X..X/.XX.", "d": "...X/...X/.XXX/X..X/X..X/X..X/.XXX",
    "e": "..../..../.XX./X..X/XXXX/X.../.XXX", "f": ".XX/X../XXX/X../X../X../X..",
    "g": "..../..../.XXX/X..X/X..X/X..X/.XXX/...X/.XX.", "h": "X.../X.../XXX./X..X/X..X/X..X/X..X",
    "i": "X/./X/X/X/X/X", "j": ".X/../.X/.X/.X/.X/.X/.X/X.",
    "k": "X.../X.../X..X/X.X./XX../X.X./X..X", "l": "X./X./X./X./X./X./.X",
    "m": "...../...../XXXX./X.X.X/X.X.X/X.X.X/X.X.X", "n": "..../..../XXX./X..X/X..X/X..X/X..X",
    "o": "..../..../.XX./X..X/X..X/X..X/.XX.", "p": "..../..../XXX./X..X/X..X/X..X/XXX./X.../X...",
    "q": "..../..../.XXX/X..X/X..X/X..X/.XXX/...X/...X", "r": "..../..../X.XX/XX../X.../X.../X...",
    "s": "..../..../.XXX/X.../.XX./...X/XXX.", "t": ".X./.X./XXX/.X./.X./.X./..X",
    "u": "..../..../X..X/X..X/X..X/X..X/.XXX", "v": "...../...../X...X/X...X/.X.X./.X.X./..X..",
    "w": "...../...../X...X/X...X/X.X.X/X.X.X/.X.X.", "x": "..../..../X..X/X..X/.XX./X..X/X..X",
    "y": "..../..../X..X/X..X/X..X/X..X/.XXX/...X/.XX.", "z": "..../..../XXXX/..X./.X../X.../XXXX",
    "0": ".XX./X..X/X.XX/XX.X/X..X/X..X/.XX.", "1": ".X./XX./.X./.X./.X./.X./XXX",
    "2": ".XX./X..X/...X/..X./.X../X.../XXXX", "3": ".XX./X..X/...X/..X./...X/X..X/.XX.",
    "4": "..X./.XX./X.X./X.X./XXXX/..X./..X.", "5": "XXXX/X.../XXX./...X/...X/X..X/.XX.",
    "6": ".XX./X.../X.../XXX./X..X/X..X/.XX.", "7": "XXXX/...X/...X/..X./..X./.X../.X..",
    "8": ".XX./X..X/X..X/.XX./X..X/X..X/.XX.", "9": ".XX./X..X/X..X/.XXX/...X/...X/.XX.",
    " ": "../../../../../../..", "!": "X/X/X/X/X/./X", '"': "X.X/X.X",
    "#": "...../.X.X./XXXXX/.X.X./XXXXX/.X.X.", "$": "..X../.XXXX/X.X../.XXX./..X.X/XXXX./..X..",
    "%": "XX..X/XX.X./...X./..X../.X.../.X.XX/X..XX", "&": ".XX../X..X./X.X../.X.../X.X.X/X..X./.XX.X",
    "'": "X/X", "(": ".X/X./X./X./X./X./.X", ")": "X./.X/.X/.X/.X/.X/X.",
    "*": ".../X.X/.X./XXX/.X./X.X", "+": ".../.../.X./.X./XXX/.X./.X.", ",": "../../../../../../.X/X.",
    "-": ".../.../.../.../XXX", ".": "./././././X", "/": "..X/..X/.X./.X./.X./X../X..",
    ":": "./././X/./X", ";": "../../../.X/../.X/.X/X.", "<": "../../..X/.X./X../.X./..X",
    "=": ".../.../.../XXX/.../XXX", ">": "../../X../.X./..X/.X./X..",
    "?": ".XX./X..X/...X/..X./.X../..../.X..", "@": ".XXX./X...X/X.XXX/X.X.X/X.XXX/X..../.XXXX",
    "[": "XX/X./X./X./X./X./XX", "\\": "X../X../.X./.X./.X./..X/..X", "]": "XX/.X/.X/.X/.X/.X/XX",
    "^": ".X./X.X", "_": "..../..../..../..../..../..../..../XXXX", "`": "X./.X",
    "{": "..X/.X./.X./X../.X./.X./..X", "|": "X/X/X/X/X/X/X/X/X", "}": "X../.X./.X./..X/.X./.X./X..",
    "~": "..../..../..../.X.X/X.X.",
}

ROUND_ASCENT, ROUND_ROWS = 5, 7
TALL_ASCENT, TALL_ROWS = 7, 9


def _parse(table, rows):
    out = {}
    for ch, s in table.items():
        lines = s.split("/")
        w = max(len(l) for l in lines)
        a = np.zeros((rows, w), dtype=bool)
        for r, l in enumerate(lines):
            for x, c in enumerate(l):
                a[r, x] = c == "X"
        out[ch] = a
    return out


ROUND = _parse(_R, ROUND_ROWS)
TALL = _parse(_T, TALL_ROWS)
PRINTABLE = [chr(c) for c in range(32, 127)]
assert all(ch in ROUND for ch in PRINTABLE), [c for c in PRINTABLE if c not in ROUND]
assert all(ch in TALL for ch in PRINTABLE), [c for c in PRINTABLE if c not in TALL]


def text_mask(s, alphabet="round", spacing=1):
    """Bitmap of a string in one of the alphabets (for lettering on sprites)."""
    g = ROUND if alphabet == "round" else TALL
    glyphs = [g[ch] for ch in s]
    w = sum(x.shape[1] for x in glyphs) + spacing * (len(glyphs) - 1)
    h = glyphs[0].shape[0]
    m = np.zeros((h, max(w, 1)), dtype=bool)
    x = 0
    for gl in glyphs:
        m[:, x:x + gl.shape[1]] |= gl
        x += gl.shape[1] + spacing
    return m


def stamp(canvas, m, x, y, c):
    """Paint bitmap m onto a Canvas with its top-left at (x, y)."""
    from .pixel import col
    h, w = m.shape
    for r in range(h):
        for q in range(w):
            if m[r, q]:
                canvas.px(x + q, y + r, col(c))
