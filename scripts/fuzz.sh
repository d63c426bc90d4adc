#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer (in build-fuzz/) and runs each one over
# its seed corpus, tests/fuzz/corpus/<target>/, for a while. What a run finds new goes to
# build-fuzz/corpus/<target>/, so the seeds in the repository stay as they are; a crash
# leaves its input in build-fuzz/ as crash-*.
# Usage: scripts/fuzz.sh [SECONDS_PER_TARGET (default 60)] [TARGET...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
seconds="${1:-60}"
shift || true
jobs="$(nproc 2>/dev/null || echo 2)"

mapfile -t all < <(sed -n 's/^quorin_fuzz\(_checked\)\{0,1\}(\([a-z_]*\).*/\2/p' tests/fuzz/CMakeLists.txt)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all[@]}")
for t in "${targets[@]}"; do
  [ -d "tests/fuzz/corpus/$t" ] || { echo "no seed corpus for $t: tests/fuzz/corpus/$t" >&2; exit 1; }
done

command -v clang++ >/dev/null || { echo "clang++ is needed for libFuzzer" >&2; exit 1; }
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_COMPILER=clang -DQUORIN_FUZZ=ON -DQUORIN_BENCH=OFF -DQUORIN_BUILD_KJV=OFF >/dev/null
cmake --build build-fuzz -j "$jobs" --target "${targets[@]}"

status=0
for t in "${targets[@]}"; do
  echo "== $t, ${seconds}s"
  mkdir -p "build-fuzz/corpus/$t"
  # Relative corpus paths: the targets leave the current directory as they found it.
  if ! "build-fuzz/tests/fuzz/$t" -max_total_time="$seconds" -artifact_prefix=build-fuzz/ \
       -print_final_stats=1 "build-fuzz/corpus/$t" "tests/fuzz/corpus/$t"; then
    echo "== $t FAILED" >&2
    status=1
  fi
done
exit $status
