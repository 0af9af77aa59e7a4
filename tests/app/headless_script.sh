#!/bin/sh
# Runs the app once to store the demo newspaper, then headless with a script
# and screenshots: a PNG after each step and at the end, the tree of views
# with the side panel's section list open.
set -eu
app="$1"
script="$2"
home="$3"
rm -rf "$home"
mkdir -p "$home/shots"
export HVQ_HOME="$home"
first=$("$app" --headless) || { printf '%s\n' "$first"; echo "the first run failed"; exit 1; }
out=$("$app" --headless --script "$script" --screenshots "$home/shots") || { printf '%s\n' "$out"; echo "the scripted run failed"; exit 1; }
printf '%s\n' "$out"
printf '%s\n' "$out" | grep -q 'first frame: the side panel and the front' || { echo "no first frame"; exit 1; }
for shot in step-01 step-02 step-03 step-04 step-05 final front; do
    f="$home/shots/$shot.png"
    [ -s "$f" ] || { echo "$shot.png missing"; exit 1; }
    # The PNG signature, then an IHDR of 2048 x 1536 (the tablet in landscape at scale 2).
    [ "$(od -An -tx1 -N8 "$f" | tr -d ' \n')" = "89504e470d0a1a0a" ] || { echo "$shot.png is no PNG"; exit 1; }
    [ "$(od -An -tx1 -j16 -N8 "$f" | tr -d ' \n')" = "0000080000000600" ] || { echo "$shot.png has another size"; exit 1; }
done
[ ! -e "$home/shots/step-06.png" ] || { echo "more steps than the script has"; exit 1; }
# The swipe opened the list: the last picture differs from the front alone.
! cmp -s "$home/shots/front.png" "$home/shots/final.png" || { echo "the side panel did not open"; exit 1; }
grep -q 'Top Stories' "$home/shots/tree.txt" || { echo "the section list is not in the tree"; exit 1; }
grep -q 'World' "$home/shots/tree.txt" || { echo "the stored sections are not listed"; exit 1; }
