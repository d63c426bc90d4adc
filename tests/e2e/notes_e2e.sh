#!/usr/bin/env bash
# quorin's notes on a real terminal under tmux, on the King James Version: a verse with a
# supplied note shows " °", "°" opens its note, and the key that closes the note is carried
# out; a personal note written through the notes menu shows " *" and is found again by
# the notes search after a restart.
# Usage: notes_e2e.sh QUORIN QUORINMK. Exits 77 (skipped) without tmux or module.
set -euo pipefail

quorin=$(realpath "$1")
quorinmk=$(realpath "$2")
source "$(dirname "$0")/tmux_lib.sh"

use_kjv_data_set

# An empty personal notes file: no text, and an index of zeros as long as the supplied one.
: >"$work/MINE.NOT"
head -c "$(stat -c %s "$work/QUORIN.TAB")" /dev/zero >"$work/MINE.TAB"

# The second start is --fresh: it chooses the notes file again, as a first start would.
start() {
  session=$1
  tmx new-session -d -s "$session" -x 80 -y 25 \
    "cd '$work' && '$quorin' ${2:-}; echo \"EXIT=\$?\"; exec sleep 600"
  wait_for "GEN  1:  1  In the beginning God created the heaven and the earth."
}
quit() {
  key q
  wait_for "Fin de la lecture"
  key o
  wait_for "EXIT=0"
}
open_mine() {
  key n
  wait_for "Fichiers : "
  key c
  wait_for "Fichier de notes"
  key '*'
  wait_for "Nom du fichier de notes"
  key -l MINE
  key Enter
}

start notes1
key Right Right Right
wait_for "GEN  1:  4 °  And God saw the light"
key -l "°"
wait_for "Heb. between the light and between the darkness"
wait_for "Note du verset GEN  1:  4"
key Right  # closes the note and moves on
wait_for "GEN  1:  5 °  And God called the light Day"
screen | grep -qF "Heb. between the light" && fail "the note window stayed open"

open_mine
key n
wait_for '*="MINE"'
key e
wait_for "Référence"
key Enter
wait_for "Note personnelle"
key -l "Ma note sur la lumiere"
key Escape
wait_for "Enregistrer la note"
key o
sleep 0.5
key Left Right
wait_for "GEN  1:  5 ° *  And God called the light Day"
quit
grep -qF "#GEN  1:  5  Ma note sur la lumiere" "$work/MINE.NOT" || fail "the note is not in MINE.NOT"

start notes2 --fresh
open_mine
key n
wait_for '*="MINE"'
key t
wait_for "Texte à chercher"
key -l "sur la lum"
key Enter
wait_for "Dans quelles notes"
key '*'
wait_for "Chercher depuis le début"
key d
wait_for "GEN  1:  5 ° *  And God called the light Day"
screen | tail -1 | grep -qF "GEN  1:  5" || fail "the found verse is not current"
quit
echo ok
