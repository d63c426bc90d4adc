#!/usr/bin/env bash
# quorin's reference expansion on a real terminal under tmux, on the default data set:
# "$R" on a small text file with two references gives the expanded file and its .BAK.
# Usage: expansion_e2e.sh QUORIN QUORINMK. Exits 77 (skipped) without tmux or module.
set -euo pipefail

quorin=$(realpath "$1")
quorinmk=$(realpath "$2")
source "$(dirname "$0")/tmux_lib.sh"

use_kjv_data_set

printf 'Au commencement ($Vgen 1 1) et ($Vjohn 3 16) fin.\r\nsans reference\r\n' >"$work/ETUDE.TXT"
cp "$work/ETUDE.TXT" "$work/before.txt"

session=expand
tmx new-session -d -s "$session" -x 80 -y 25 \
  "cd '$work' && '$quorin'; echo \"EXIT=\$?\"; exec sleep 600"
wait_for "GEN  1:  1  In the beginning God created the heaven and the earth."
key -l '$R'
wait_for "Texte où développer les références"
key -l etude.txt
key Enter
wait_for "Délimiteur d'ouverture"
key Enter
wait_for "Délimiteur de fermeture"
key Enter
wait_for "JOH  3: 16"  # the last expanded reference, on the bottom line
key q
wait_for "Fin de la lecture"
key o
wait_for "EXIT=0"

# John 3:16 begins with a paragraph mark, which a file leaves out but for its space.
expected=$(printf '%s\r\n' \
  "Au commencement GEN  1:  1  In the beginning God created the heaven and the earth." \
  " et JOH  3: 16   For God so loved the world, that he gave his only begotten Son, that whosoever believeth in him should not perish, but have everlasting life." \
  " fin." "sans reference")
[ "$(cat "$work/ETUDE.TXT")" = "$expected" ] || { echo "--- ETUDE.TXT ---"; cat -A "$work/ETUDE.TXT"; fail "the text was not expanded"; }
cmp -s "$work/ETUDE.BAK" "$work/before.txt" || fail "ETUDE.BAK is not the former text"
echo ok
