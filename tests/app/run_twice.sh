#!/bin/sh
# Runs the app twice on one container: the first run stores every section
# (status 6), the second finds nothing changed (status 5).
set -eu
app="$1"
home="$2"
rm -rf "$home"
mkdir -p "$home"
export HVQ_HOME="$home"
first=$("$app") || { printf '%s\n' "$first"; echo "first run failed"; exit 1; }
printf '%s\n' "$first"
printf '%s\n' "$first" | grep -q 'update ended with status 6 ' || { echo "first run did not end with status 6"; exit 1; }
second=$("$app") || { printf '%s\n' "$second"; echo "second run failed"; exit 1; }
printf '%s\n' "$second"
printf '%s\n' "$second" | grep -q 'update ended with status 5 ' || { echo "second run did not end with status 5"; exit 1; }
printf '%s\n' "$second" | grep -q '^ *[0-9.]*  [1-9][0-9]* sections loaded from the container' \
    || { echo "second run loaded no sections"; exit 1; }
