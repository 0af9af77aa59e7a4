#!/usr/bin/env bash
# The whole check, as CI runs it: the sources follow .clang-format, every
# library declares what it includes, the `default` preset of the README's run
# command builds in full (app, tools, tests and benchmarks) with the system's
# GCC and its app runs headless to its end on a fresh container, the full
# suite passes under AddressSanitizer with UndefinedBehaviorSanitizer and then
# under ThreadSanitizer, and the fuzz targets build and pass their seed
# corpora. Each stage prints how long it took.
# HVQ_JOBS sets the parallel jobs (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${HVQ_JOBS:-$(nproc)}"
check_start=$SECONDS
stage_start=$SECONDS
stage() {
  echo "test: $1"
  stage_start=$SECONDS
}
stage_done() { echo "test: $1 took $((SECONDS - stage_start)) s"; }

tools/check-format.sh
tools/check-dependencies.py

# The README's run command, as a user on a fresh machine runs it: warnings
# are errors here too, at -O2, and every program links.
stage "the default preset in full"
cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs"
stage_done "building the default preset"

# Its app headless on a container of its own, to the end of the update: it
# must end with status 0 and leave no process behind. Every process it starts
# inherits the marker in its environment, wherever it is reparented.
stage "the app headless on a fresh container"
run_home=$(mktemp -d)
marker="HVQ_TEST_RUN=$$-$RANDOM$RANDOM"
run_log="$run_home.log"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY HVQ_HOME="$run_home/home" "$marker" \
  timeout 600 build/default/hovaquin --headless >"$run_log" 2>&1 || status=$?
cat "$run_log"
left=()
for environ in /proc/[0-9]*/environ; do
  # Without -q grep reads to the end: no broken pipe for pipefail to report.
  if { tr '\0' '\n' <"$environ"; } 2>/dev/null | grep -xF "$marker" >/dev/null; then
    pid=${environ#/proc/}
    left+=("${pid%/environ}")
  fi
done
# The app group's folder is beside the container, so inside run_home too.
rm -rf "$run_home" "$run_log"
if [ "$status" -ne 0 ]; then
  echo "test: build/default/hovaquin --headless exited with status $status"
  exit 1
fi
if [ "${#left[@]}" -gt 0 ]; then
  echo "test: the headless run left processes behind: ${left[*]}"
  ps -o pid,args -p "$(IFS=,; echo "${left[*]}")" || true
  kill "${left[@]}" 2>/dev/null || true
  exit 1
fi
stage_done "the headless run"

for preset in asan tsan; do
  stage "the suite under the $preset preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  stage_done "building the $preset preset"
  stage_start=$SECONDS
  ctest --preset "$preset" -j "$jobs" --output-on-failure
  stage_done "the suite under $preset"
done
# The libFuzzer targets build with clang under their own warnings; each
# runs once over its seed corpus (no mutation), leak detection on, so a
# target that stops building or a seed that crashes or leaks fails here.
stage "the fuzz targets on their seed corpora"
cmake --preset fuzz >/dev/null
fuzz_targets=()
for source in tests/fuzz/Fuzz*.cpp; do
  fuzz_targets+=("$(basename "$source" .cpp)")
done
cmake --build --preset fuzz -j "$jobs" --target "${fuzz_targets[@]}"
for target in "${fuzz_targets[@]}"; do
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "build/fuzz/tests/$target" -runs=0 -detect_leaks=1 "tests/fuzz/corpus/$target" >"build/fuzz/$target.log" 2>&1 \
    || { cat "build/fuzz/$target.log"; echo "test: $target failed on its seed corpus"; exit 1; }
done
stage_done "building and running the fuzz targets"
echo "test: format, dependencies, the default build and its headless run, asan, tsan and the fuzz seeds" \
  "all passed in $((SECONDS - check_start)) s."
