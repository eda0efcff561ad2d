#!/usr/bin/env bash
# bench/device/run_login_bench.sh [build-dir] [cameras] [delay_ms]
# Sequential logins to simulated cameras with a simulated network delay,
# inside the network sandbox.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${1:-$top/build}
exec python3 "$top/tests/sandbox/netsandbox.py" --camera-netns 1 --sim -- \
     "$build/bin/device_login_bench" "${2:-200}" "${3:-20}"
