#!/usr/bin/env bash
# quorin on a real terminal under tmux, in an empty directory: the fatal message for the
# missing message file stays on the terminal, the status tells a missing data file (1), and the terminal is sane.
# Usage: quorin_start_e2e.sh PATH_TO_QUORIN. Exits 77 (skipped) when tmux is missing.
set -euo pipefail

quorin=$(realpath "$1")
source "$(dirname "$0")/tmux_lib.sh"

session=start
tmx new-session -d -s "$session" -x 80 -y 25 \
  "cd '$work' && PATH=/usr/bin:/bin '$quorin'; echo \"EXIT=\$?\"; stty -a | tr ' ' '\n' | grep -E '^-?(echo|icanon)$' | tr '\n' ' '; echo; exec sleep 600"

wait_for "EXIT="
screen | grep -qF "QUORIN.MES ?" || fail "no missing-file line"
screen | grep -qF "EXIT=1" || fail "exit status of a missing data file"
# The shell is told what was looked for and where (the line may wrap at 80 columns).
screen | tr -d '\n' | grep -qF "QUORIN.MES (les textes de l'interface) introuvable dans le répertoire courant" \
  || fail "no word of where the data set was looked for"
screen | grep -qE "(^| )echo( |$)" || fail "echo left off"
screen | grep -qE "(^| )icanon( |$)" || fail "raw mode left on"
echo "ok"
