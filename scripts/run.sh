#!/usr/bin/env bash
# Builds quorin, builds the default data set (the King James Version) once, and starts
# the reader in the data directory. Extra arguments go to quorinmk's build of the data.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build"
data="$root/data-built/kjv"
mkdir -p "$data"
jobs="$(nproc 2>/dev/null || echo 2)"

if ! cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null ||
   ! cmake --build "$build" -j "$jobs" --target quorin quorinmk quorincf >/dev/null; then
  echo "quorin: the build failed; run: cmake --build $build" >&2
  exit 1
fi

# quorinmk rebuilds the data set only when the builder or its sources changed.
"$build/tools/quorinmk/quorinmk" -o "$data" "$@"

cd "$data"
exec "$build/src/core/quorin"
