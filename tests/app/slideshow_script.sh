#!/bin/sh
# Runs the app once to store the demo newspaper, then headless from the front
# into a story and its picture in the full-screen slideshow screen, hides and
# shows its bars, and goes back: a PNG of every step, checked for what each shows.
. "$(dirname "$0")/script_support.sh"
fresh_home "$3" shots
run_script_after_first_run "$2"
shots="$home/shots"
for shot in 1-front 3-slideshow 4-bare 5-back; do
    expect_png "$shots/$shot.png"
done
grep -q 'HVQiPadArticleView' "$shots/2-article.txt" || { echo "the tap on the front opened no story"; exit 1; }
# caption_frame FILE: the caption panel's frame in that tree, as "x y width height".
caption_frame() { sed -n 's/^ *HVQImageCaptionView (\([^ ]*\) \([^;]*\); \([^ ]*\) \([^)]*\)).*/\1 \2 \3 \4/p' "$1" | head -n 1; }
# Full screen: the picture fitted, its caption across the foot (its height is
# the text's, so it depends on the faces installed) and the Done bar.
grep -q 'HVQScalingImageViewOld' "$shots/3-slideshow.txt" || { echo "the picture did not open full screen"; exit 1; }
shown=$(caption_frame "$shots/3-slideshow.txt")
[ -n "$shown" ] && echo "$shown" | awk '{ exit !($1 == 0 && $3 == 1024 && $4 > 0 && $2 + $4 == 768) }' \
    || { echo "no caption at the foot: ($shown)"; exit 1; }
grep -q '"Done"' "$shots/3-slideshow.txt" || { echo "no Done button"; exit 1; }
# A tap: the caption slides below the screen and the bar hides.
bare=$(caption_frame "$shots/4-bare.txt")
[ "$bare" = "$(echo "$shown" | awk '{ print $1, 768, $3, $4 }')" ] || { echo "the caption did not leave: ($bare)"; exit 1; }
grep -q 'NavigationBar (0 -44; 1024 44) hidden' "$shots/4-bare.txt" || { echo "the bar did not hide"; exit 1; }
! cmp -s "$shots/3-slideshow.png" "$shots/4-bare.png" || { echo "the tap changed nothing"; exit 1; }
# Done: back on the story, the slideshow screen gone.
grep -q 'HVQiPadArticleView' "$shots/5-back.txt" || { echo "Done did not return to the story"; exit 1; }
! grep -q 'HVQScalingImageViewOld' "$shots/5-back.txt" || { echo "the slideshow screen is still shown"; exit 1; }
