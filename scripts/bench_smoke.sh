#!/usr/bin/env bash
# scripts/bench_smoke.sh <release-build-dir>
# Every benchmark once at its smallest size, each inside the network sandbox
# as its run script starts it, so that one that stops working fails the check
# instead of going unseen. The figures are printed but not judged: a few
# seconds of a loaded machine say nothing about speed. Up to
# CAMVANE_BENCH_SMOKE_JOBS (default 4) run at a time, longest first; each one's
# output is printed when all have ended.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:?release build dir}" && pwd)
sandbox=(python3 "$top/tests/sandbox/netsandbox.py")
limit=${CAMVANE_BENCH_SMOKE_LIMIT:-300} # seconds for one benchmark
jobs_max=${CAMVANE_BENCH_SMOKE_JOBS:-4}
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
names=()
failed=()

bench() {
  local name=$1
  shift
  local log
  log="$logs/$(printf %02d "${#names[@]}")"
  names+=("$name")
  while [ "$(jobs -rp | wc -l)" -ge "$jobs_max" ]; do
    wait -n || true
  done
  (
    start=$SECONDS
    rc=0
    echo "== bench $name: $*"
    timeout --kill-after=10 "$limit" "$@" </dev/null || rc=$?
    if [ "$rc" -ne 0 ]; then
      echo "== bench $name FAILED (exit $rc) after $((SECONDS - start)) s"
    else
      echo "== bench $name passed in $((SECONDS - start)) s"
    fi
    echo "$rc" >"$log.rc"
  ) >"$log" 2>&1 &
}

b="$top/bench"
# These send nothing; they still run in the sandbox, as everything here does.
bench decohub_decode "${sandbox[@]}" -- "$build/bin/decohub_decode_bench" 10 20
bench device_login bash "$b/device/run_login_bench.sh" "$build" 20 5
bench device_upload_memory bash "$b/device/run_upload_memory_bench.sh" "$build"
bench device_upload_speed bash "$b/device/run_upload_speed_bench.sh" "$build" 2 8
bench probemux_search bash "$b/discovery/run_search_bench.sh" "$build" 20
bench sdk_search_login bash "$b/sdk/run_sdk_bench.sh" "$build" 20 5
bench sdk_search_login_settings bash "$b/sdk/run_sdk_bench.sh" "$build" 20 5 settings
bench tool_batch_network bash "$b/tool/run_batch_network_bench.sh" "$build" 1
bench tool_gui_login bash "$b/tool/run_gui_login_bench.sh" "$build" 20 5 1
# The stall bench's closes that may run to their bound go beside the rest.
stall_long=(close-ntp close-ntp-linger close-video close-video-linger close-tip close-upload-stalled)
stall_upload=(close-upload-small-unread close-upload-near-end)
stall_tip_key=(close-rename-tip-watcher close-button-rename-tip-watcher close-readdress-key-wait
               wm-close-upgrade-done wm-close-ntp-prompt-done)
stall_apart=("${stall_long[@]}" "${stall_upload[@]}" "${stall_tip_key[@]}")
bench tool_stall bash "$b/tool/run_stall_bench.sh" "$build" 300 10 "${stall_apart[@]/#/-}"
bench tool_stall_long_closes bash "$b/tool/run_stall_bench.sh" "$build" 300 10 "${stall_long[@]}"
bench tool_stall_upload_closes bash "$b/tool/run_stall_bench.sh" "$build" 300 10 "${stall_upload[@]}"
bench tool_stall_tip_key_overlay_closes bash "$b/tool/run_stall_bench.sh" "$build" 300 10 "${stall_tip_key[@]}"
bench tool_startup bash "$b/tool/run_startup_bench.sh" "$build" 1
bench tool_table bash "$b/tool/run_table_bench.sh" "$build" 1
bench player_render env QT_QPA_PLATFORM=offscreen "${sandbox[@]}" -- "$build/bin/player_render_bench" 20
# One sandbox per SOAP benchmark (see ClientRequestBench.cpp).
soap_list=$("${sandbox[@]}" --camera-netns 1 --sim -- "$build/bin/soap_client_bench" --benchmark_list_tests) || {
  echo "== bench soap_client FAILED: its benchmarks could not be listed"
  failed+=(soap_client)
  soap_list=""
}
for one in $soap_list; do
  bench "soap_client $one" "${sandbox[@]}" --camera-netns 1 --sim -- "$build/bin/soap_client_bench" \
    "--benchmark_filter=^${one}\$"
done

wait
for i in "${!names[@]}"; do
  log="$logs/$(printf %02d "$i")"
  cat "$log"
  [ "$(cat "$log.rc" 2>/dev/null || echo missing)" = 0 ] || failed+=("${names[$i]}")
done
if [ "${#failed[@]}" -gt 0 ]; then
  echo "bench_smoke: ${#failed[@]} of ${#names[@]} benchmarks failed: ${failed[*]}" >&2
  exit 1
fi
echo "bench_smoke: all ${#names[@]} benchmarks ran"
