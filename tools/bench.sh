#!/usr/bin/env bash
# Builds the bench preset, runs every benchmark program of bench/ and prints
# the reader's waits of bench/README.md with the figures of this run, each
# peer's figure measured in the same run, and the machine's load.
# HVQ_JOBS sets the build's parallel jobs (default 4: the machine is shared);
# HVQ_BENCH_FILTER runs only the programs whose name matches it (a regex).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${HVQ_JOBS:-4}"
cmake --preset bench >/dev/null
# The build talks on stderr: stdout is the table.
cmake --build --preset bench -j "$jobs" >&2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
for program in build/bench/bench/Bench*; do
  [ -x "$program" ] || continue
  name=$(basename "$program")
  if [ -n "${HVQ_BENCH_FILTER:-}" ] && ! [[ "$name" =~ $HVQ_BENCH_FILTER ]]; then
    continue
  fi
  echo "bench: $name" >&2
  "$program" --benchmark_format=console --benchmark_out="$out/$name.json" --benchmark_out_format=json >&2 \
    || echo "bench: $name failed" >&2
done
load_after=$(cut -d' ' -f1-3 /proc/loadavg)
python3 tools/bench_table.py bench/README.md "$out" "$load_before" "$load_after" "$(nproc)"
