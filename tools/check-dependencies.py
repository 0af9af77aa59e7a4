#!/usr/bin/env python3
"""Fails when a library includes headers of another library of the tree
without naming it among its DEPS in cmake/Libraries.cmake, so that the
table stays the dependency graph and a call across it fails to link."""
import glob
import os
import re
import sys

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
table = open(os.path.join(root, "cmake", "Libraries.cmake")).read()

libraries = {}
for match in re.finditer(r"hvq_library\((\w+) ([\w/]+)(?: DEPS([^)]*))?\)", table):
    libraries[match.group(1)] = (match.group(2), set((match.group(3) or "").split()))
by_folder = {folder: name for name, (folder, _) in libraries.items()}

def owner(include):
    # The deepest library folder holding the header (a nested library's folder before its parent's).
    parts = include.split("/")[:-1]
    base = [] if parts and parts[0] == "platform" else ["src"]
    for depth in range(len(parts), 0, -1):
        name = by_folder.get("/".join(base + parts[:depth]))
        if name:
            return name
    return None

failures = 0
for name, (folder, deps) in sorted(libraries.items()):
    for path in sorted(glob.glob(os.path.join(root, folder, "*.[ch]*"))):
        for include in re.findall(r'^#\s*include "([^"]+)"', open(path).read(), re.M):
            used = owner(include)
            if used and used != name and used not in deps:
                print(f"{os.path.relpath(path, root)}: includes {include} but {name} does not list {used}")
                failures += 1
sys.exit(1 if failures else 0)
