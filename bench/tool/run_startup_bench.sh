#!/usr/bin/env bash
# bench/tool/run_startup_bench.sh [build-dir] [runs]
# Camvane from process start to its window shown and its first search sent,
# beside a bare Qt window, on an Xvfb inside the network sandbox.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${1:-$top/build}
unset DISPLAY
exec python3 "$top/tests/sandbox/netsandbox.py" --camera-netns 1 --sim -- \
     "$build/bin/tool_startup_bench" "${2:-15}"
