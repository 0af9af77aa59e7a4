#!/bin/sh
# The window's device keys reach the app: R rotates it, M sends a memory
# warning, B and F leave the screen and come back, each said in the run's log.
. "$(dirname "$0")/script_support.sh"
xvfb=$(command -v Xvfb || true)
xdotool=$(command -v xdotool || true)
[ -n "$xvfb" ] && [ -n "$xdotool" ] || { echo "no Xvfb or xdotool: run tools/setup.sh"; exit 1; }
fresh_home "$2"
run_app "the first run" --headless
fifo="$home/display"
mkfifo "$fifo"
"$xvfb" -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" 2>/dev/null &
xpid=$!
apid=
trap 'kill $xpid $apid 2>/dev/null || true' EXIT
read -r number <"$fifo"
export DISPLAY=":$number"
export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
log="$home/window.log"
"$app" --exit-after 30 >"$log" 2>&1 &
apid=$!
tries=0
until grep -q 'HVQSectionsDidFinishLatestFeedUpdate' "$log"; do
    tries=$((tries + 1))
    [ "$tries" -le 300 ] && kill -0 "$apid" 2>/dev/null || { cat "$log"; echo "the update never ended"; exit 1; }
    sleep 0.1
done
window=$("$xdotool" search --sync --name Hovaquin | head -n 1)
for key in r m b f r; do
    "$xdotool" windowactivate --sync "$window" key "$key" 2>/dev/null || "$xdotool" key --window "$window" "$key"
done
tries=0
until [ "$(grep -c '^key ' "$log")" -ge 5 ]; do
    tries=$((tries + 1))
    [ "$tries" -le 200 ] && kill -0 "$apid" 2>/dev/null || break
    sleep 0.1
done
kill "$apid" 2>/dev/null || true
wait "$apid" 2>/dev/null || true
apid=
cat "$log"
for line in 'key R: portrait' 'key M: memory warning' 'key B: background' 'key F: foreground' 'key R: landscape'; do
    grep -q "^$line\$" "$log" || { echo "no \"$line\" in the log"; exit 1; }
done
