#!/usr/bin/env bash
# The whole check, as CI runs it: the sources follow .clang-format, every
# library declares what it includes, and the full suite passes under
# AddressSanitizer with UndefinedBehaviorSanitizer and then under
# ThreadSanitizer. HVQ_JOBS sets the parallel jobs (default: all cores).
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
echo "test: format, dependencies, asan and tsan all passed."
