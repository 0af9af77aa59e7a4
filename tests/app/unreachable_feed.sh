#!/bin/sh
# Nothing stored and the content service unreachable: the run ends when the
# update's failure is known, with the network's status, not at its time-out.
. "$(dirname "$0")/script_support.sh"
fresh_home "$2"
out=$("$app" --headless --feed-url http://127.0.0.1:9 --timeout 120) && { printf '%s\n' "$out"; echo "an unreachable service passed"; exit 1; }
printf '%s\n' "$out"
printf '%s\n' "$out" | grep -q 'did not end' && { echo "the run waited for its time-out"; exit 1; }
printf '%s\n' "$out" | grep -q '^update ended with status 2 ' || { echo "no network status"; exit 1; }
