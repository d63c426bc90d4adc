#!/usr/bin/env bash
# Every C++ source of the project is clang-format clean (the repository's .clang-format):
# one clang-format call over them all, which names each file and line that is not.
# Usage: format_check.sh SOURCE_DIR. Exits 77 (skipped) when clang-format is missing.
set -euo pipefail
cd "$1"
command -v clang-format >/dev/null || { echo "clang-format missing: skipped"; exit 77; }
mapfile -t files < <(find src tools tests bench -name '*.cpp' -o -name '*.h' | sort)
clang-format --dry-run --Werror "${files[@]}"
