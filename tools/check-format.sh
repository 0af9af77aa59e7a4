#!/usr/bin/env bash
# Fails, listing them, when sources of the project differ from what
# clang-format makes of them with the repository's .clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang-format >/dev/null 2>&1; then
  echo "check-format: clang-format is not installed (tools/setup.sh installs it)" >&2
  exit 2
fi

# The project's own C++ sources: tracked files, or every file when this is no git checkout.
list_sources() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -- 'src/*.cpp' 'src/*.h' 'platform/*.cpp' 'platform/*.h' 'tools/*.cpp' 'tools/*.h' \
      'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h'
  else
    find src platform tools tests bench -name '*.cpp' -o -name '*.h'
  fi | grep -v -e '^tests/fixtures/' -e '^tests/fuzz/corpus/'
}

differing=$(list_sources | xargs -r -P "$(nproc)" -I{} sh -c 'clang-format --style=file "$1" | cmp -s - "$1" || echo "$1"' _ {} | sort)
if [ -n "$differing" ]; then
  count=$(printf '%s\n' "$differing" | wc -l)
  echo "check-format: $count files differ from .clang-format (clang-format -i FILE fixes each):"
  printf '  %s\n' $differing
  exit 1
fi
echo "check-format: every source follows .clang-format."
