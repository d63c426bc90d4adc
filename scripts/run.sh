#!/usr/bin/env bash
# Builds quorin, builds the default data set (the King James Version) once, and starts
# the reader in the data directory. Extra arguments go to quorinmk's build of the data.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build"
data="$root/data-built/kjv"
jobs="$(nproc 2>/dev/null || echo 2)"

if ! cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null ||
   ! cmake --build "$build" -j "$jobs" --target quorin quorinmk quorincf >/dev/null; then
  echo "quorin: the build failed; run: cmake --build $build" >&2
  exit 1
fi

# Rebuild the data set only when the builder or its sources changed.
stamp="$(cat "$build/tools/quorinmk/quorinmk" "$root"/data/* 2>/dev/null | sha256sum | cut -d' ' -f1)"
if [ ! -f "$data/.stamp" ] || [ "$(cat "$data/.stamp")" != "$stamp" ]; then
  mkdir -p "$data"
  "$build/tools/quorinmk/quorinmk" -o "$data" "$@"
  echo "$stamp" > "$data/.stamp"
fi

cd "$data"
exec "$build/src/core/quorin"
