#!/usr/bin/env bash
# bench/tool/run_batch_network_bench.sh [build-dir] [rounds]
# The batch network tab over 200 fake cameras and the address-pool check. The
# fake SDK sends nothing, but the run still goes inside a private network sandbox.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${1:-$top/build}
export QT_QPA_PLATFORM=offscreen
exec python3 "$top/tests/sandbox/netsandbox.py" -- "$build/bin/tool_batch_network_bench" "${2:-7}"
