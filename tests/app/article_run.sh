#!/bin/sh
# Stores the demo newspaper, then plays the article run headless: the front,
# a tapped article, the interstitial after it, swipes on and back (the ad
# leaves the list once passed), a word held and found, a link followed, and
# a pinch back to the front, with a PNG and the tree of views at each step.
. "$(dirname "$0")/script_support.sh"
fresh_home "$3" shots
run_script_after_first_run "$2"
shots="$home/shots"
for shot in 01-front 02-article 03-interstitial 04-past-the-ad 05-back-on-the-ad 06-forward 07-back-without-the-ad \
    08-word-selected 09-found 10-link-followed 11-pinched-to-the-front; do
    expect_png "$shots/$shot.png"
done
has() { grep -q "$2" "$shots/$1" || { echo "$1: no \"$2\""; exit 1; }; }
hasnt() { ! grep -q "$2" "$shots/$1" || { echo "$1: \"$2\" still there"; exit 1; }; }
headline='The African Union Signals Shift on the Reform Package'
interstitial='HVQDFPInterstitialAdView (0 0; 1024 768)'
has 02-article.txt HVQiPadArticleView
has 02-article.txt "$headline"
has 03-interstitial.txt "$interstitial"
has 04-past-the-ad.txt "After Weeks of Protest, Bogotá Braces for a Decision"
# (The trees hold the pages either side of the one shown.) One page back
# the ad is still there; two pages past it, it has left the list.
has 05-back-on-the-ad.txt "$interstitial"
hasnt 06-forward.txt "$interstitial"
has 07-back-without-the-ad.txt "$headline"
hasnt 07-back-without-the-ad.txt "$interstitial"
# The held word is selected (the page shows through) and the edit menu
# offers Find All; the find bar then holds the word and the page is marked.
has 08-word-selected.txt "After Weeks of Protest, Bogotá Braces for a Decision"
has 08-word-selected.txt 'MenuBarView'
has 08-word-selected.txt '"Find All"'
has 09-found.txt 'HVQTextSearchView'
has 09-found.txt '"Crowds"'
! cmp -s "$shots/08-word-selected.png" "$shots/09-found.png" || { echo "Find All changed nothing"; exit 1; }
# The link opened the story it names in the reader (a story of the paper's
# own site is no web page), and the find bar is gone.
has 10-link-followed.txt '"Talks Stall in Reykjavík Over the Trade Agreement"'
hasnt 10-link-followed.txt 'HVQWebViewController'
hasnt 10-link-followed.txt 'HVQTextSearchView'
# The pinch closed the pager: the front alone again.
hasnt 11-front.txt HVQiPadArticleView
has 11-front.txt 'How Tulsa Rebuilt After the Flood'
! cmp -s "$shots/10-link-followed.png" "$shots/11-pinched-to-the-front.png" || { echo "the pinch left the article on screen"; exit 1; }
