#!/bin/sh
# The window's device keys reach the app: R rotates it, M sends a memory
# warning, B and F leave the screen and come back, each said in the run's log.
. "$(dirname "$0")/script_support.sh"
xdotool=$(command -v xdotool || true)
[ -n "$xdotool" ] || { echo "no xdotool: run tools/setup.sh"; exit 1; }
fresh_home "$2"
run_app "the first run" --headless
start_xvfb
export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
log="$home/window.log"
# No time limit: the test closes the run once the keys are in its log.
"$app" >"$log" 2>&1 &
apid=$!
wait_for_log 'HVQSectionsDidFinishLatestFeedUpdate' 1 "the update never ended"
window=$("$xdotool" search --sync --name Hovaquin | head -n 1)
for key in r m b f r; do
    "$xdotool" windowactivate --sync "$window" key "$key" 2>/dev/null || "$xdotool" key --window "$window" "$key"
done
wait_for_log '^key ' 5 "not every key reached the app"
# Closed as a reader quits it (SDL turns the signal into its quit event).
kill -TERM "$apid"
wait "$apid" || { cat "$log"; echo "the windowed run failed"; exit 1; }
apid=
cat "$log"
for line in 'key R: portrait' 'key M: memory warning' 'key B: background' 'key F: foreground' 'key R: landscape'; do
    grep -q "^$line\$" "$log" || { echo "no \"$line\" in the log"; exit 1; }
done
