#!/usr/bin/env bash
# Builds quorin three times: plain and with AddressSanitizer + UndefinedBehaviorSanitizer,
# running every test under CTest in both, and as a Release build (-O3), only built: the
# optimiser's warnings must not stop a release either.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc 2>/dev/null || echo 2)"

build() {
  local dir="$1" type="$2"; shift 2
  cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE="$type" -DQUORIN_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}
run_tests() { (cd "$1" && ctest --output-on-failure -j "$jobs"); }

build "$root/build" RelWithDebInfo -DQUORIN_BENCH=ON

# The whole-text tests read the King James Version, built once by the plain builder (the
# build makes it when its module is there; building it under the sanitizers takes minutes).
data="$root/build/data-kjv"
if "$root/build/tools/quorinmk/quorinmk" --module KJV -o "$data" >/dev/null 2>&1; then
  export QUORIN_TEST_DATA="$data" QUORIN_BENCH_DATA="$data" QUORIN_CROSSCHECK_DATA="$data"
fi

run_tests "$root/build"
build "$root/build-asan" RelWithDebInfo -DQUORIN_SANITIZE=ON -DQUORIN_BENCH=OFF -DQUORIN_BUILD_KJV=OFF
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 run_tests "$root/build-asan"
build "$root/build-release" Release -DQUORIN_BENCH=ON -DQUORIN_BUILD_KJV=OFF
