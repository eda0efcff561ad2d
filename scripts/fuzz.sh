#!/usr/bin/env bash
# scripts/fuzz.sh <build-dir> [seconds]
# Runs every fuzz target of a check build for a bounded time, in parallel,
# seeded from tests/fuzz/corpus/<target> when that folder exists.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dir=${1:?build dir}
secs=${2:-${FUZZ_SECONDS:-45}}
shopt -s nullglob
targets=("$dir"/fuzz/*)
[ ${#targets[@]} -gt 0 ] || { echo "fuzz: no targets"; exit 0; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
run_one() {
  local t=$1 name corpus seed
  name=$(basename "$t")
  corpus="$work/$name"; mkdir -p "$corpus"
  seed="$top/tests/fuzz/corpus/$name"
  [ -d "$seed" ] || seed=
  if "$t" -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 \
        "$corpus" $seed >"$work/$name.log" 2>&1; then
    echo "fuzz: $name ok ($(grep -c . "$work/$name.log") log lines)"
  else
    echo "fuzz: $name FAILED"; tail -n 60 "$work/$name.log"; return 1
  fi
}
export -f run_one; export top work secs
printf '%s\n' "${targets[@]}" | xargs -P "$(nproc)" -I{} bash -c 'run_one "$1"' _ {}
