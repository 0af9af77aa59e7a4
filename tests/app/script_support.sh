# Sourced by the app's shell tests (sh): the app is "$1"; every failed
# command or unset variable stops the test.
set -eu
app="$1"

# fresh_home DIR [FOLDER...]: an empty container at DIR, with the folders
# named, which the app then runs on.
fresh_home() {
    home="$1"
    shift
    rm -rf "$home"
    mkdir -p "$home"
    for folder in "$@"; do
        mkdir -p "$home/$folder"
    done
    export HVQ_HOME="$home"
}

# run_app WHAT [ARG...]: runs the app; its output is in $out. A failed run
# shows the output and stops the test with "WHAT failed".
run_app() {
    what="$1"
    shift
    out=$("$app" "$@") || { printf '%s\n' "$out"; echo "$what failed"; exit 1; }
}

# The scripted run's usual start: the demo newspaper stored by a first run,
# then the script played headless with its screenshots in $home/shots.
run_script_after_first_run() {
    run_app "the first run" --headless
    run_app "the scripted run" --headless --script "$1" --screenshots "$home/shots"
    printf '%s\n' "$out"
}

# expect_png FILE: the file is there and starts with the PNG signature.
expect_png() {
    [ -s "$1" ] || { echo "$(basename "$1") missing"; exit 1; }
    [ "$(od -An -tx1 -N8 "$1" | tr -d ' \n')" = "89504e470d0a1a0a" ] || { echo "$(basename "$1") is no PNG"; exit 1; }
}

# png_size FILE: the width and height of its IHDR, in hex.
png_size() { od -An -tx1 -j16 -N8 "$1" | tr -d ' \n'; }

# start_xvfb: a virtual X server of the test's own, on the display it picks;
# DISPLAY names it, and it is stopped when the test exits (with the app,
# once the test has set $apid).
start_xvfb() {
    xvfb=$(command -v Xvfb || true)
    [ -n "$xvfb" ] || { echo "no Xvfb: run tools/setup.sh"; exit 1; }
    fifo="$home/display"
    mkfifo "$fifo"
    "$xvfb" -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" 2>/dev/null &
    xpid=$!
    apid=
    trap 'kill $xpid $apid 2>/dev/null || true' EXIT
    read -r number <"$fifo"
    export DISPLAY=":$number"
}

# wait_for_log TEXT COUNT WHAT: polls $log until TEXT is in it COUNT times;
# only a run ($apid) that ends first or a true hang (ten minutes) fails.
wait_for_log() {
    tries=0
    until [ "$(grep -c "$1" "$log" || true)" -ge "$2" ]; do
        tries=$((tries + 1))
        [ "$tries" -le 6000 ] && kill -0 "$apid" 2>/dev/null || { cat "$log"; echo "$3"; exit 1; }
        sleep 0.1
    done
}
