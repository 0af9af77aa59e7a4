#!/bin/sh
# Runs the app in a real window on a virtual X server of its own for three
# seconds: it opens the window and shows frames in it.
. "$(dirname "$0")/script_support.sh"
fresh_home "$2"
start_xvfb
# LeakSanitizer's exit-time check, stopping every thread of a run that has
# the GL driver's and the drawing's workers, can crash in its own tracer
# ("Tracer caught signal 11"); the headless runs check the same code for leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
run_app "the windowed run" --exit-after 3
printf '%s\n' "$out"
printf '%s\n' "$out" | grep -q '^window open' || { echo "no window was opened"; exit 1; }
printf '%s\n' "$out" | grep -Eq '^[1-9][0-9]* frames shown in the window' || { echo "no frame was shown"; exit 1; }
