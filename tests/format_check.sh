#!/usr/bin/env bash
# Every C++ source of the project is clang-format clean (the repository's .clang-format).
# Usage: format_check.sh SOURCE_DIR. Exits 77 (skipped) when clang-format is missing.
set -euo pipefail
cd "$1"
command -v clang-format >/dev/null || { echo "clang-format missing: skipped"; exit 77; }
bad=0
while IFS= read -r f; do
  if ! clang-format --dry-run --Werror "$f" >/dev/null 2>&1; then
    echo "not formatted: $f"
    bad=1
  fi
done < <(find src tools tests bench -name '*.cpp' -o -name '*.h' | sort)
exit $bad
