#!/usr/bin/env bash
# Builds quorin, builds the default data set (the French Bible of Louis Segond, 1910) once,
# and starts the reader in the data directory. Extra arguments go to quorinmk's build of
# the data, in a directory of their own: scripts/run.sh --module KJV reads the King James
# Version.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build"
name=fr
if [ $# -gt 0 ]; then
  name=$(printf '%s' "$*" | tr -c 'A-Za-z0-9' '-' | tr 'A-Z' 'a-z')
fi
data="$root/data-built/$name"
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
