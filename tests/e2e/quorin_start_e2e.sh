#!/usr/bin/env bash
# quorin on a real terminal under tmux, in an empty directory: the fatal message for the
# missing message file stays on the terminal, the status is 0, and the terminal is sane.
# Usage: quorin_start_e2e.sh PATH_TO_QUORIN. Exits 77 (skipped) when tmux is missing.
set -euo pipefail

quorin=$(realpath "$1")
command -v tmux >/dev/null || { echo "tmux missing: skipped"; exit 77; }

work=$(mktemp -d)
socket="quorin-start-e2e-$$"
tmx() { tmux -u -L "$socket" -f /dev/null "$@"; }
cleanup() { tmx kill-server 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT

session=start
tmx new-session -d -s "$session" -x 80 -y 25 \
  "cd '$work' && PATH=/usr/bin:/bin '$quorin'; echo \"EXIT=\$?\"; stty -a | tr ' ' '\n' | grep -E '^-?(echo|icanon)$' | tr '\n' ' '; echo; exec sleep 600"

for _ in $(seq 100); do
  tmx capture-pane -p -t "$session" | grep -q "EXIT=" && break
  sleep 0.1
done
screen=$(tmx capture-pane -p -t "$session")
echo "$screen" | grep -qF "QUORIN.MES ?" || { echo "FAIL: no missing-file line"; echo "$screen"; exit 1; }
echo "$screen" | grep -qF "EXIT=0" || { echo "FAIL: exit status"; echo "$screen"; exit 1; }
echo "$screen" | grep -qE "(^| )echo( |$)" || { echo "FAIL: echo left off"; echo "$screen"; exit 1; }
echo "$screen" | grep -qE "(^| )icanon( |$)" || { echo "FAIL: raw mode left on"; echo "$screen"; exit 1; }
echo "ok"
