#!/bin/sh
# Runs the app once to store the demo newspaper, then headless from the
# homepage's lead video: its poster, a tap on play, the pre-roll and then the
# story's own clip playing inline, with pictures changing and sound decoded
# (dropped headless, but counted).
. "$(dirname "$0")/script_support.sh"
fresh_home "$3" shots
run_script_after_first_run "$2"
shots="$home/shots"
for shot in 1-poster 2-playing 3-clip; do
    expect_png "$shots/$shot.png"
done
# Before the tap: the lead media is a video with its poster, and no player yet.
grep -q 'HVQNewsVideoMediaView' "$shots/1-poster.txt" || { echo "the homepage leads with no video"; exit 1; }
grep -q 'HVQVideoPosterView' "$shots/1-poster.txt" || { echo "no poster on the lead video"; exit 1; }
! grep -q 'PlayerView .* image=' "$shots/1-poster.txt" || { echo "a picture played before the tap"; exit 1; }
# After it: the 20-second pre-roll plays in the player's view...
grep -q 'PlayerView .* image=320x180' "$shots/2-playing.txt" || { echo "the tap played no picture"; exit 1; }
grep -q '"0:20"' "$shots/2-playing.txt" || { echo "no pre-roll before the clip"; exit 1; }
# ...then the story's 4-second clip, at its larger rendition.
grep -q 'PlayerView .* image=640x360' "$shots/3-clip.txt" || { echo "the story's clip did not play"; exit 1; }
grep -q '"0:04"' "$shots/3-clip.txt" || { echo "the clip's length is not shown"; exit 1; }
# The pre-roll played to its end before the clip came.
ends=$(printf '%s\n' "$out" | grep -c 'PlayerItemDidPlayToEndTimeNotification' || true)
[ "$ends" -ge 1 ] || { echo "the pre-roll did not play to its end"; exit 1; }
# The run's tally: the frames shown and the sound the players gave out.
tally=$(printf '%s\n' "$out" | sed -n 's/^videos: \([0-9]*\) frames shown, \([0-9.]*\) s of sound decoded and dropped (peak level \([0-9.]*\))$/\1 \2 \3/p')
[ -n "$tally" ] || { echo "no tally of the videos played"; exit 1; }
set -- $tally
# The script plays on the virtual clock, so what it counts is the same at
# any load: the pictures changed, and the 20-second pre-roll's sound was
# decoded whole.
[ "$1" -ge 2 ] || { echo "only $1 frames shown"; exit 1; }
awk "BEGIN { exit !($2 >= 20 && $3 > 0.1) }" || { echo "too little sound: $2 s at peak $3"; exit 1; }
