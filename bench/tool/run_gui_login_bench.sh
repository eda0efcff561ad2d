#!/usr/bin/env bash
# bench/tool/run_gui_login_bench.sh [build-dir] [cameras] [delay-ms] [rounds]
# The program's search and login of simulated cameras against the SDK's own
# (bench/sdk), interleaved, inside the network sandbox.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${1:-$top/build}
exec python3 "$top/tests/sandbox/netsandbox.py" --camera-netns 1 --sim -- \
     "$build/bin/tool_gui_login_bench" "${2:-200}" "${3:-20}" "${4:-5}"
