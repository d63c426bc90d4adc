#!/usr/bin/env bash
# quorin on a real terminal under tmux, on the default data set, ended in the ways that
# are not the quit question: under a file-size limit it adds to a list that has no room
# left (the write fails, the list error shows, the reader goes on and quits normally), and
# it is killed with SIGTERM and with SIGHUP. Each time the terminal's modes are as before
# (stty -g) and no QUORIN.TMP is left.
# Usage: signals_e2e.sh QUORIN QUORINMK. Exits 77 (skipped) without tmux or module.
set -euo pipefail

quorin=$(realpath "$1")
quorinmk=$(realpath "$2")
source "$(dirname "$0")/tmux_lib.sh"

use_kjv_data_set

# Runs quorin in a new session, under `limit` (ulimit -f, in KB) when given; the shell
# records the modes before and after, the reader's pid and its exit status.
start() {
  session=$1
  local limit=${2:-unlimited}
  rm -f "$work/pid" "$work/before" "$work/after"
  tmx new-session -d -s "$session" -x 80 -y 25 \
    "cd '$work' && stty -g >before && ulimit -f $limit && sh -c 'echo \$\$ >pid; exec \"$quorin\"'; echo \"EXIT=\$?\"; stty -g >after; exec sleep 600"
  wait_for "GEN  1:  1"
}

check_end() {
  wait_for "EXIT=$1"
  for _ in $(seq 50); do [ -s "$work/after" ] && break; sleep 0.1; done
  cmp -s "$work/before" "$work/after" || fail "$session: terminal modes changed: $(cat "$work/before") -> $(cat "$work/after")"
  [ ! -e "$work/QUORIN.TMP" ] || fail "$session: QUORIN.TMP left behind"
}

# A list one line short of the 64 KB limit: the added line does not fit.
: >"$work/LISTE.IND"
for _ in $(seq 5460); do printf 'GEN  2:  1\r\n'; done >>"$work/LISTE.IND"
printf 'comment\r\n' >>"$work/LISTE.IND"
cp "$work/LISTE.IND" "$work/list.before"
start limit 64
key i
wait_for "Listes de r"
key o
key -l liste
key Enter
wait_for "LISTE.IND"
key F2
wait_for "Erreur sur la liste"
cmp -s "$work/LISTE.IND" "$work/list.before" || fail "the list changed under the limit"
key q
wait_for "Fin de la lecture"
key o
check_end 0

start term
kill -TERM "$(cat "$work/pid")"
check_end 143

start hup
kill -HUP "$(cat "$work/pid")"
check_end 129
echo ok
