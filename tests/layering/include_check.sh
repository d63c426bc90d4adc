#!/usr/bin/env bash
# The layer graph: each folder of the program includes only its own headers and those of
# the folders it may use, and each layer library links only layers it may use, so that
# includes and links run one way. Usage: include_check.sh ROOT (the source tree).
set -euo pipefail
cd "$1"

# What each folder uses directly; what those use is allowed too. Lists and notes are
# siblings: neither reaches the other, and only search and core sit on lists. An entry
# with a file name allows that one header and nothing it leads to.
declare -A uses=(
  [platform]=""
  [screen]="platform"
  [context]="screen"
  [note_files]="context"
  [scripture]="note_files"
  [lists]="scripture"
  [search]="lists"
  [notes]="scripture"
  [results]="search"
  [core]="notes search results"
  [config_utility]="platform"
  [tools/quorinmk]="platform scripture/word_code.h config_utility/config_file.h"
)

# allowed[F]: F itself and every folder reachable from it through "uses".
declare -A allowed=()
reach() {
  local from=$1 next
  for next in ${uses[$from]}; do
    case " ${allowed[$2]} " in *" $next "*) continue ;; esac
    allowed[$2]="${allowed[$2]} $next"
    if [ -n "${uses[$next]+set}" ]; then reach "$next" "$2"; fi
  done
}
for folder in "${!uses[@]}"; do
  allowed[$folder]=$folder
  reach "$folder" "$folder"
done

# The folder a path names.
folder_of() {
  case "$1" in
    tools/quorinmk/*) echo tools/quorinmk ;;
    */*) echo "${1%%/*}" ;;
    *) echo "" ;;
  esac
}

# The folders a file may include, for the messages.
may_use() { echo "${allowed[$1]}" | tr ' ' '\n' | grep -v "^$1\$" | grep . | sort | paste -sd ' '; }

bad=0
while IFS= read -r file; do
  rel=${file#src/}
  own=$(folder_of "$rel")
  if [ -z "${uses[$own]+set}" ]; then
    echo "$file: folder '$own' has no place in the layer graph (add it to tests/layering/include_check.sh)"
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
      echo "$file includes \"$header\": '$own' may use only: $(may_use "$own")"
      bad=1
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find src tools -name '*.cpp' -o -name '*.h' 2>/dev/null | sort)

# Links: a layer library names only layers its folder may use.
while IFS= read -r list; do
  own=$(folder_of "${list#src/}")
  [ -n "${uses[$own]+set}" ] || continue
  while IFS= read -r target; do
    [ "$target" != "$own" ] || continue
    [ -n "${uses[$target]+set}" ] || continue  # not a layer (a system library, a part of one)
    case " ${allowed[$own]} " in
      *" $target "*) ;;
      *)
        echo "$list: $own links $target: '$own' may use only: $(may_use "$own")"
        bad=1
        ;;
    esac
  done < <(tr '\n' ' ' <"$list" | grep -o "target_link_libraries([[:space:]]*$own[[:space:]][^)]*)" |
    sed 's/^target_link_libraries(//; s/)$//' | tr -s ' \t' '\n' | grep -v -x -e PUBLIC -e PRIVATE -e INTERFACE | grep . || true)
done < <(find src -name CMakeLists.txt 2>/dev/null | sort)
exit $bad
