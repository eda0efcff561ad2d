#!/usr/bin/env bash
# bench/sdk/run_sdk_bench.sh [build-dir] [cameras] [delay-ms] [settings]
# Search and login of many simulated cameras through the SDK, in the sandbox;
# with "settings", each login is followed by the settings read the program does.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${1:-$top/build}
exec python3 "$top/tests/sandbox/netsandbox.py" --camera-netns 1 --sim -- \
     "$build/bin/sdk_search_login_bench" "${2:-1000}" "${3:-20}" ${4:+"$4"}
