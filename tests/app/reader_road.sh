#!/bin/sh
# Plays the reader's road (tests/app/reader_road.script) headless against the
# built-in demo backend, then reads what the demo's measurement collectors
# stored: each step's events arrive with the parameters their screens give.
# $2: the script; $3: the demo server tool; $4: the container to use.
. "$(dirname "$0")/script_support.sh"
server="$3"
# The script's taps are placed where the brand faces lay the screens out (the
# channels' rows grow with the stand-in faces, so the Sports tap would miss).
faces="$(dirname "$0")/../../resources/fonts/generated/Licences.txt"
[ -f "$faces" ] || { echo "the brand faces are not built: run tools/setup.sh"; exit 1; }
fresh_home "$4" shots
run_script_after_first_run "$2"
shots="$home/shots"
for shot in 01-video 02-article 03-share-sheet 04-search 05-search-result 06-channels; do
    expect_png "$shots/$shot.png"
done
events=$("$server" events --data "$home/DemoServices/accounts" --provider appAnalytics)
# has_event NAME PATTERN...: an analytics-service event of that name whose line holds every pattern.
has_event() {
    name="$1"
    shift
    lines=$(printf '%s\n' "$events" | grep -F " tagEvent $name [") || { echo "no \"$name\" event"; exit 1; }
    for pattern in "$@"; do
        printf '%s\n' "$lines" | grep -qF -- "$pattern" || { echo "\"$name\" without $pattern"; printf '%s\n' "$lines"; exit 1; }
    done
}
has_event "Article" "Referring Source=Section Front" "Section=Top Stories" "url=http://127.0.0.1:"
printf '%s\n' "$events" | grep -qF " tagScreen Article View [" || { echo "no \"Article View\" screen"; exit 1; }
has_event "Shared Article" "Method=Copied Link" "Status=Succeeded" "Section=Top Stories"
has_event "Search term" "Search term=tulsa"
has_event "Search result tapped" "Search term=Tulsa" "Search type=Local Search"
has_event "ad-start" "videoType=ad" "videoPosition=sectionfront_" "videoSection=homepage" "adEvent=true"
has_event "user-play" "videoType=content" "videoPosition=sectionfront_" "videoSection=homepage" "adEvent=false"
has_event "Push Channel Enabled: sports-bna" "Fresh Session="
# The in-house event tracker has the same road.
tracked=$("$server" events --data "$home/DemoServices/accounts" --provider eventTracker)
for name in "Shared Article" "Search result tapped" "user-play"; do
    printf '%s\n' "$tracked" | grep -qF " $name [" || { echo "the event tracker has no \"$name\""; exit 1; }
done
echo "the road's events reached the collectors"
