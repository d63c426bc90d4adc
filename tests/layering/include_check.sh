#!/usr/bin/env bash
# Each folder of the program includes only its own headers and those of the layers below
# it, so that the link graph runs one way. Usage: include_check.sh ROOT (the source tree).
set -euo pipefail
cd "$1"

# The layers, bottom to top.
layers=(platform screen context notes/store scripture lists search notes core)
# Beside the layers: the two other programs, and what each may use.
declare -A allowed=(
  [config_utility]="platform config_utility"
  [tools/quorinmk]="platform scripture/word_code.h config_utility/config_file.h tools/quorinmk"
)
below=""
for layer in "${layers[@]}"; do
  below="$below $layer"
  allowed[$layer]=$below
done

# The folder a path names: notes/store is a folder of its own inside notes.
folder_of() {
  case "$1" in
    notes/store/*) echo notes/store ;;
    tools/quorinmk/*) echo tools/quorinmk ;;
    */*) echo "${1%%/*}" ;;
    *) echo "" ;;
  esac
}

bad=0
while IFS= read -r file; do
  rel=${file#src/}
  own=$(folder_of "$rel")
  if [ -z "${allowed[$own]+set}" ]; then
    echo "$file: folder '$own' has no place in the layers (add it to tests/layering/include_check.sh)"
    bad=1
    continue
  fi
  while IFS= read -r header; do
    [ -n "$header" ] || continue
    dir=$(folder_of "$header")
    [ -n "$dir" ] || continue  # a header beside the file
    ok=0
    for a in ${allowed[$own]}; do
      if [ "$dir" = "$a" ] || [ "$header" = "$a" ]; then ok=1; fi
    done
    if [ $ok = 0 ]; then
      echo "$file includes \"$header\", of a layer above '$own' or beside it"
      bad=1
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find src tools -name '*.cpp' -o -name '*.h' 2>/dev/null | sort)
exit $bad
