#!/bin/sh
# Runs the app once to store the demo newspaper, then headless through the
# front, an article and back, and a rotation: a PNG of every step, checked
# for its size and for what each step shows.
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
shots="$home/shots"
size() { od -An -tx1 -j16 -N8 "$1" | tr -d ' \n'; }
for shot in 1-front 2-article 3-back 4-rotated; do
    f="$shots/$shot.png"
    [ -s "$f" ] || { echo "$shot.png missing"; exit 1; }
    [ "$(od -An -tx1 -N8 "$f" | tr -d ' \n')" = "89504e470d0a1a0a" ] || { echo "$shot.png is no PNG"; exit 1; }
done
# The tablet in landscape at scale 2, then in portrait.
for shot in 1-front 2-article 3-back; do
    [ "$(size "$shots/$shot.png")" = "0000080000000600" ] || { echo "$shot.png is not landscape"; exit 1; }
done
[ "$(size "$shots/4-rotated.png")" = "0000060000000800" ] || { echo "4-rotated.png is not portrait"; exit 1; }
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
