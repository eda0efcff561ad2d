#!/usr/bin/env bash
# bench/tool/run_stall_bench.sh [build-dir] [hold-ms] [cameras] [group...]
# The GUI thread's longest stall while each camera call of the window runs
# against a simulated camera that holds its answer (default 5000 ms), and while
# Refresh and close cut logins (of 60 cameras by default), batches, the reboot
# watcher and an upgrade, inside the network sandbox. A hold of 300 ms runs
# every line in a short time.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${1:-$top/build}
exec python3 "$top/tests/sandbox/netsandbox.py" --camera-netns 1 --sim -- \
     "$build/bin/tool_stall_bench" "${2:-5000}" "${3:-60}" "${@:4}"
