#!/usr/bin/env bash
# The main job: install what is needed, build, and run Camvane inside a private
# network sandbox against the camera simulator's demo cameras
# (tests/camsim/demo_cameras.json).
#
#   bash scripts/run.sh          the program's window
#   bash scripts/run.sh --sdk    the SDK's own search and login, without a window
#
# The demo cameras stream a test picture from the RTSP test server, which the
# demo driver starts inside the sandbox. Each run starts with a fresh account
# folder: the window opens with no saved user name or password.
#
# With DISPLAY naming a local X server (":0"), the window opens there: the
# sandbox has a network namespace of its own, where the server's abstract
# socket cannot be reached, but its file socket /tmp/.X11-unix/X<n> can, and
# X11's client library falls back to it. Without such a display the run goes
# under an Xvfb started inside the sandbox: the window searches, logs in, the
# rows of its device table are printed, screenshots of the table and of a
# camera's live video are saved, and the run ends.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${CAMVANE_BUILD_DIR:-$top/build}
mode=window
case "${1:-}" in
  "") ;;
  --sdk) mode=sdk ;;
  *) echo "usage: $0 [--sdk]" >&2; exit 2 ;;
esac
bash "$top/scripts/setup.sh"
# Only what this run starts, and the libraries those programs load; the test
# command builds the rest.
if [ "$mode" = sdk ]; then
  bash "$top/scripts/build.sh" "$build" release camvane_sdk_search
else
  bash "$top/scripts/build.sh" "$build" release Camvane camvane_e2e_demo
fi
# The password the demo driver logs in with goes in the environment: on the
# command line every user of the machine would see it in the process list.
export CAMVANE_PASSWORD=${CAMVANE_PASSWORD:-admin}
sandbox=(python3 "$top/tests/sandbox/netsandbox.py" --camera-netns 1 --sim
         --sim-script "$top/tests/camsim/demo_cameras.json" --)

if [ "$mode" = sdk ]; then
  exec "${sandbox[@]}" "$build/bin/camvane_sdk_search" 192.0.2.1 admin
fi

# The program keeps its account and language in ./arv/ of its working folder
# (a folder it never makes itself). An account an earlier run saved there
# would log the window in by itself: every run starts with an empty one, and
# with no file a run that was interrupted left behind.
work="$build/run"
rm -rf "$work"
mkdir -p "$work/arv"
cd "$work"

# ":N", ":N.S" or "unix:N" name a local server's socket; any other form (a
# host name, as ssh's forwarding gives) would need the network.
display_socket() {
  local d=${DISPLAY:-}
  d=${d#unix}
  [[ "$d" =~ ^:([0-9]+)(\.[0-9]+)?$ ]] || return 1
  local socket="/tmp/.X11-unix/X${BASH_REMATCH[1]}"
  [ -S "$socket" ] || return 1
  echo "$socket"
}

if socket=$(display_socket); then
  echo "run: the window opens on $DISPLAY (through $socket); its first search logs in to no camera: type" \
       "user admin and password admin (the demo cameras' account) and press Connect"
  exec "${sandbox[@]}" "$build/bin/camvane_e2e_demo" --window "$build/bin/Camvane"
fi
if [ -n "${DISPLAY:-}" ]; then
  echo "run: DISPLAY=$DISPLAY cannot be reached from the sandbox (no local socket); running under Xvfb" >&2
fi
unset DISPLAY
exec "${sandbox[@]}" "$build/bin/camvane_e2e_demo" admin
