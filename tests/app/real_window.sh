#!/bin/sh
# Runs the app in a real window on a virtual X server of its own for three
# seconds: it opens the window and shows frames in it.
set -eu
app="$1"
home="$2"
xvfb=$(command -v Xvfb || true)
[ -n "$xvfb" ] || { echo "no Xvfb"; exit 1; }
rm -rf "$home"
mkdir -p "$home"
export HVQ_HOME="$home"
fifo="$home/display"
mkfifo "$fifo"
"$xvfb" -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" 2>/dev/null &
xpid=$!
trap 'kill $xpid 2>/dev/null || true' EXIT
read -r number <"$fifo"
out=$(DISPLAY=":$number" "$app" --exit-after 3) || { printf '%s\n' "$out"; echo "the windowed run failed"; exit 1; }
printf '%s\n' "$out"
printf '%s\n' "$out" | grep -q '^window open' || { echo "no window was opened"; exit 1; }
printf '%s\n' "$out" | grep -Eq '^[1-9][0-9]* frames shown in the window' || { echo "no frame was shown"; exit 1; }
