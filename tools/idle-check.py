#!/usr/bin/env python3
"""How much an idle app costs: starts hovaquin on a fresh container (headless,
and in a window on a virtual X server of its own), lets its launch and update
settle, then reads from /proc the processor time the whole process used and
how often its main thread was switched in (each voluntary switch is one
sleep, so one wake-up) over a span with nothing happening.

    tools/idle-check.py [--app build/default/hovaquin] [--seconds 20]
                        [--settle 15] [--mode headless|window|both]
                        [--limit-percent 0.2]

Exits 1 when a mode uses more than --limit-percent of one core."""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ticks = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    # utime and stime, fields 14 and 15, after the command's closing bracket.
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / ticks


def thread_cpu_seconds(pid, tid):
    # Nanoseconds on a processor, finer than the ticks of /proc/PID/stat.
    with open(f"/proc/{pid}/task/{tid}/schedstat") as stat:
        return int(stat.read().split()[0]) / 1e9


def switches(pid, tid):
    counts = {}
    with open(f"/proc/{pid}/task/{tid}/status") as status:
        for line in status:
            key, _, value = line.partition(":")
            if key in ("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches"):
                counts[key] = int(value)
    return counts.get("voluntary_ctxt_switches", 0), counts.get("nonvoluntary_ctxt_switches", 0)


def all_switches(pid):
    total = 0
    threads = 0
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            voluntary, involuntary = switches(pid, tid)
        except FileNotFoundError:
            continue  # ended meanwhile
        total += voluntary + involuntary
        threads += 1
    return total, threads


def start_xvfb():
    xvfb = shutil.which("Xvfb")
    if not xvfb:
        sys.exit("idle-check: no Xvfb (tools/setup.sh installs it)")
    read, write = os.pipe()
    server = subprocess.Popen(
        [xvfb, "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
        pass_fds=(write,),
        stderr=subprocess.DEVNULL,
    )
    os.close(write)
    with os.fdopen(read) as answer:
        number = answer.readline().strip()
    if not number:
        server.kill()
        sys.exit("idle-check: Xvfb did not start")
    return server, ":" + number


def measure(app, mode, settle, seconds):
    home = tempfile.mkdtemp(prefix="hvq-idle-")
    env = dict(os.environ, HVQ_HOME=os.path.join(home, "hovaquin"))
    env.pop("WAYLAND_DISPLAY", None)
    server = None
    arguments = [app, "--exit-after", str(settle + seconds + 5)]
    if mode == "headless":
        arguments.insert(1, "--headless")
        env.pop("DISPLAY", None)
    else:
        server, env["DISPLAY"] = start_xvfb()
    log = open(os.path.join(home, "out.txt"), "w")
    process = subprocess.Popen(arguments, env=env, stdout=log, stderr=subprocess.STDOUT)
    try:
        time.sleep(settle)
        if process.poll() is not None:
            sys.exit(f"idle-check: the {mode} run ended early; see {log.name}")
        pid = process.pid
        cpu0 = cpu_seconds(pid)
        main_cpu0 = thread_cpu_seconds(pid, pid)
        main0 = switches(pid, pid)
        all0, _ = all_switches(pid)
        begun = time.monotonic()
        time.sleep(seconds)
        span = time.monotonic() - begun
        cpu1 = cpu_seconds(pid)
        main_cpu1 = thread_cpu_seconds(pid, pid)
        main1 = switches(pid, pid)
        all1, threads = all_switches(pid)
    finally:
        process.terminate()
        process.wait()
        if server:
            server.terminate()
            server.wait()
        log.close()
    percent = 100 * (cpu1 - cpu0) / span
    main_wakes = (main1[0] - main0[0]) / span
    print(
        f"{mode:8}  {percent:6.3f}% of one core (ticks of 1/{ticks} s)  main thread "
        f"{100 * (main_cpu1 - main_cpu0) / span:6.3f}%, {main_wakes:7.1f} wakes/s "
        f"({(main1[1] - main0[1]) / span:.1f}/s involuntary)  all {threads} threads "
        f"{(all1 - all0) / span:7.1f} switches/s  over {span:.1f} s"
    )
    shutil.rmtree(home, ignore_errors=True)
    return percent


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--app", default=os.path.join(root, "build", "default", "hovaquin"))
    parser.add_argument("--seconds", type=float, default=20)
    parser.add_argument("--settle", type=float, default=15, help="seconds for the launch and update first")
    parser.add_argument("--mode", choices=("headless", "window", "both"), default="both")
    parser.add_argument("--limit-percent", type=float, default=0.2)
    options = parser.parse_args()
    modes = ("headless", "window") if options.mode == "both" else (options.mode,)
    worst = max(measure(options.app, mode, options.settle, options.seconds) for mode in modes)
    return 1 if worst > options.limit_percent else 0


if __name__ == "__main__":
    sys.exit(main())
