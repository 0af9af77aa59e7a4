#!/bin/sh
# Runs the app once to store the demo newspaper, then headless with a script
# and screenshots: a PNG after each step and at the end, the tree of views
# with the side panel's section list open.
. "$(dirname "$0")/script_support.sh"
fresh_home "$3" shots
run_script_after_first_run "$2"
printf '%s\n' "$out" | grep -q 'first frame: the side panel and the front' || { echo "no first frame"; exit 1; }
for shot in step-01 step-02 step-03 step-04 step-05 final front; do
    f="$home/shots/$shot.png"
    expect_png "$f"
    # 2048 x 1536: the tablet in landscape at scale 2.
    [ "$(png_size "$f")" = "0000080000000600" ] || { echo "$shot.png has another size"; exit 1; }
done
[ ! -e "$home/shots/step-06.png" ] || { echo "more steps than the script has"; exit 1; }
# The swipe opened the list: the last picture differs from the front alone.
! cmp -s "$home/shots/front.png" "$home/shots/final.png" || { echo "the side panel did not open"; exit 1; }
grep -q 'Top Stories' "$home/shots/tree.txt" || { echo "the section list is not in the tree"; exit 1; }
grep -q 'World' "$home/shots/tree.txt" || { echo "the stored sections are not listed"; exit 1; }
