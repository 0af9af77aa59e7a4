#!/bin/sh
# A damaged lock file does not pass for another copy of the app: it is moved
# aside and the run goes on. A container the app cannot write stops the run
# with its own exit code and says so, rather than 3 ("another copy").
. "$(dirname "$0")/script_support.sh"
base="$2"
rm -rf "$base"
mkdir -p "$base"
# A short run that takes the container and stops; no content service.
short_run() { "$app" --headless --feed-url http://127.0.0.1:9 --turns 1 2>&1; }

for damage in folder link fifo; do
    fresh_home "$base/$damage"
    lock="$home/.container-lock"
    case "$damage" in
    folder) mkdir "$lock" && printf 'x' >"$lock/inside" ;;
    link) printf 'elsewhere' >"$base/target" && ln -s "$base/target" "$lock" ;;
    fifo) mkfifo "$lock" ;;
    esac
    set +e
    said=$(short_run)
    rc=$?
    set -e
    [ "$rc" -eq 0 ] || { printf '%s\n' "$said"; echo "a lock file that is a $damage: exit $rc"; exit 1; }
    [ -f "$lock" ] && [ ! -L "$lock" ] || { echo "no new lock file after the $damage"; exit 1; }
    ls -a "$home" | grep -q '^\.container-lock\.damaged-' || { echo "the $damage was not kept aside"; exit 1; }
done
[ "$(cat "$base/target")" = "elsewhere" ] || { echo "the link's target was written"; exit 1; }

# A home below a plain file can never be made.
printf 'x' >"$base/plain"
export HVQ_HOME="$base/plain/home"
set +e
said=$(short_run)
rc=$?
set -e
printf '%s\n' "$said"
[ "$rc" -eq 4 ] || { echo "a container that cannot be written: exit $rc, not 4"; exit 1; }
printf '%s\n' "$said" | grep -q 'cannot be written' || { echo "the run did not say why it stops"; exit 1; }

# A read-only folder holding an earlier run's container, where the user may
# make one immutable (root on most file systems).
fresh_home "$base/readonly"
short_run >/dev/null
if chattr +i "$home" 2>/dev/null; then
    set +e
    said=$(short_run)
    rc=$?
    set -e
    chattr -i "$home"
    printf '%s\n' "$said"
    [ "$rc" -eq 4 ] || { echo "an immutable container: exit $rc, not 4"; exit 1; }
else
    echo "no immutable folders here; the read-only case is left out"
fi
rm -rf "$base"
