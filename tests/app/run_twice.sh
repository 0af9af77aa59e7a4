#!/bin/sh
# Runs the app twice on one container: the first run stores every section
# (status 6), the second finds nothing changed (status 5).
. "$(dirname "$0")/script_support.sh"
fresh_home "$2"
run_app "first run"
printf '%s\n' "$out"
printf '%s\n' "$out" | grep -q 'update ended with status 6 ' || { echo "first run did not end with status 6"; exit 1; }
run_app "second run"
printf '%s\n' "$out"
printf '%s\n' "$out" | grep -q 'update ended with status 5 ' || { echo "second run did not end with status 5"; exit 1; }
printf '%s\n' "$out" | grep -q '^ *[0-9.]*  [1-9][0-9]* sections loaded from the container' \
    || { echo "second run loaded no sections"; exit 1; }
