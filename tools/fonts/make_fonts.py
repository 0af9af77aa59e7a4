#!/usr/bin/python3
"""Builds the brand faces as renamed copies of installed free faces.

    /usr/bin/python3 tools/fonts/make_fonts.py resources/fonts/fonts.plist resources/fonts/generated

fonts.plist maps each PostScript name to a source face by family, CSS weight,
italic and width (never by file). Each is found through fc-list (exact
family, nearest weight, the same width, the same slant when the family has
it; a missing family fails), subset to Latin-1, Latin Extended-A, General
Punctuation, the euro and trade mark signs, arrows and geometric shapes,
renamed (name IDs 1, 2, 4, 6, 16, 17; 6 is the PostScript name) with the
italic and bold bits set from the name, and written as <PostScriptName>.ttf
(or .otf for CFF outlines). Copyright and licence names (0, 13, 14) stay, and
Licences.txt lists them for the About screen. A real brand file in the plist's
folder under that name is used instead: the name is skipped.
"""

import logging
import os
import plistlib
import subprocess
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

# CSS weights as fontconfig numbers them.
FC_WEIGHTS = {100: 0, 200: 40, 300: 50, 400: 80, 500: 100, 600: 180, 700: 200, 800: 205, 900: 210}
UNICODES = (list(range(0x20, 0x7F)) + list(range(0xA0, 0x180)) + list(range(0x2000, 0x2070))
            + [0x20AC, 0x2122] + list(range(0x2190, 0x2200)) + list(range(0x25A0, 0x2600)))


def installed_faces():
    out = subprocess.run(["fc-list", "--format", "%{family}|%{weight}|%{slant}|%{width}|%{file}|%{index}\n"],
                         check=True, capture_output=True, text=True).stdout
    faces = []
    for line in out.splitlines():
        parts = line.split("|")
        if len(parts) != 6:
            continue
        families, weight, slant, width, path, index = parts
        try:
            faces.append({"families": families.split(","), "weight": int(float(weight.split()[0])),
                          "slant": int(float(slant)), "width": int(float(width)), "file": path,
                          "index": int(index)})
        except ValueError:
            continue
    faces.sort(key=lambda f: (f["file"], f["index"]))
    return faces


def resolve(faces, row):
    family = row["family"]
    candidates = [f for f in faces if family in f["families"] and f["index"] < 0x10000]
    if not candidates:
        sys.exit(f"make_fonts: no installed face of the family {family!r}")
    width = row.get("width", 100)
    same_width = [f for f in candidates if f["width"] == width] or candidates
    italic = row.get("italic", False)
    same_slant = [f for f in same_width if (f["slant"] > 0) == italic] or same_width
    target = FC_WEIGHTS.get(row.get("weight", 400), 80)
    return min(same_slant, key=lambda f: (abs(f["weight"] - target), f["file"]))


def set_names(font, postscript_name, family):
    style = postscript_name.split("-", 1)[1] if "-" in postscript_name else "Regular"
    italic = "Ital" in style
    bold = any(word in style for word in ("Bold", "Black", "Heavy"))
    ribbi = ("Bold " if bold else "") + ("Italic" if italic else "")
    ribbi = ribbi.strip() or "Regular"
    names = {1: family, 2: ribbi, 4: f"{family} {style}", 6: postscript_name, 16: family, 17: style}
    table = font["name"]
    table.names = [n for n in table.names if n.nameID not in names]
    for name_id, value in names.items():
        table.setName(value, name_id, 3, 1, 0x409)
        table.setName(value, name_id, 1, 0, 0)
    os2 = font["OS/2"]
    selection = os2.fsSelection & ~0b1100001  # italic, bold, regular
    if italic:
        selection |= 1
    if bold:
        selection |= 1 << 5
    if not italic and not bold:
        selection |= 1 << 6
    os2.fsSelection = selection
    mac = font["head"].macStyle & ~0b11
    font["head"].macStyle = mac | (1 if bold else 0) | (2 if italic else 0)
    if "CFF " in font:
        cff = font["CFF "].cff
        cff.fontNames = [postscript_name]


def licence_of(font):
    table = font["name"]
    parts = []
    for name_id in (0, 13, 14):
        record = table.getDebugName(name_id)
        if record:
            parts.append(record)
    return "\n".join(parts)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    plist_path, out_dir = sys.argv[1], sys.argv[2]
    logging.getLogger("fontTools").setLevel(logging.ERROR)
    with open(plist_path, "rb") as f:
        wanted = plistlib.load(f)
    real_dir = os.path.dirname(plist_path)
    os.makedirs(out_dir, exist_ok=True)
    faces = installed_faces()
    licences = {}
    for postscript_name in sorted(wanted):
        if any(os.path.exists(os.path.join(real_dir, postscript_name + ext)) for ext in (".otf", ".ttf")):
            continue
        row = wanted[postscript_name]
        source = resolve(faces, row)
        options = subset.Options()
        options.layout_features = ["*"]
        options.name_IDs = ["*"]
        options.name_languages = ["*"]
        options.notdef_outline = True
        options.glyph_names = False
        options.hinting = False
        font = TTFont(source["file"], fontNumber=source["index"], recalcTimestamp=False)
        subsetter = subset.Subsetter(options)
        subsetter.populate(unicodes=UNICODES)
        subsetter.subset(font)
        set_names(font, postscript_name, postscript_name.split("-")[0])
        ext = ".otf" if "CFF " in font else ".ttf"
        for stale in (".otf", ".ttf"):
            path = os.path.join(out_dir, postscript_name + stale)
            if os.path.exists(path) and stale != ext:
                os.remove(path)
        font.save(os.path.join(out_dir, postscript_name + ext))
        licences[os.path.basename(source["file"])] = licence_of(font)
    with open(os.path.join(out_dir, "Licences.txt"), "w", encoding="utf-8") as f:
        for name in sorted(licences):
            f.write(f"{name}\n{licences[name]}\n\n")


if __name__ == "__main__":
    main()
