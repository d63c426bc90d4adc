#!/usr/bin/env bash
# quorin on a real terminal under tmux, on the King James Version (built here by quorinmk):
# it starts on GEN 1:1, moves with Right, Down, PgDn and "+", goes to John 3:16 by its
# reference, quits with Q and the yes answer, and leaves the closing line on the terminal.
# Usage: quorin_reading_e2e.sh QUORIN QUORINMK. Exits 77 (skipped) without tmux or module.
set -euo pipefail

quorin=$(realpath "$1")
quorinmk=$(realpath "$2")
source "$(dirname "$0")/tmux_lib.sh"

# A data set built beforehand saves the minute that a sanitized builder takes over it.
use_kjv_data_set

session=read

tmx new-session -d -s "$session" -x 80 -y 25 \
  "cd '$work' && '$quorin'; echo \"EXIT=\$?\"; exec sleep 600"

wait_for "GEN  1:  1  In the beginning God created the heaven and the earth."
key Right
wait_for "GEN  1:  2  And the earth was without form"
key Down
wait_for "GEN  2:  1  Thus the heavens and the earth were finished"
key PgDn
wait_for "GEN  2:  2  And on the seventh day"
screen | head -2 | tail -1 | grep -q "^GEN  2:  2" || fail "PgDn does not start a fresh page"
key +
wait_for "EXO  1:  1"
key v
wait_for "Verset : EXO  1:  1"
key -l "joh 3 16"
key Enter
wait_for "JOH  3: 16"
wait_for "For God so loved the world"
screen | tail -1 | grep -qF "JOH  3: 16" || fail "the bottom line does not show the reference"
key q
wait_for "Fin de la lecture"
key o
wait_for "EXIT=0"
screen | grep -qE "^Au revoir\. Dur.e de la s.ance : ([0-9]+ min )?[0-9]+ s$" ||
  fail "no closing line with the elapsed time"
echo ok
