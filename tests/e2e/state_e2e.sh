#!/usr/bin/env bash
# quorin under tmux on the French default data set, started again: the personal notes file
# chosen, the list opened and the verse reached in one run are where the next one starts
# (Jean 3:16 with its " *" mark, the list on the bottom line); a damaged state file is
# passed over without a word; --fresh starts at Genèse 1:1 with nothing open.
# Usage: state_e2e.sh QUORIN DATA_DIR. Exits 77 (skipped) when tmux is missing.
set -euo pipefail

quorin=$(realpath "$1")
data=$(realpath "$2")
source "$(dirname "$0")/tmux_lib.sh"
cp "$data"/QUORIN.* "$work"

# An empty personal notes file: no text, and an index of zeros as long as the supplied one.
: >"$work/MINE.NOT"
head -c "$(stat -c %s "$work/QUORIN.TAB")" /dev/zero >"$work/MINE.TAB"

start() {
  session=$1
  shift
  tmx new-session -d -s "$session" -x 80 -y 25 \
    "cd '$work' && '$quorin' $*; echo \"EXIT=\$?\"; exec sleep 600"
}
quit() {
  key q
  wait_for "Fin de la lecture"
  key o
  wait_for "EXIT=0"
}
bottom() { screen | sed -n 25p; }

start choose
wait_for "GEN  1:  1  Au commencement"
key n
wait_for "Fichiers : "
key c
wait_for "Fichier de notes"
key '*'
wait_for "Nom du fichier de notes"
key -l MINE
key Enter
key v
wait_for "Référence (ex. gen 12 7)"
key -l "jean 3 16"
key Enter
wait_for "JEA  3: 16  Car Dieu a tant aimé"
key n
wait_for '*="MINE"'
key e
wait_for "Référence"
key Enter
wait_for "Note personnelle"
key -l "Le verset de l'amour"
key Escape
wait_for "Enregistrer la note"
key o
sleep 0.5
key i
wait_for "Liste"
key o
wait_for "Liste (.IND) :"
key -l etude
key Enter
sleep 2.5  # the list's notice
bottom | grep -qF "ETUDE.IND" || fail "the list is not open"
quit
state=$(ls "$XDG_STATE_HOME"/quorin/*.state 2>/dev/null | head -1)
[ -n "$state" ] || fail "no state file under \$XDG_STATE_HOME/quorin"

start again
wait_for "JEA  3: 16 *  Car Dieu a tant aimé"
bottom | grep -qF "JEA  3: 16" || fail "Jean 3:16 is not the current verse"
bottom | grep -qF "ETUDE.IND" || fail "the list is not open again"
quit
cp "$state" "$work/state.kept"

# Cut short: the end line is gone. The start is the Parts' own, without a message.
head -c 40 "$work/state.kept" >"$state"
start damaged
wait_for "GEN  1:  1  Au commencement"
sleep 0.3
[ -z "$(screen | sed -n 24p | tr -d ' ')" ] || fail "a damaged state file gave a message"
bottom | grep -qF "ETUDE.IND" && fail "a damaged state file opened the list"
quit

cp "$work/state.kept" "$state"
start fresh --fresh
wait_for "GEN  1:  1  Au commencement"
sleep 0.3
screen | grep -qF "JEA  3: 16" && fail "--fresh kept the verse"
bottom | grep -qF "ETUDE.IND" && fail "--fresh opened the list"
key n
wait_for "Fichiers : "
screen | grep -qF '*="MINE"' && fail "--fresh opened the personal notes"
key Escape
quit
echo ok
