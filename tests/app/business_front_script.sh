#!/bin/sh
# Runs the app once to store the demo newspaper, then scrolls to the business
# section: the markets banner holds the demo markets, each with its chart.
. "$(dirname "$0")/script_support.sh"
fresh_home "$3" shots
run_script_after_first_run "$2"
expect_png "$home/shots/business-front.png"
tree="$home/shots/business.txt"
grep -q 'HVQMarketsReusableBannerView' "$tree" || { echo "no markets banner"; exit 1; }
grep -q '"Dow"' "$tree" || { echo "the banner holds no markets"; exit 1; }
# Every index shown has its chart, fetched from the demo service.
cells=$(grep -c 'HVQMarketIndexCollectionViewCell' "$tree")
charts=$(grep -c 'ImageView (122 0; 150 63) image=' "$tree")
[ "$cells" -gt 0 ] && [ "$cells" = "$charts" ] || { echo "$cells markets, $charts charts"; exit 1; }
