#!/bin/sh
# A scripted log-in against the in-process demo account server over TLS,
# then a relaunch on the same container that finds the reader still logged in.
. "$(dirname "$0")/script_support.sh"
fresh_home "$3" shots
printf 'reader+demo@example.com demo-pass&1\n' > "$home/accounts.txt"
export HVQ_DEMO_ACCOUNTS_FILE="$home/accounts.txt"
run_script_after_first_run "$2" >/dev/null
printf '%s\n' "$out" | grep -q 'account: logged in as reader+demo@example.com' || { printf '%s\n' "$out"; echo "the script did not log in"; exit 1; }
expect_png "$home/shots/logged-in.png"
run_app "the relaunch" --headless --exit-after 2
printf '%s\n' "$out" | grep -q 'account: reader+demo@example.com is logged in' || { printf '%s\n' "$out"; echo "the relaunch lost the session"; exit 1; }
# The password never lands in the container in the clear.
! grep -r -q 'demo-pass&1' "$home/Library" "$home/DemoServices" || { echo "the password is stored in the clear"; exit 1; }
