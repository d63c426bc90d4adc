#!/usr/bin/env bash
# quorin under tmux on the French default data set: the notes menu opens on its empty
# notes pair; a click on a menu word made while the quit question waits is not carried
# out after the answer; the shell escape shows its hint on the terminal's own screen,
# above the shell, naming the command that ends the shell, and the reader comes back.
# Usage: ui_e2e.sh QUORIN DATA_DIR. Exits 77 (skipped) when tmux is missing.
set -euo pipefail

quorin=$(realpath "$1")
data=$(realpath "$2")
source "$(dirname "$0")/tmux_lib.sh"
cp "$data"/QUORIN.* "$work"

session=ui
tmx new-session -d -s "$session" -x 80 -y 25 \
  "cd '$work' && env -u COMSPEC SHELL=/bin/sh PS1='$ ' '$quorin'; echo \"EXIT=\$?\"; exec sleep 600"
wait_for "GEN  1:  1  Au commencement"

# A text without notes has an empty notes pair all the same: the notes menu opens.
key n
wait_for "Lire la note d'un verset"
key Escape
sleep 0.3
screen | grep -qF "Lire la note" && fail "the notes menu stays open"

# A click on "Verset" (column 6 of the bar) while the question waits, then "n".
column=$(screen | head -1 | grep -bo "Verset" | head -1 | cut -d: -f1)
[ -n "$column" ] || fail "no Verset on the menu bar"
click() { tmx send-keys -t "$session" -l "$(printf '\033[M%b%b%b' "\\$(printf '%03o' $((32 + $1)))" \
  "\\$(printf '%03o' $((33 + column)))" "\\$(printf '%03o' 33)")"; }
key q
wait_for "Fin de la lecture"
click 0
sleep 0.1
click 3
sleep 0.3
key n
sleep 1
screen | grep -qF "Fin de la lecture" && fail "the question is still there"
screen | grep -qF "Référence" && fail "the click made during the question was carried out"

# The shell escape.
key q
wait_for "Fin de la lecture"
key c
sleep 0.5
key -l 'echo coquille-$((6*7))'
key Enter
wait_for "coquille-42"
screen | grep -qF "Tapez exit pour revenir à QUORIN." || fail "the hint is not above the shell"
key -l exit
key Enter
wait_for "GEN  1:  1  Au commencement"
key q
wait_for "Fin de la lecture"
key o
wait_for "EXIT="
screen | grep -qF "EXIT=0" || fail "status after the quit question"
echo "ok"
