#!/usr/bin/env bash
# quorin under tmux, started from an interactive shell, on the King James Version: the keys
# of every terminal program and the bell. Ctrl-L after garbage written to the terminal draws
# the screen again; Ctrl-Z gives the shell back and `fg` brings the reader back drawn; the
# wheel moves a verse; Ctrl-C asks the quit question; a collecting search of /the/ with the
# sound on writes a few bells to the terminal, not one per hit.
# Usage: terminal_keys_e2e.sh QUORIN QUORINMK. Exits 77 (skipped) without tmux or module.
set -euo pipefail

quorin=$(realpath "$1")
quorinmk=$(realpath "$2")
source "$(dirname "$0")/tmux_lib.sh"
use_kjv_data_set

# Waits up to ten seconds for the screen to be exactly $1.
wait_screen() {
  for _ in $(seq 100); do
    [ "$(screen)" = "$1" ] && return 0
    sleep 0.1
  done
  fail "the screen did not come back as it was"
}

session=keys
tmx new-session -d -s "$session" -x 80 -y 25 "env PS1='shell\$ ' HISTFILE=/dev/null bash --norc --noprofile -i"
wait_for 'shell$'
key -l "cd '$work' && '$quorin'"
key Enter
wait_for "GEN  1:  1  In the beginning God created the heaven and the earth."
start=$(screen)

# Garbage written straight to the terminal stays until Ctrl-L.
tty=$(tmx display-message -p -t "$session" '#{pane_tty}')
printf '\033[5;10HGARBAGE GARBAGE' >"$tty"
wait_for "GARBAGE GARBAGE"
key C-l
wait_screen "$start"

# The wheel turned down: the next verse.
key -l $'\033[Ma!!'
wait_for "GEN  1:  2  And the earth was without form"
moved=$(screen)

# Ctrl-Z: the shell's prompt on the normal screen, as after a shell escape; fg: the reader as
# it was.
key C-z
wait_for "Stopped"
wait_for 'shell$'
key -l fg
key Enter
wait_screen "$moved"
key Right
wait_for "GEN  1:  3  And God said"

# Ctrl-C in the main loop: the quit question; N goes on reading.
key C-c
wait_for "Fin de la lecture"
key n
for _ in $(seq 100); do screen | grep -qF "Fin de la lecture" || break; sleep 0.1; done
screen | grep -qF "Fin de la lecture" && fail "the quit question stayed"

# A collecting /the/ with the sound on (the default): the bells on the terminal's stream.
tmx pipe-pane -o -t "$session" "cat >>'$work/pane.bytes'"
key r
wait_for "Expression de recherche"
key e
wait_for "Expression de recherche (F1"
key -l "/the/"
key Enter
wait_for "Expression retenue : /the/"
key t
wait_for "sans s'arrêter : oui"
key Escape
for _ in $(seq 100); do screen | grep -qF "sans s'arrêter" || break; sleep 0.1; done
key F5
wait_for "Liste (.IND) :"
key -l "tout"
key Enter
for _ in $(seq 600); do screen | grep -qF "Recherche terminée" && break; sleep 0.1; done
wait_for "Recherche terminée"
screen | grep -qE "Recherche terminée, 6[0-9]{4} fois le 1er terme, 2[0-9]{4} verset" || fail "the search did not find its verses"
lines=$(wc -l <"$work/TOUT.IND")
[ "$lines" -gt 20000 ] || fail "the list holds $lines lines"
tmx pipe-pane -t "$session"
bells=$(tr -cd '\a' <"$work/pane.bytes" | wc -c)
echo "bells written during the collecting /the/: $bells ($lines verses listed)"
[ "$bells" -ge 1 ] || fail "no bell at all"
[ "$bells" -le 20 ] || fail "$bells bells for one search"

key q
wait_for "Fin de la lecture"
key o
wait_for "Au revoir"
# The reader's closing pause reads what is typed: type once the shell's prompt is back.
for _ in $(seq 100); do
  [ "$(screen | grep -v '^$' | tail -1)" = 'shell$' ] && break
  sleep 0.1
done
key -l 'echo EXIT=$?'
key Enter
wait_for "EXIT=0"
echo ok
