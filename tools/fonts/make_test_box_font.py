#!/usr/bin/env python3
"""Writes HVQTestBox.ttf, the box-shaped font that makes text layout tests exact.

Only the standard library is used, so it runs anywhere Python 3 does:
    python3 tools/fonts/make_test_box_font.py tests/fixtures/fonts/HVQTestBox.ttf

The face: PostScript name "HVQTestBox-Regular", family "HVQTestBox", 1000 units
per em. Every character of U+0020-007E and U+00A0-00FF, plus U+2019, U+201C,
U+201D, U+2022, U+2026, U+FF65 and U+FFFC, has its own glyph, in that order
after .notdef (so U+0020 is glyph 1 and "A" glyph 34). Each glyph advances one
em and is a full-em box from the descender to the ascender (x 0..1000,
y -200..800); the two spaces (U+0020, U+00A0) advance one em but draw nothing.
Metrics: ascender 800, descender -200, line gap 0 (hhea and OS/2 typo, win
800/200), cap height 700, x-height 500, no kerning, no ligatures. At 10 points
every character is 10 points wide, the ascender 8, the descender -2, the line
height 10, the cap height 7 and the x-height 5. The output is byte-for-byte
reproducible (fixed dates).
"""

import struct
import sys

UNITS_PER_EM = 1000
ASCENDER = 800
DESCENDER = -200
ADVANCE = 1000
CAP_HEIGHT = 700
X_HEIGHT = 500
FAMILY = "HVQTestBox"
STYLE = "Regular"
POSTSCRIPT_NAME = "HVQTestBox-Regular"

CHARACTERS = (list(range(0x20, 0x7F)) + list(range(0xA0, 0x100))
              + [0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0xFF65, 0xFFFC])
BLANK = {0x20, 0xA0}


def box_glyph():
    # One clockwise contour of four on-curve points, coordinates as int16 deltas.
    header = struct.pack(">hhhhh", 1, 0, DESCENDER, ADVANCE, ASCENDER)
    body = struct.pack(">HH", 3, 0)  # endPtsOfContours, instructionLength
    body += bytes([0x01] * 4)  # flags: on curve, full-width x and y
    body += struct.pack(">hhhh", 0, 0, ADVANCE, 0)
    body += struct.pack(">hhhh", DESCENDER, ASCENDER - DESCENDER, 0, DESCENDER - ASCENDER)
    data = header + body
    return data + b"\0" * (-len(data) % 4)


def glyf_and_loca(glyph_count, blank_glyphs):
    box = box_glyph()
    glyf = b""
    offsets = [0]
    for gid in range(glyph_count):
        if gid not in blank_glyphs:
            glyf += box
        offsets.append(len(glyf))
    loca = b"".join(struct.pack(">I", o) for o in offsets)
    return glyf, loca


def cmap_table(char_to_glyph):
    codes = sorted(char_to_glyph)
    segments = []  # (start, end, delta)
    for c in codes:
        g = char_to_glyph[c]
        if segments and segments[-1][1] == c - 1 and (segments[-1][2] + c) % 65536 == g:
            segments[-1] = (segments[-1][0], c, segments[-1][2])
        else:
            segments.append((c, c, (g - c) % 65536))
    segments.append((0xFFFF, 0xFFFF, 1))
    n = len(segments)
    search_range = 2 * (1 << (n.bit_length() - 1))
    entry_selector = (n.bit_length() - 1)
    range_shift = 2 * n - search_range
    body = struct.pack(">HHHH", 2 * n, search_range, entry_selector, range_shift)
    body += b"".join(struct.pack(">H", s[1]) for s in segments)
    body += struct.pack(">H", 0)
    body += b"".join(struct.pack(">H", s[0]) for s in segments)
    body += b"".join(struct.pack(">H", s[2]) for s in segments)
    body += b"".join(struct.pack(">H", 0) for _ in segments)
    subtable = struct.pack(">HHH", 4, 6 + len(body), 0) + body
    # Unicode BMP (0, 3) and Windows Unicode BMP (3, 1) share the subtable.
    header = struct.pack(">HH", 0, 2) + struct.pack(">HHI", 0, 3, 20) + struct.pack(">HHI", 3, 1, 20)
    return header + subtable


