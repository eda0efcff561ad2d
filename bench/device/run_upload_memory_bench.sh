#!/usr/bin/env bash
# bench/device/run_upload_memory_bench.sh [build-dir]
# Peak memory growth of a firmware upgrade with a 1 MiB and a 2 GiB sparse
# file, side by side: the camera is simulated, the upload goes to a sink in the
# bench, all inside the network sandbox.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${1:-$top/build}
exec python3 "$top/tests/sandbox/netsandbox.py" --camera-netns 1 --sim -- "$build/bin/device_upload_memory_bench"
