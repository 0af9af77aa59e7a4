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
