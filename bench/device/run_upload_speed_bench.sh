#!/usr/bin/env bash
# bench/device/run_upload_speed_bench.sh [build-dir] [rounds] [sizes MiB...]
# The firmware uploader's MB/s and CPU per MB against a bare libcurl POST of
# the same file (default 9 rounds of 64 and 256 MiB), to a receiver on
# loopback inside the network sandbox. lo gets an Ethernet-sized MTU there,
# as the camera network has; socket buffers stay at the system's defaults.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${1:-$top/build}
rounds=${2:-9}
sizes=("${@:3}")
[ "${#sizes[@]}" -gt 0 ] || sizes=(64 256)
exec python3 "$top/tests/sandbox/netsandbox.py" --camera-netns 0 -- \
     sh -c 'ip link set lo mtu 1500 && exec "$@"' sh "$build/bin/device_upload_speed_bench" "$rounds" "${sizes[@]}"
