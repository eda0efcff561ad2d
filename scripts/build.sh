#!/usr/bin/env bash
# scripts/build.sh <build-dir> [release|check] [target...]
#   release: gcc, optimised, no fuzzers.
#   check:   clang with AddressSanitizer, UndefinedBehaviorSanitizer and the fuzz targets.
# Without targets the whole tree is built; with them, only those targets and
# what they link.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dir=${1:?build dir}
mode=${2:-release}
shift $(( $# < 2 ? $# : 2 ))
targets=()
[ $# -eq 0 ] || targets=(--target "$@")
case "$mode" in
  release) flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  check)   flags=(-DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
                  -DCAMVANE_SANITIZE=ON -DCAMVANE_FUZZ=ON) ;;
  *) echo "build: unknown mode $mode" >&2; exit 2 ;;
esac
cmake -S "$top" -B "$dir" -G Ninja "${flags[@]}"
cmake --build "$dir" -j "$(nproc)" "${targets[@]}"
