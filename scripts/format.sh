#!/usr/bin/env bash
# scripts/format.sh [--check]
# Formats every C and C++ file of ours (tracked or new, not ignored) with the tree's .clang-format;
# with --check it changes nothing and fails, naming the files, when one differs.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$top"
list() { git ls-files -z -co --exclude-standard '*.c' '*.cc' '*.cpp' '*.h' '*.hpp'; }
if [ "${1:-}" = "--check" ]; then
  if ! out=$(list | xargs -0 -P "$(nproc)" -n 16 clang-format --dry-run -Werror 2>&1); then
    echo "format: files differ from .clang-format (run bash scripts/format.sh):"
    printf '%s\n' "$out" | grep -o '^[^:]*\.[ch][cp]*:' | sort -u | sed 's/:$//; s/^/  /'
    exit 1
  fi
  echo "format: every C and C++ file follows .clang-format"
else
  list | xargs -0 -P "$(nproc)" -n 16 clang-format -i
fi
