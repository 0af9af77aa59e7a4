#!/usr/bin/env python3
"""Writes the software licences list the About screen shows: one entry per
library the app links, named after the library, with the licence short
names and copyright lines from the Debian package's copyright file and the
path of the full text. Usage: software_licenses.py OUT.plist NAME=PACKAGE..."""

import plistlib
import re
import sys


KNOWN_LICENCES = [
    ("LGPL", r"GNU (Lesser|Library) General Public License|\bLGPL"),
    ("MPL", r"Mozilla Public License"),
    ("GPL", r"GNU General Public License"),
    ("MIT", r"Permission is hereby granted, free of charge"),
    ("BSD", r"Redistribution and use in source and binary forms"),
]


def read_copyright(package):
    path = f"/usr/share/doc/{package}/copyright"
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
    except OSError:
        return None
    licences = []
    for match in re.finditer(r"^License:\s*(\S.*)$", text, re.MULTILINE):
        name = match.group(1).strip()
        if name not in licences:
            licences.append(name)
    holders = []
    for match in re.finditer(r"^Copyright:\s*(\S.*)$", text, re.MULTILINE):
        line = re.sub(r"^(Copyright\s*)+", "", match.group(1).strip())
        if line and line not in holders:
            holders.append(line)
    if not licences:
        # Files not in the machine-readable format name their licences in prose.
        for name, pattern in KNOWN_LICENCES:
            if re.search(pattern, text, re.IGNORECASE):
                licences.append(name)
    if not licences:
        licences.append("see the copyright file")
    return path, licences[:6], holders[:4]


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    entries = []
    for argument in sys.argv[2:]:
        name, _, package = argument.partition("=")
        found = read_copyright(package)
        if not found:
            print(f"software_licenses.py: no copyright file for {package}; {name} left out", file=sys.stderr)
            continue
        path, licences, holders = found
        lines = ["Licence: " + ", ".join(licences)]
        lines += ["Copyright " + holder for holder in holders]
        lines.append(f"Debian package {package}; the full text is in {path}.")
        entries.append({"title": name, "text": "\n".join(lines)})
    with open(sys.argv[1] + ".tmp", "wb") as f:
        plistlib.dump(entries, f)
    import os
    os.replace(sys.argv[1] + ".tmp", sys.argv[1])


if __name__ == "__main__":
    main()
