#!/usr/bin/env bash
# The layer check over a tree with planted faults: it must fail and name each one.
# Usage: include_check_test.sh DIR (this folder).
set -uo pipefail
out=$(bash "$1/include_check.sh" "$1/forbidden")
rc=$?
expected=(
  'src/notes/planted.cpp includes "search/engine.h": '"'notes'"' may use only: context note_files platform screen scripture'
  'src/lists/sibling.cpp includes "notes/notes_menu.h": '"'lists'"' may use only: context note_files platform screen scripture'
  'src/scripture/upward.cpp includes "search/engine.h": '"'scripture'"' may use only: context note_files platform screen'
  'src/notes/CMakeLists.txt: notes links search: '"'notes'"' may use only: context note_files platform screen scripture'
)
bad=0
if [ $rc = 0 ]; then echo "the check passed a tree with forbidden includes"; bad=1; fi
for line in "${expected[@]}"; do
  if ! grep -qxF -- "$line" <<<"$out"; then echo "not reported: $line"; bad=1; fi
done
# What the fixture allows (a lists source using scripture) is not reported.
if grep -q 'scripture/display.h' <<<"$out"; then echo "an allowed include was reported"; bad=1; fi
[ $bad = 0 ] || { echo "the check said:"; echo "$out"; }
exit $bad
