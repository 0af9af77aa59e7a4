#!/usr/bin/env python3
"""Peak memory of the app's update, measured from outside.

For each count of sections, builds a content folder from the demo content
(the demo sections, then copies of them under new names until the count is
reached), serves it with the demo server, and reports the peak resident set
(VmHWM, from /usr/bin/time -v) of:
  - a cold headless launch on an empty container (it updates every section),
  - a second headless launch on that container (it loads what was stored),
  - with --window, the app's own demo paper in a desktop window (under Xvfb
    when there is no display) for a few seconds.

    tools/measure-update-memory.py [--build build/default] [--window] [12 39 93 228]
"""

import argparse
import copy
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

MIB = 1024 * 1024


def run_peak(command, env, timeout, wrapper=()):
    """Runs command under /usr/bin/time -v (itself under wrapper); answers
    (exit code, peak RSS in bytes) of command alone."""
    with tempfile.NamedTemporaryFile("r", suffix=".time") as report:
        done = subprocess.run(list(wrapper) + ["/usr/bin/time", "-v", "-o", report.name] + command, env=env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=timeout)
        text = report.read()
    found = re.search(r"Maximum resident set size \(kbytes\): (\d+)", text)
    if not found:
        sys.exit(f"no peak memory in the report of {command[0]}:\n{text}")
    return done.returncode, int(found.group(1)) * 1024


def export_demo(build, folder):
    server = os.path.join(build, "tools", "hovaquin-demo-server")
    subprocess.run([server, "--export", folder], check=True, stdout=subprocess.DEVNULL)


def make_content(demo, folder, count):
    """A copy of the demo folder whose section list names count sections."""
    shutil.copytree(demo, folder)
    path = os.path.join(folder, "latestfeed.json")
    with open(path) as f:
        listing = json.load(f)
    originals = [s for s in listing["sections"] if os.path.exists(os.path.join(folder, s["sectionName"] + ".json"))]
    blogs = len(listing.get("blogs", []))
    if count < blogs + 1:
        sys.exit(f"{count} sections: the demo has {blogs} blogs and at least one section is needed")
    # The demo's own sections first (as many as fit beside the blogs), then
    # copies of those followed by default, which a new reader follows too.
    sections = originals[:count - blogs]
    followed = [s for s in originals if s.get("defaultSection")]
    copies = 0
    while len(sections) + blogs < count:
        original = followed[copies % len(followed)]
        copies += 1
        name = f"{original['sectionName']}-copy{copies}"
        entry = copy.deepcopy(original)
        entry["sectionName"] = name
        entry["title"] = f"{original['title']} {copies}"
        entry["premier"] = False
        entry["inTopSections"] = False
        entry.pop("topSectionRank", None)
        entry.pop("localFeedName", None)
        entry["rank"] = 1000 + copies
        with open(os.path.join(folder, original["sectionName"] + ".json")) as f:
            feed = f.read()
        # The feed names its section; the copy names itself.
        feed = feed.replace(f'"{original["sectionName"]}"', f'"{name}"')
        with open(os.path.join(folder, name + ".json"), "w") as f:
            f.write(feed)
        listing.setdefault("sectionConfig", {})[name] = {}
        sections.append(entry)
    listing["sections"] = sections
    with open(path, "w") as f:
        json.dump(listing, f)


def start_server(build, content):
    server = os.path.join(build, "tools", "hovaquin-demo-server")
    process = subprocess.Popen([server, "--port", "0", "--content", content], stdout=subprocess.PIPE, text=True)
    for line in process.stdout:
        found = re.search(r"(http://127\.0\.0\.1:\d+)", line)
        if found:
            return process, found.group(1)
    process.kill()
    sys.exit("the demo server printed no address")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build/default", help="the build folder (default build/default)")
    parser.add_argument("--window", action="store_true", help="also measure the demo paper in a window")
    parser.add_argument("--seconds", type=float, default=8, help="how long the window stays open")
    parser.add_argument("counts", nargs="*", type=int, default=[12, 39, 93, 228])
    args = parser.parse_args()
    app = os.path.join(args.build, "hovaquin")
    work = tempfile.mkdtemp(prefix="hvq-memory-")
    try:
        demo = os.path.join(work, "demo")
        export_demo(args.build, demo)
        print(f"{'sections':>8} {'cold MiB':>9} {'second MiB':>11}")
        for count in args.counts:
            content = os.path.join(work, f"content-{count}")
            make_content(demo, content, count)
            server, url = start_server(args.build, content)
            try:
                env = dict(os.environ, HVQ_HOME=os.path.join(work, f"home-{count}"))
                command = [app, "--headless", "--feed-url", url, "--timeout", "600"]
                code, cold = run_peak(command, env, 900)
                if code not in (0,):
                    print(f"  (the cold launch of {count} exited with {code})")
                code, second = run_peak(command, env, 900)
                if code not in (0,):
                    print(f"  (the second launch of {count} exited with {code})")
                print(f"{count:>8} {cold / MIB:>9.1f} {second / MIB:>11.1f}", flush=True)
            finally:
                server.terminate()
                server.wait()
        if args.window:
            # The app's own demo paper, its service in the process, as a reader starts it.
            env = dict(os.environ, HVQ_HOME=os.path.join(work, "home-window"))
            command = [app, "--exit-after", str(args.seconds)]
            wrapper = []
            if not env.get("DISPLAY") and not env.get("WAYLAND_DISPLAY"):
                wrapper = ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24"]
            code, peak = run_peak(command, env, 300, wrapper)
            print(f"window: {peak / MIB:.1f} MiB ({peak / 1e6:.1f} MB) peak, exit {code}")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
