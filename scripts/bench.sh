#!/usr/bin/env bash
# Builds the benchmarks and runs them all on a data set (the KJV one, kept up to date in
# build/data-kjv, unless QUORIN_BENCH_DATA names another), then prints one table: each
# task's median time against its floor's, measured pair by pair in the same run, their
# ratio and the bound the ratio is held to ("-" when the row is for information).
# QUORIN_BENCH_ROUNDS sets the number of pairs.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QUORIN_BUILD_DIR:-$root/build}"
jobs="$(nproc 2>/dev/null || echo 2)"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORIN_BENCH=ON >/dev/null
cmake --build "$build" -j "$jobs" --target quorin quorinmk bench_search bench_render \
  bench_page bench_startup bench_rebuild bench_notes_search bench_command bench_reference >/dev/null

data="${QUORIN_BENCH_DATA:-}"
if [ -z "$data" ]; then
  # Brought up to date every time (quorinmk does nothing when it is): a set made by an older
  # quorinmk lacks what the reader now finds at start.
  data="$build/data-kjv"
  "$build/tools/quorinmk/quorinmk" -q --module KJV -o "$data" --data "$root/data"
fi
export QUORIN_BENCH_DATA="$data"

rows="$(mktemp)"
trap 'rm -f "$rows"' EXIT
status=0
for b in bench_search bench_render bench_page bench_startup bench_rebuild bench_notes_search bench_command bench_reference; do
  echo "running $b ..." >&2
  if ! "$build/bench/$b" >>"$rows"; then
    echo "$b failed" >&2
    status=1
  fi
done

awk -F'\t' '
  $1 == "row" {
    bound = $7 + 0
    shown = "-"
    verdict = ""
    if (bound > 0) {
      shown = $7
      verdict = ($6 + 0 <= bound) ? "yes" : "NO"
    }
    printf "%-44s %9s  %-38s %9s  %6s  %5s  %s\n", $2, $3, $4, $5, $6, shown, verdict
  }
  BEGIN {
    printf "%-44s %9s  %-38s %9s  %6s  %5s  %s\n", "task", "ms", "floor", "ms", "ratio", "bound", "holds"
  }' "$rows"
exit $status
