#!/usr/bin/env bash
# bench/discovery/run_search_bench.sh [build-dir] [cameras]
# One search with many simulated cameras answering, inside the network sandbox.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${1:-$top/build}
exec python3 "$top/tests/sandbox/netsandbox.py" --camera-netns 1 --sim -- \
     "$build/bin/probemux_search_bench" "${2:-1000}"
