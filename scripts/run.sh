#!/usr/bin/env bash
# The main job: install what is needed, build, and search and log in to
# simulated cameras through the camera SDK inside a private network sandbox.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${CAMVANE_BUILD_DIR:-$top/build}
bash "$top/scripts/setup.sh"
bash "$top/scripts/build.sh" "$build" release
# The password goes in the environment: on the command line every user of the
# machine would see it in the process list.
export CAMVANE_PASSWORD=${CAMVANE_PASSWORD:-admin}
exec python3 "$top/tests/sandbox/netsandbox.py" --camera-netns 1 --sim \
     --sim-script "$top/tests/camsim/demo_cameras.json" -- \
     "$build/bin/camvane_sdk_search" 192.0.2.1 admin
