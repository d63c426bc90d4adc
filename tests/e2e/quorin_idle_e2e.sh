#!/usr/bin/env bash
# quorin on a real terminal under tmux, waiting for a key: it sleeps in the kernel. Over a
# second of waiting, at the first verse and at a question on the status line, the reader
# is never scheduled (its run count in /proc/PID/schedstat stays the same); a key still
# wakes it at once.
# Usage: quorin_idle_e2e.sh QUORIN QUORINMK. Exits 77 (skipped) without tmux or /proc.
set -euo pipefail

quorin=$(realpath "$1")
quorinmk=$(realpath "$2")
source "$(dirname "$0")/tmux_lib.sh"
[ -r /proc/self/schedstat ] || { echo "no /proc/PID/schedstat: skipped"; exit 77; }

data="$work/data"
mkdir -p "$data"
printf '1\t1\t1\tIn the beginning God created the heaven and the earth.\n1\t1\t2\tAnd the earth was without form.\n' \
  >"$work/text.tsv"
"$quorinmk" --quiet --tsv "$work/text.tsv" -o "$data" || { echo "FAIL: quorinmk"; exit 1; }

session=idle
tmx new-session -d -s "$session" -x 80 -y 25 "cd '$data' && exec '$quorin'"
wait_for "In the beginning God created"
pid=$(tmx list-panes -t "$session" -F '#{pane_pid}')

# How many times the reader's threads have been run on a processor.
runs() {
  local n=0 f
  for f in /proc/"$pid"/task/*/schedstat; do
    n=$((n + $(cut -d' ' -f3 "$f")))
  done
  echo "$n"
}

# The reader draws its page, then waits: give it a moment to settle, then watch a second.
idle_second() {
  sleep 0.3
  local before after
  before=$(runs)
  sleep 1
  after=$(runs)
  [ "$after" -eq "$before" ] || fail "$1: woke $((after - before)) times in a second"
}

idle_second "waiting at the first verse"
key Right
wait_for "And the earth was without form"
idle_second "waiting after a key"
key q
wait_for "Fin de la lecture"
idle_second "waiting at the quit question"
key o
echo ok
