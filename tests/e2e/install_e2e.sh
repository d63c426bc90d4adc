#!/usr/bin/env bash
# The install as a user gets it: installed into a temporary prefix, the tree moved
# elsewhere, the moved quorin started under tmux in an empty directory shows Genesis 1:1
# of the French default (and of the King James Version beside it when it was built),
# writes its files (QUORIN.TMP, a reference list) in that directory and ends with 0; --help, --version and an unknown
# argument of each program; the manual pages read with man -l; the status of a start
# without a terminal.
# Usage: install_e2e.sh BUILD_DIR. Exits 77 (skipped) when tmux is missing.
set -euo pipefail

build=$(realpath "$1")
source "$(dirname "$0")/tmux_lib.sh"

cmake --install "$build" --prefix "$work/first" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "install"; }
mv "$work/first" "$work/moved"
prefix="$work/moved"
[ ! -e "$work/first" ] || fail "the first prefix is still there"
mkdir "$work/empty"

# Reads until the verse shows, checks the files written so far, then quits.
read_first_verse() {  # session, PATH prefix, expected text
  session=$1
  tmx new-session -d -s "$session" -x 80 -y 25 \
    "cd '$work/empty' && PATH=$2/usr/bin:/bin '$prefix/bin/quorin'; echo \"EXIT=\$?\"; exec sleep 600"
  wait_for "$3"
  [ -f "$work/empty/QUORIN.TMP" ] || fail "QUORIN.TMP not in the working directory"
  if [ -n "${4:-}" ]; then  # the verse into a new reference list
    key F2
    wait_for "Liste (.IND)"
    key -l "$4"
    key Enter
    sleep 0.5
  fi
  key q
  wait_for "Fin de la lecture"
  key o
  wait_for "EXIT="
  screen | grep -qF "EXIT=0" || fail "status after the quit question"
  [ ! -e "$work/empty/QUORIN.TMP" ] || fail "QUORIN.TMP left behind"
  tmx kill-session -t "$session"
}

read_first_verse french "" "GEN  1:  1  Au commencement, Dieu créa les cieux et la terre." mesrefs
grep -q "^GEN  1:  1" "$work/empty/MESREFS.IND" || fail "the list is not in the working directory"
rm "$work/empty/MESREFS.IND"
if [ -d "$prefix/share/quorin/kjv" ]; then
  read_first_verse english "$prefix/share/quorin/kjv:" \
    "GEN  1:  1  In the beginning God created the heaven and the earth."
fi
[ -z "$(ls -A "$work/empty")" ] || fail "files left in the working directory: $(ls -A "$work/empty")"

# The options of the three programs.
for program in quorin quorincf quorinmk; do
  "$prefix/bin/$program" --version | grep -qE "^$program [0-9]" || fail "$program --version"
  "$prefix/bin/$program" --help | grep -qE "^usage ?: $program" || fail "$program --help"
  set +e
  "$prefix/bin/$program" --nonsense >/dev/null 2>"$work/err"
  status=$?
  set -e
  [ "$status" = 2 ] || fail "$program --nonsense gave status $status"
  grep -qF -- "--nonsense" "$work/err" || fail "$program does not name the unknown argument"
done
"$prefix/bin/quorin" --help | grep -qF "$prefix/bin/../share/quorin" ||
  fail "quorin --help does not name the moved data directory"

# The manual pages, installed with the programs.
for program in quorin quorincf quorinmk; do
  page="$prefix/share/man/man1/$program.1"
  [ -f "$page" ] || fail "no manual page $page"
  text=$(MANWIDTH=80 man -l "$page" 2>&1)
  grep -qE "^(NOM|NAME)" <<<"$text" || fail "man -l $page"
  grep -qE "^(CODE DE SORTIE|EXIT STATUS)" <<<"$text" || fail "$page has no exit status"
done

# A start without a terminal refuses with a message and its own status.
set +e
(cd "$work/empty" && "$prefix/bin/quorin" </dev/null >/dev/null 2>"$work/err")
status=$?
set -e
[ "$status" = 4 ] || fail "quorin without a terminal gave status $status"
grep -qF "terminal" "$work/err" || fail "no message without a terminal"

# The installed builder makes the default data set from its installed sources.
"$prefix/bin/quorinmk" -q -o "$work/built"
cmp "$work/built/QUORIN.COD" "$prefix/share/quorin/QUORIN.COD" || fail "quorinmk default text"
echo "ok"
