#!/usr/bin/env bash
# The results view under tmux on the King James Version, at 80x24 and at 132x43: after a
# collecting search for /love/, C shows the verses found one a line under a header with the
# search's counts, the word in its own colours; a click on a line makes that verse current
# and closes the view; Esc closes it leaving the screen as it was. The larger terminal gets
# more lines, and longer ones.
# Usage: results_view_e2e.sh QUORIN QUORINMK. Exits 77 (skipped) without tmux or module.
set -euo pipefail
export LC_ALL=C.UTF-8  # string lengths in characters

quorin=$(realpath "$1")
quorinmk=$(realpath "$2")
source "$(dirname "$0")/tmux_lib.sh"
use_kjv_data_set

# A left click on the cell at column $1, row $2 (1-based): the press, then the release.
click() {
  local b
  for b in 0 3; do
    key -l "$(printf '\033[M%b%b%b' "\\$(printf '%03o' $((32 + b)))" \
      "\\$(printf '%03o' $((32 + $1)))" "\\$(printf '%03o' $((32 + $2)))")"
    sleep 0.1
  done
}

run_at() {
  local cols=$1 rows=$2
  session="view${cols}"
  tmx new-session -d -s "$session" -x "$cols" -y "$rows" \
    "cd '$work' && '$quorin' --fresh; echo \"EXIT=\$?\"; exec sleep 600"
  wait_for "GEN  1:  1  In the beginning God created the heaven and the earth."
  # /love/, collected into a list of its own.
  key r
  wait_for "Expression de recherche"
  key e
  sleep 0.3
  key -l "/love/"
  key Enter
  sleep 0.3
  key t
  sleep 0.3
  key Escape
  sleep 0.3
  key F5
  wait_for "Liste (.IND)"
  key -l "amour$cols"
  key Enter
  wait_for "Recherche terminée"
  local status verses places
  status=$(row $((rows - 1)))
  verses=$(sed -n 's/.* \([0-9]*\) verset(s) en .*/\1/p' <<<"$status")
  places=$(sed -n 's/.*terminée, \([0-9]*\) fois le 1er terme.*/\1/p' <<<"$status")
  places=${places:-$verses}
  [ -n "$places" ] && [ -n "$verses" ] || fail "no counts in: $status"
  # The screen but its status line, which the view's key help replaced.
  without_status() { screen | sed "$((rows - 1))d"; }
  before=$(without_status)

  key c
  wait_for "/love/ : $verses verset(s), $places occurrence(s)"
  row 2 | grep -qF "/love/ : $verses verset(s)" || fail "the header is not on row 2"
  # One verse a line down to the row above the status line.
  local last=$((rows - 2)) ref
  row 3 | grep -qE '^GEN 27:  4  .*love' || fail "row 3 is not the first verse found"
  row "$last" | grep -qE '^[1-3A-Z][A-Z]{2} +[0-9]+: +[0-9]+  ' || fail "row $last holds no verse"
  # The longest line uses the terminal's width.
  local widest
  widest=$(screen | sed -n "3,${last}p" | awk '{ if (length($0) > n) n = length($0) } END { print n }')
  [ "$widest" -gt $((cols - 10)) ] || fail "lines of at most $widest columns on a $cols-column terminal"
  # The matched word stands in colours of its own: an attribute change just before it.
  styled_screen | sed -n 5p | grep -qE $'\033\\[[0-9;]*mlove\033' ||
    fail "row 5 has no highlighted word: $(styled_screen | sed -n 5p | cat -v)"

  # Esc: the screen as it was.
  key Escape
  for _ in $(seq 50); do
    [ "$(without_status)" = "$before" ] && break
    sleep 0.1
  done
  [ "$(without_status)" = "$before" ] || fail "Esc did not leave the screen as it was"

  # A click on the fifth line: its verse is current, the view closed.
  key c
  wait_for "/love/ : $verses verset(s)"
  ref=$(row 7 | cut -c1-10)
  click 30 7
  wait_for "Verset : $ref"
  screen | grep -qF "/love/ : " && fail "the view stayed open"
  screen | grep -qE "^$ref " || fail "the verse $ref is not shown"
  key q
  wait_for "Fin de la lecture"
  key o
  wait_for "EXIT=0"
  tmx kill-session -t "$session"
}

run_at 80 24
run_at 132 43
echo ok
