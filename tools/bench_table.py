#!/usr/bin/env python3
"""Prints the reader's waits of bench/README.md (the rows between its two
`<!-- waits -->` markers) with the figures of one run of tools/bench.sh: the
JSON outputs of the benchmark programs, one file per program."""
import json
import os
import re
import sys

UNITS_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def load_results(folder):
    results = {}
    for file in sorted(os.listdir(folder)):
        if not file.endswith(".json"):
            continue
        program = file[: -len(".json")]
        try:
            data = json.load(open(os.path.join(folder, file)))
        except (OSError, ValueError):
            continue
        results[program] = [b for b in data.get("benchmarks", []) if b.get("run_type", "iteration") == "iteration"]
    return results


def figure(results, reference):
    """The figure in ms (or a plain number for a counter) that `Program/Benchmark[:counter]` names, or None."""
    reference = reference.strip().strip("`")
    if reference in ("", "-"):
        return None
    counter = None
    if ":" in reference:
        reference, counter = reference.rsplit(":", 1)
    program, _, name = reference.partition("/")
    for bench in results.get(program, []):
        run = bench.get("name", "")
        if run != name and not run.startswith(name + "/"):
            continue
        if bench.get("error_occurred"):
            return "error: " + bench.get("error_message", "")
        if counter:
            return bench.get(counter)
        return bench.get("real_time", 0) * UNITS_MS.get(bench.get("time_unit", "ns"), 1e-6)
    return None


def shown(value):
    if value is None:
        return "not run"
    if isinstance(value, str):
        return value
    return f"{value:.3g}" if abs(value) < 100 else f"{value:.0f}"


def main():
    readme, folder, before, after, cores = sys.argv[1:6]
    results = load_results(folder)
    text = open(readme).read()
    parts = text.split("<!-- waits -->")
    rows = [line for line in parts[1].splitlines() if line.startswith("|")][2:] if len(parts) > 2 else []
    named = set()
    table = [("wait", "target", "ours", "peer", "ours/peer", "")]
    for row in rows:
        cells = [c.strip() for c in row.strip().strip("|").split("|")]
        if len(cells) < 4:
            continue
        wait, target, ours_ref, peer_ref = cells[:4]
        named.update(r.strip("`").split(":")[0] for r in (ours_ref, peer_ref) if r != "-")
        ours, peer = figure(results, ours_ref), figure(results, peer_ref)
        ratio = ""
        if isinstance(ours, (int, float)) and isinstance(peer, (int, float)) and peer:
            ratio = f"{ours / peer:.2f}"
        mark = ""
        bound = re.match(r"<=\s*([\d.]+)", target)
        if bound and isinstance(ours, (int, float)):
            mark = "ok" if ours <= float(bound.group(1)) else "OVER"
        table.append((wait, target, shown(ours), shown(peer) if peer_ref != "-" else "-", ratio, mark))
    widths = [max(len(r[i]) for r in table) for i in range(len(table[0]))]
    print(f"load (1, 5, 15 min) before {before}, after {after}, on {cores} cores")
    for r in table:
        print("  ".join(c.ljust(w) for c, w in zip(r, widths)).rstrip())
    others = []
    for program, benches in sorted(results.items()):
        for bench in benches:
            name = f"{program}/{bench.get('name', '')}"
            if any(name == n or name.startswith(n + "/") for n in named):
                continue
            time = bench.get("real_time", 0) * UNITS_MS.get(bench.get("time_unit", "ns"), 1e-6)
            others.append(f"  {name}: {time:.3g} ms")
    if others:
        print("other benchmarks (no row in bench/README.md):")
        print("\n".join(others))


main()
