#!/bin/sh
# Links, pushes and Handoff reach the app from a script and from the command
# line, headless, and every step is carried out.
. "$(dirname "$0")/script_support.sh"
fresh_home "$3" shots
run_app "the scripted run" --headless --script "$2" --screenshots "$home/shots"
printf '%s\n' "$out"
for step in "step 2: open-url" "step 3: open-url" "step 4: push" "step 5: handoff" "step 7: push-tapped" "step 9: handoff"; do
    printf '%s\n' "$out" | grep -q "$step" || { echo "\"$step\" did not run"; exit 1; }
done
[ -s "$home/shots/links.png" ] || { echo "links.png missing"; exit 1; }
run_app "the run with links" --headless --turns 200 --open-url 'hovaquin://www.hovaquin.example/politics' \
    --open-url 'hovaquin://hovaquin.example.evil.test/politics' \
    --push '{"aps":{"alert":"Politics now","section":"politics"}}' --push 'not json'
printf '%s\n' "$out"
printf '%s\n' "$out" | grep -q 'open-url hovaquin://www.hovaquin.example/politics: handled' || { echo "the link was not handled"; exit 1; }
printf '%s\n' "$out" | grep -q 'open-url hovaquin://hovaquin.example.evil.test/politics: refused' || { echo "the look-alike was not refused"; exit 1; }
printf '%s\n' "$out" | grep -q 'push: delivered' || { echo "the push was not delivered"; exit 1; }
printf '%s\n' "$out" | grep -q 'push: The push payload is not JSON.' || { echo "bad JSON was not refused"; exit 1; }
