#!/usr/bin/env bash
# The whole check: install what is needed, check the format, build with gcc,
# build with the sanitizers, run every test (network tests inside private
# namespaces), then the threaded tests again under ThreadSanitizer, then every
# fuzz target, then every benchmark once at its smallest size.
#
# Every case counts: a case that did not run fails the run. The only skips are
# those a case states itself, with its reason; the end names each of them
# (scripts/ctest_report.py), and a skip without a reason fails the run.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${CAMVANE_BUILD_DIR:-$top/build-check}
tsan_build=${CAMVANE_TSAN_BUILD_DIR:-$top/build-tsan}
gcc_build=${CAMVANE_GCC_BUILD_DIR:-$top/build-gcc}
bash "$top/scripts/setup.sh"
bash "$top/scripts/format.sh" --check
python3 "$top/scripts/check_layers.py"
# Users build with gcc: the release build must compile warning-free too
# (warnings are errors on our code), though CI runs its tests only under clang.
bash "$top/scripts/build.sh" "$gcc_build" release
bash "$top/scripts/build.sh" "$build" check
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
report=$top/scripts/ctest_report.py
ctest --test-dir "$build" -j "$(( $(nproc) * 2 ))" --output-on-failure --timeout 300 \
  --output-junit "$build/ctest-cases.xml"
python3 "$report" skips "$build/ctest-cases.xml"
# The verdict on a case that did not run is checked on a probe made to miss
# its run in each way (the plain run above is the probe's passing one).
python3 "$report" probes "$build"

# ThreadSanitizer: a tree of its own that builds only the test binaries marked
# TSAN (target tsan_tests; no fuzzers, no benchmarks) and runs their cases
# (label tsan). Any race report fails the case.
cmake -S "$top" -B "$tsan_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCAMVANE_TSAN=ON -DCAMVANE_FUZZ=OFF -DCAMVANE_BENCH=OFF
cmake --build "$tsan_build" -j "$(nproc)" --target tsan_tests
# clang 14's ThreadSanitizer cannot map its shadow memory when the kernel
# randomises more than 28 bits of the address space: run without randomisation.
no_aslr=()
if [ "$(cat /proc/sys/vm/mmap_rnd_bits 2>/dev/null || echo 0)" -gt 28 ]; then
  no_aslr=(setarch "$(uname -m)" -R)
fi
TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1} \
  "${no_aslr[@]}" ctest --test-dir "$tsan_build" -L tsan -j "$(( $(nproc) * 2 ))" --output-on-failure --timeout 300 \
  --output-junit "$tsan_build/ctest-cases.xml"
python3 "$report" skips "$tsan_build/ctest-cases.xml"

bash "$top/scripts/fuzz.sh" "$build"

# The benchmarks are built by the release tree above; a run that stops working
# fails here instead of going unseen.
bash "$top/scripts/bench_smoke.sh" "$gcc_build"

echo "test: what was skipped, of both test runs:"
python3 "$report" skips "$build/ctest-cases.xml" "$tsan_build/ctest-cases.xml"
