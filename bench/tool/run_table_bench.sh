#!/usr/bin/env bash
# bench/tool/run_table_bench.sh [build-dir] [runs]
# The login run and the device table over 1000 fake cameras. The fake SDK
# sends nothing, but the run still goes inside a private network sandbox.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${1:-$top/build}
export QT_QPA_PLATFORM=offscreen
exec python3 "$top/tests/sandbox/netsandbox.py" -- "$build/bin/tool_table_bench" "${2:-5}"
