#!/usr/bin/env bash
# quorincf on a real terminal under tmux: the banner, typed answers (é included), the closing
# screen and the file it leaves, on an 80x25 terminal and on a smaller one.
# Usage: quorincf_e2e.sh PATH_TO_QUORINCF. Exits 77 (skipped) when tmux is missing.
set -euo pipefail

quorincf=$(realpath "$1")
source "$(dirname "$0")/tmux_lib.sh"

# Types a line and Enter, then waits for the next question (or text) to show.
answer() {
  tmx send-keys -t "$session" -l -- "$1"
  tmx send-keys -t "$session" Enter
  [ -z "${2:-}" ] || wait_for "$2"
}

# Starts quorincf in directory $1 on a terminal of $2 columns and $3 rows.
start() {
  session="${4:-s}$2x$3"
  mkdir -p "$1"
  tmx new-session -d -s "$session" -x "$2" -y "$3" \
    "cd '$1' && '$quorincf'; echo \"EXIT=\$?\"; exec sleep 600"
}

# The eleven lines as quorincf writes them by default, CR LF ended, é as cp437 byte 130.
default_lines() {
  printf '%s\r\n' \
    'rem: IMP=IMPrimante. 3 actuellement: IBM (Proprinter), EPSON, HPLASERJET.' \
    "rem: DIC=fichier DICtionnaire, VER=fichier VERsets, COD= fichier COD$(printf '\202')." \
    "rem: SCR=fichier 1er $(printf '\202')cran(=SCReen), HLP=fichier HeLP" \
    'rem: (MES=fichier MESsages).'
}

# --- 80x25: modify the printer and every path ---
dir="$work/full"
start "$dir" 80 25
wait_for "(R/M)?"
shown=$(screen)
grep -qF "    ╔══════════════════════════════════════════════════════════════════════╗" <<<"$shown" \
  || fail "no banner frame"
grep -qF "▄█▀▀▀█▄  █     █  ▄█▀▀▀█▄  █▀▀▀▀█▄  ▀█▀  █▄    █" <<<"$shown" || fail "no block letters"
grep -qxF "                    Programme de configuration Version 2.1" <<<"$shown" \
  || fail "no version line"
grep -qxF "               Voulez-vous <R>établir aux valeurs par défaut ou" <<<"$shown" \
  || fail "first question not centred on row 19"
# Yellow on red for the banner, yellow on black below it (tmux reports one SGR per change).
colours=$(styled_screen)
row1=$(sed -n 1p <<<"$colours")
row19=$(sed -n 19p <<<"$colours")
[[ $row1 == *$'\e[93m'* && $row1 == *$'\e[41m'* ]] || fail "banner not yellow on red"
[[ $row19 == *$'\e[40m'* && $row19 == *$'\e[93mVoulez-vous'* ]] || fail "question not yellow on black"

answer "M" "<E>pson, <H>P Laserjet?"
answer "h" "annexes O/N?"
mkdir -p "$dir/répertoires"
answer "o" "QUORIN.DIC est dans quel répertoire"
wait_for "(Entrée : $dir)?"
answer "répertoires" "QUORIN.VER est dans quel répertoire"
# A typing slip rubbed out, and a directory that is not there asked again.
tmx send-keys -t "$session" -l -- "ailleurs"
tmx send-keys -t "$session" BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace
answer "nulle-part" "Répertoire introuvable : $dir/nulle-part"
for name in VER COD SCR HLP MES; do
  answer "" 
done
wait_for "**** TERMINE ****"
wait_for "EXIT=0"

{
  default_lines
  printf '%s\r\n' 'IMP HPLASERJET' "DIC $dir/r$(printf '\202')pertoires/QUORIN.DIC" \
    "VER $dir/QUORIN.VER" "COD $dir/QUORIN.COD" "SCR $dir/QUORIN.SCR" "HLP $dir/QUORIN.HLP" \
    "MES $dir/QUORIN.MES"
} >"$work/expected-full"
cmp "$dir/QUORIN.CFG" "$work/expected-full" || fail "QUORIN.CFG differs from the answers"
[ ! -e "$dir/QUORIN.CFG.tmp" ] || fail "temporary file left behind"

# --- 60x20: texts wrap at the edge, but the line dialogue still runs to its end ---
dir="$work/small"
start "$dir" 60 20
wait_for "Voulez-vous <R>"
answer "x"
answer "r" "**** TERMINE ****"
wait_for "EXIT=0"
{
  default_lines
  printf '%s\r\n' 'IMP IBM' 'DIC QUORIN.DIC' 'VER QUORIN.VER' 'COD QUORIN.COD' 'SCR QUORIN.SCR' \
    'HLP QUORIN.HLP' 'MES QUORIN.MES'
} >"$work/expected-small"
cmp "$dir/QUORIN.CFG" "$work/expected-small" || fail "QUORIN.CFG is not the default file"

# --- Esc at a question: at once, without Enter; nothing is written ---
dir="$work/esc"
start "$dir" 80 25 esc
wait_for "(R/M)?"
answer "M" "<E>pson, <H>P Laserjet?"
tmx send-keys -t "$session" Escape
wait_for "EXIT=1"
[ ! -e "$dir/QUORIN.CFG" ] || fail "Esc left a QUORIN.CFG"
screen | grep -qF "abandon par Échap" || fail "Esc not reported"

echo "quorincf e2e: passed"
