#!/usr/bin/env bash
# The whole check: install what is needed, check the format, build with gcc,
# build with the sanitizers, run every test (network tests inside private
# namespaces), then every fuzz target.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${CAMVANE_BUILD_DIR:-$top/build-check}
bash "$top/scripts/setup.sh"
bash "$top/scripts/format.sh" --check
# Users build with gcc: the release build must compile warning-free too
# (warnings are errors on our code), though CI runs its tests only under clang.
bash "$top/scripts/build.sh" "${CAMVANE_GCC_BUILD_DIR:-$top/build-gcc}" release
bash "$top/scripts/build.sh" "$build" check
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir "$build" -j "$(( $(nproc) * 2 ))" --output-on-failure --timeout 300
bash "$top/scripts/fuzz.sh" "$build"
