#!/bin/sh
# A second copy of the app on a container in use says so and exits without
# touching it; a copy that gets the container removes the temporary files
# that writes killed before their rename left behind, and nothing else.
. "$(dirname "$0")/script_support.sh"
fresh_home "$2" Documents/sections-hvq Library/Preferences
stale="$home/Documents/.sections-hvq.plist.tmp-Ab12Cd"
deep="$home/Documents/sections-hvq/.homepage.arc.tmp-XyZ789"
kept="$home/Documents/.notes.tmp-short"
printf 'partial' >"$stale"
printf 'partial' >"$deep"
printf 'mine' >"$kept"

# flock(1) holds the container's lock while the second copy starts.
set +e
second=$(flock "$home/.container-lock" "$app" --feed-url http://127.0.0.1:9 2>&1)
rc=$?
set -e
printf '%s\n' "$second"
[ "$rc" -eq 3 ] || { echo "the second copy exited with $rc, not 3"; exit 1; }
printf '%s\n' "$second" | grep -q 'Another copy of the app is using the container' \
    || { echo "the second copy did not say why it exits"; exit 1; }
[ -f "$stale" ] && [ -f "$deep" ] || { echo "the second copy touched the container"; exit 1; }

first=$("$app" 2>&1) || { printf '%s\n' "$first"; echo "the run that owns the container failed"; exit 1; }
printf '%s\n' "$first" | grep -q 'removed 2 temporary files left by interrupted writes' \
    || { printf '%s\n' "$first"; echo "the leftovers were not reported"; exit 1; }
[ ! -e "$stale" ] && [ ! -e "$deep" ] || { echo "a leftover temporary file stayed"; exit 1; }
[ -f "$kept" ] || { echo "a file of another pattern was removed"; exit 1; }
