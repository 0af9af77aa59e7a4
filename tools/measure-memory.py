#!/usr/bin/env python3
"""The app's memory as a reader meets it, measured from outside.

Prints:
  - the peak resident set (VmHWM) of a headless run on the demo paper with a
    fresh container (the launch's update of every section),
  - with a virtual X server (Xvfb) and xdotool, the app in a window on that
    container walked over the same screens three times (the front, a tap on
    the lede's headline into its article, back, a tap on the lead video's
    play button until its pre-roll and clip have played), with each pass's
    memory at its end, its peak and its growth over the first pass. The web
    engine starts ahead of need after the first frame, so its processes are
    in every figure. The same walk with the front's interactive full screen
    as well runs in process: BenchTapToWebPage/BM_WindowMemoryOverThreePasses
    (the interactive sits in another section's front, which clicks at fixed
    places do not reach).

The window's figure is the proportional set size (PSS) of the app and of
every process below it (the web engine's): the engine's web process maps the
same libraries as the app, so adding resident sets would count them twice,
while PSS shares each page among the processes that map it. The app's own
resident set (and its peak, VmHWM) is printed beside it.

    tools/measure-memory.py [--app build/default/hovaquin] [--passes 3] [--no-window]

The walk waits for what the app logs, and the settling pauses between taps
only give the screens time to draw; the figures are the process's, not a
test's verdict."""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MIB = 1024 * 1024


def status(pid):
    values = {}
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            key, _, value = line.partition(":")
            if key in ("VmRSS", "VmHWM"):
                values[key] = int(value.split()[0]) * 1024
    return values


def pss(pid):
    """The process's proportional set size in bytes, 0 once it is gone."""
    try:
        with open(f"/proc/{pid}/smaps_rollup") as f:
            for line in f:
                if line.startswith("Pss:"):
                    return int(line.split()[1]) * 1024
    except OSError:
        pass
    return 0


def descendants(pid):
    """The processes below pid, however deep (the engine's sit below a launcher)."""
    parents = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                # The command may hold spaces and parentheses: the fields follow the last ")".
                fields = f.read().rpartition(")")[2].split()
            parents[int(entry)] = int(fields[1])
        except (OSError, IndexError, ValueError):
            continue
    below = set()
    for child in parents:
        up = parents.get(child)
        while up and up > 1:
            if up == pid:
                below.add(child)
                break
            up = parents.get(up)
    return sorted(below)


def footprint(pid):
    """The app's PSS, its descendants' and their sum, in bytes."""
    own = pss(pid)
    others = sum(pss(child) for child in descendants(pid))
    return own, others, own + others


def headless_peak(app, home):
    with tempfile.NamedTemporaryFile("r", suffix=".time") as report:
        env = dict(os.environ, HVQ_HOME=home)
        done = subprocess.run(["/usr/bin/time", "-v", "-o", report.name, app, "--headless"], env=env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=900)
        text = report.read()
    found = re.search(r"Maximum resident set size \(kbytes\): (\d+)", text)
    if not found:
        sys.exit(f"no peak memory in the report of the headless run:\n{text}")
    return done.returncode, int(found.group(1)) * 1024


def start_xvfb():
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                            pass_fds=(write,), stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as f:
        number = f.readline().strip()
    if not number:
        xvfb.kill()
        sys.exit("Xvfb named no display")
    return xvfb, f":{number}"


def wait_for_log(path, text, count, app, what, limit=600):
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline:
        with open(path, errors="replace") as f:
            if f.read().count(text) >= count:
                return
        if app.poll() is not None:
            sys.exit(f"the app ended before {what}")
        time.sleep(0.1)
    sys.exit(f"no {what} within {limit} s")


def click(env, x, y):
    subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "1"], env=env, check=True)


def window_walk(app, home, passes, settle):
    if not shutil.which("Xvfb") or not shutil.which("xdotool"):
        print("window: no Xvfb or xdotool (tools/setup.sh installs them); skipped")
        return
    xvfb, display = start_xvfb()
    log = os.path.join(home, "window.log")
    env = dict(os.environ, HVQ_HOME=home, DISPLAY=display, SDL_AUDIODRIVER="dummy")
    process = None
    try:
        with open(log, "w") as out:
            process = subprocess.Popen([app], env=env, stdout=out, stderr=subprocess.STDOUT)
        wait_for_log(log, "HVQSectionsDidFinishLatestFeedUpdate", 1, process, "the end of the update")
        time.sleep(settle)  # the front reloads on that notification
        front = status(process.pid)
        print(f"window front: {front['VmRSS'] / MIB:.1f} MiB now, {front['VmHWM'] / MIB:.1f} MiB peak")
        first = None
        for index in range(1, passes + 1):
            peak = 0

            def sample():
                nonlocal peak
                peak = max(peak, footprint(process.pid)[2])

            click(env, 300, 500)  # the lede's headline: its article
            time.sleep(settle)
            sample()
            click(env, 30, 42)  # back to the front
            time.sleep(settle)
            click(env, 272, 235)  # the lead video's play button: the pre-roll, then the clip
            wait_for_log(log, "PlayerItemDidPlayToEndTimeNotification", 2 * index, process,
                         f"the videos' ends in pass {index}")
            time.sleep(settle)
            sample()
            own, others, total = footprint(process.pid)
            now = status(process.pid)
            first = first or total
            growth = 100 * (total - first) / first
            print(f"window pass {index}: {total / MIB:.1f} MiB PSS now (app {own / MIB:.1f}, engine {others / MIB:.1f}), "
                  f"{peak / MIB:.1f} MiB PSS peak of the pass, {growth:+.1f}% over the first pass; "
                  f"app RSS {now['VmRSS'] / MIB:.1f} MiB, peak {now['VmHWM'] / MIB:.1f} MiB", flush=True)
    finally:
        if process and process.poll() is None:
            process.terminate()
            try:
                process.wait(timeout=60)
            except subprocess.TimeoutExpired:
                process.kill()
        xvfb.terminate()
        xvfb.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--app", default=os.path.join(root, "build", "default", "hovaquin"))
    parser.add_argument("--passes", type=int, default=3)
    parser.add_argument("--settle", type=float, default=3, help="seconds a screen gets to draw after a tap")
    parser.add_argument("--no-window", action="store_true", help="only the headless run")
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="hvq-memory-")
    try:
        with open("/proc/loadavg") as f:
            print(f"load average: {' '.join(f.read().split()[:3])} on {os.cpu_count()} cores")
        home = os.path.join(work, "home")
        code, peak = headless_peak(args.app, home)
        print(f"headless peak: {peak / MIB:.1f} MiB ({peak / 1e6:.1f} MB), exit {code}", flush=True)
        if not args.no_window:
            window_walk(args.app, home, args.passes, args.settle)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
