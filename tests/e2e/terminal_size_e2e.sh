#!/usr/bin/env bash
# quorin on terminals of other sizes under tmux, on the King James Version: at 80x24 it
# starts and pages with the status and bottom lines on the last two rows; at 80x25 a menu
# open while the terminal grows to 120x40 is centred again, and back at 80x25 the screen is
# the one it was, the menu closing as before. With NO_COLOR set the screen has no colour,
# its bars in reverse video.
# Usage: terminal_size_e2e.sh QUORIN QUORINMK. Exits 77 (skipped) without tmux or module.
set -euo pipefail
export LC_ALL=C.UTF-8  # string lengths in characters

quorin=$(realpath "$1")
quorinmk=$(realpath "$2")
source "$(dirname "$0")/tmux_lib.sh"
use_kjv_data_set


session=small
tmx new-session -d -s "$session" -x 80 -y 24 \
  "cd '$work' && '$quorin'; echo \"EXIT=\$?\"; exec sleep 600"
wait_for "GEN  1:  1  In the beginning God created the heaven and the earth."
screen | grep -q "Terminal trop petit" && fail "80x24 is refused"
row 24 | grep -qF "GEN  1:  1" || fail "the bottom line is not on row 24"
key PgDn
wait_for "GEN  1:  2  And the earth was without form"
row 2 | grep -q "^GEN  1:  2" || fail "PgDn does not start a fresh page"
# The page stops before the verse that would scroll it: row 22, the last text row, is free
# and the status line above the bottom line is blank.
[ -z "$(row 22 | tr -d ' ')" ] || fail "the page ran into the last text row"
[ -z "$(row 23 | tr -d ' ')" ] || fail "the status line is not blank"
row 24 | grep -qF "GEN  1: 1" || fail "the bottom line lost its place"
tmx kill-session -t "$session"

session=resize
tmx new-session -d -s "$session" -x 80 -y 25 \
  "cd '$work' && '$quorin'; echo \"EXIT=\$?\"; exec sleep 600"
wait_for "GEN  1:  1  In the beginning God created the heaven and the earth."
key i
wait_for "Listes de références"
before=$(screen)

# The column (1-based, in characters) of the first $1 on line $2 of the screen.
column_of() {
  local line prefix
  line=$(screen | sed -n "${2}p")
  prefix=${line%%"$1"*}
  echo $((${#prefix} + 1))
}
tmx resize-window -t "$session" -x 120 -y 40
for _ in $(seq 100); do
  [ "$(screen | wc -l)" -ge 40 ] && screen | grep -qF "Listes de réf" && screen | tail -1 | grep -qF "GEN  1:  1" && break
  sleep 0.1
done
screen | tail -1 | grep -qF "GEN  1:  1" || fail "the bottom line did not move to row 40"
top=$(screen | grep -n -m1 "╔" | cut -d: -f1)
bottom=$(screen | grep -n "╚" | tail -1 | cut -d: -f1)
left=$(column_of "╔" "$top")
right=$(column_of "╗" "$top")
margin_l=$((left - 1)); margin_r=$((120 - right))
[ $((margin_l - margin_r)) -le 1 ] && [ $((margin_r - margin_l)) -le 1 ] ||
  fail "the menu is not centred across: $margin_l columns left, $margin_r right"
gap_t=$((top - 2)); gap_b=$((38 - bottom))
[ $((gap_t - gap_b)) -le 1 ] && [ $((gap_b - gap_t)) -le 1 ] ||
  fail "the menu is not centred down: $gap_t rows above, $gap_b below"

tmx resize-window -t "$session" -x 80 -y 25
for _ in $(seq 100); do
  [ "$(screen)" = "$before" ] && break
  sleep 0.1
done
[ "$(screen)" = "$before" ] || fail "back at 80x25 the screen is not the one before"
key Escape
for _ in $(seq 100); do
  screen | grep -qF "Listes de réf" || break
  sleep 0.1
done
screen | grep -qF "Listes de réf" && fail "the menu did not close"
key q
wait_for "Fin de la lecture"
key o
wait_for "EXIT=0"
tmx kill-session -t "$session"

session=mono
tmx new-session -d -s "$session" -x 80 -y 25 \
  "cd '$work' && NO_COLOR=1 '$quorin'; echo \"EXIT=\$?\"; exec sleep 600"
wait_for "GEN  1:  1  In the beginning God created the heaven and the earth."
styled=$(styled_screen)
# Colour codes are 30-37, 40-47, 90-97, 100-107 and the 38/48 forms; 39 and 49 are the
# terminal's own colours.
if grep -qE $'\033\\[([0-9;]*;)?(3[0-8]|4[0-8]|9[0-7]|10[0-7])[;m]' <<<"$styled"; then
  fail "NO_COLOR still gives colours: $(head -3 <<<"$styled" | cat -v)"
fi
grep -qE $'\033\\[([0-9;]*;)?7m' <<<"$(head -1 <<<"$styled")" || fail "the menu bar is not in reverse video"
key q
wait_for "Fin de la lecture"
key o
wait_for "EXIT=0"
echo ok
