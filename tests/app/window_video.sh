#!/bin/sh
# Plays the homepage's lead video in a real window on a virtual X server of
# its own: once the launch's update has ended, a click on the lead video's
# play button; once the pre-roll and the clip have played to their ends, the
# run's tally shows pictures drawn in the window and sound handed to the
# sound device (SDL's silent driver: CI has no sound card).
. "$(dirname "$0")/script_support.sh"
xdotool=$(command -v xdotool || true)
[ -n "$xdotool" ] || { echo "no xdotool: run tools/setup.sh"; exit 1; }
fresh_home "$2"
run_app "the first run" --headless
start_xvfb
export SDL_AUDIODRIVER=dummy
# As in the plain window test: LeakSanitizer's tracer can crash on the GL
# driver's threads at exit; the headless runs check the same code for leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
log="$home/window.log"
# No time limit: the run ends once both videos have played, whatever the
# machine's speed, when the test closes it.
"$app" >"$log" 2>&1 &
apid=$!
# The front is ready once the update has ended (nothing changed since the
# first run) and the main queue has run the front's reload that it queued.
wait_for_log "the main queue ran what the update's end posted" 1 "the update never ended"
# The window sits at the screen's origin, one pixel a point: the lead video's play button.
"$xdotool" mousemove 272 235 click 1
# The pre-roll, then the story's clip, each played to its end.
wait_for_log 'PlayerItemDidPlayToEndTimeNotification' 2 "the pre-roll and the clip did not both play to their ends"
# Closed as a reader quits it: SDL turns the signal into its quit event (not
# SIGINT, which a shell's background job ignores).
kill -TERM "$apid"
wait "$apid" || { cat "$log"; echo "the windowed run failed"; exit 1; }
apid=
cat "$log"
grep -q '^window open' "$log" || { echo "no window was opened"; exit 1; }
tally=$(sed -n 's/^videos: \([0-9]*\) frames shown, \([0-9.]*\) s of sound played (peak level \([0-9.]*\))$/\1 \2 \3/p' "$log")
[ -n "$tally" ] || { echo "no video played with sound"; exit 1; }
set -- $tally
# A loaded machine may drop pictures but never the sound: the pictures
# changed, and the 20-second pre-roll's sound went out whole.
[ "$1" -ge 2 ] || { echo "only $1 frames shown"; exit 1; }
awk "BEGIN { exit !($2 >= 20 && $3 > 0.1) }" || { echo "too little sound: $2 s at peak $3"; exit 1; }
