#!/bin/sh
# Runs the app once to store the demo newspaper, then headless through the
# front, an article and back, and a rotation: a PNG of every step, checked
# for its size and for what each step shows.
. "$(dirname "$0")/script_support.sh"
fresh_home "$3" shots
run_script_after_first_run "$2"
shots="$home/shots"
for shot in 1-front 2-article 3-back 4-rotated; do
    expect_png "$shots/$shot.png"
done
# The tablet in landscape at scale 2, then in portrait.
for shot in 1-front 2-article 3-back; do
    [ "$(png_size "$shots/$shot.png")" = "0000080000000600" ] || { echo "$shot.png is not landscape"; exit 1; }
done
[ "$(png_size "$shots/4-rotated.png")" = "0000060000000800" ] || { echo "4-rotated.png is not portrait"; exit 1; }
# The front shows its sections' headers; the tap opens the article pager over it.
grep -q 'HVQiPadSectionFrontHeaderView' "$shots/1-front.txt" || { echo "no front at launch"; exit 1; }
grep -q 'HVQiPadArticleView' "$shots/2-article.txt" || { echo "the tap opened no article"; exit 1; }
! cmp -s "$shots/1-front.png" "$shots/2-article.png" || { echo "the article looks like the front"; exit 1; }
# Back: the front again, without the article.
grep -q 'HVQiPadSectionFrontHeaderView' "$shots/3-back.txt" || { echo "back did not return to the front"; exit 1; }
! grep -q 'HVQiPadArticleView' "$shots/3-back.txt" || { echo "the article is still shown"; exit 1; }
# Rotated: the front laid out for portrait, 768 points wide.
grep -q 'HVQiPadSectionFrontHeaderView' "$shots/4-rotated.txt" || { echo "no front after the rotation"; exit 1; }
grep 'HVQiPadSectionFrontHeaderView' "$shots/4-rotated.txt" | grep -q '768' || { echo "the front's headers are not 768 points wide"; exit 1; }
