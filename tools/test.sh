#!/usr/bin/env bash
# The whole check, as CI runs it: the sources follow .clang-format, every
# library declares what it includes, and the full suite passes under
# AddressSanitizer with UndefinedBehaviorSanitizer and then under
# ThreadSanitizer, and the fuzz targets build and pass their seed corpora.
# HVQ_JOBS sets the parallel jobs (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${HVQ_JOBS:-$(nproc)}"

tools/check-format.sh
tools/check-dependencies.py
for preset in asan tsan; do
  echo "test: the suite under the $preset preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs" --output-on-failure
done
# The libFuzzer targets build with clang under their own warnings; each
# runs once over its seed corpus (no mutation), leak detection on, so a
# target that stops building or a seed that crashes or leaks fails here.
echo "test: the fuzz targets on their seed corpora"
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
echo "test: format, dependencies, asan, tsan and the fuzz seeds all passed."