def name_table():
    names = {
        0: "Generated for the project's layout tests; no rights reserved.",
        1: FAMILY,
        2: STYLE,
        3: POSTSCRIPT_NAME + " 1.000",
        4: FAMILY + " " + STYLE,
        5: "Version 1.000",
        6: POSTSCRIPT_NAME,
    }
    records = b""
    strings = b""
    for name_id in sorted(names):
        encoded = names[name_id].encode("utf-16-be")
        records += struct.pack(">HHHHHH", 3, 1, 0x409, name_id, len(encoded), len(strings))
        strings += encoded
    count = len(names)
    return struct.pack(">HHH", 0, count, 6 + 12 * count) + records + strings


def os2_table(first_char, last_char):
    return struct.pack(
        ">HhHHHhhhhhhhhhhh10sIIII4sHHHhhhHHIIhhHHH",
        4, ADVANCE, 400, 5, 0,
        650, 600, 0, 75,        # subscript x/y size, x/y offset
        650, 600, 0, 350,       # superscript x/y size, x/y offset
        50, 250, 0,             # strikeout size, position, family class
        bytes(10),              # panose
        0x3, 0, 0, 0,           # Unicode ranges: Basic Latin, Latin-1
        b"HVQ ",
        0x40 | 0x80,            # REGULAR, USE_TYPO_METRICS
        first_char, last_char,
        ASCENDER, DESCENDER, 0,
        ASCENDER, -DESCENDER,
        0x1, 0,                 # code pages: Latin 1
        X_HEIGHT, CAP_HEIGHT, 0, 0x20, 0)


def checksum(data):
    data = data + b"\0" * (-len(data) % 4)
    return sum(struct.unpack(">%dI" % (len(data) // 4), data)) & 0xFFFFFFFF


def build():
    glyph_count = 1 + len(CHARACTERS)
    char_to_glyph = {c: i + 1 for i, c in enumerate(CHARACTERS)}
    blank_glyphs = {char_to_glyph[c] for c in BLANK}
    glyf, loca = glyf_and_loca(glyph_count, blank_glyphs)

    tables = {
        b"OS/2": os2_table(min(CHARACTERS), min(max(CHARACTERS), 0xFFFF)),
        b"cmap": cmap_table(char_to_glyph),
        b"glyf": glyf,
        b"head": struct.pack(">IIIIHHqqhhhhHHhhh", 0x00010000, 0x00010000, 0, 0x5F0F3CF5, 0x000B,
                             UNITS_PER_EM, 0, 0, 0, DESCENDER, ADVANCE, ASCENDER, 0, 8, 2, 1, 0),
        b"hhea": struct.pack(">IhhhHhhhhhhhhhhhH", 0x00010000, ASCENDER, DESCENDER, 0, ADVANCE, 0, 0,
                             ADVANCE, 1, 0, 0, 0, 0, 0, 0, 0, glyph_count),
        b"hmtx": b"".join(struct.pack(">Hh", ADVANCE, 0) for _ in range(glyph_count)),
        b"loca": loca,
        b"maxp": struct.pack(">IHHHHHHHHHHHHHH", 0x00010000, glyph_count, 4, 1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0),
        b"name": name_table(),
        b"post": struct.pack(">IIhhIIIII", 0x00030000, 0, -100, 50, 1, 0, 0, 0, 0),
    }
    tags = sorted(tables)
    n = len(tags)
    search_range = 16 * (1 << (n.bit_length() - 1))
    entry_selector = n.bit_length() - 1
    header = struct.pack(">IHHHH", 0x00010000, n, search_range, entry_selector, 16 * n - search_range)
    offset = len(header) + 16 * n
    directory = b""
    body = b""
    head_offset = 0
    for tag in tags:
        data = tables[tag]
        if tag == b"head":
            head_offset = offset
        directory += struct.pack(">4sIII", tag, checksum(data), offset, len(data))
        padded = data + b"\0" * (-len(data) % 4)
        body += padded
        offset += len(padded)
    font = bytearray(header + directory + body)
    adjustment = (0xB1B0AFBA - checksum(bytes(font))) & 0xFFFFFFFF
    struct.pack_into(">I", font, head_offset + 8, adjustment)
    return bytes(font)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: make_test_box_font.py OUTPUT.ttf")
    with open(sys.argv[1], "wb") as f:
        f.write(build())
