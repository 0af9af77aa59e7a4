#!/bin/sh
# Links, pushes and Handoff reach the app from a script and from the command
# line, headless, and every step is carried out.
set -eu
app="$1"
script="$2"
home="$3"
rm -rf "$home"
mkdir -p "$home/shots"
export HVQ_HOME="$home"
out=$("$app" --headless --script "$script" --screenshots "$home/shots") || { printf '%s\n' "$out"; echo "the scripted run failed"; exit 1; }
printf '%s\n' "$out"
for step in "step 2: open-url" "step 3: open-url" "step 4: push" "step 5: handoff" "step 7: push-tapped" "step 9: handoff"; do
    printf '%s\n' "$out" | grep -q "$step" || { echo "\"$step\" did not run"; exit 1; }
done
[ -s "$home/shots/links.png" ] || { echo "links.png missing"; exit 1; }
out=$("$app" --headless --turns 200 --open-url 'hovaquin://www.hovaquin.example/politics' \
    --open-url 'hovaquin://hovaquin.example.evil.test/politics' \
    --push '{"aps":{"alert":"Politics now","section":"politics"}}' --push 'not json') \
    || { printf '%s\n' "$out"; echo "the run with links failed"; exit 1; }
printf '%s\n' "$out"
printf '%s\n' "$out" | grep -q 'open-url hovaquin://www.hovaquin.example/politics: handled' || { echo "the link was not handled"; exit 1; }
printf '%s\n' "$out" | grep -q 'open-url hovaquin://hovaquin.example.evil.test/politics: refused' || { echo "the look-alike was not refused"; exit 1; }
printf '%s\n' "$out" | grep -q 'push: delivered' || { echo "the push was not delivered"; exit 1; }
printf '%s\n' "$out" | grep -q 'push: The push payload is not JSON.' || { echo "bad JSON was not refused"; exit 1; }
