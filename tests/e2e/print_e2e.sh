#!/usr/bin/env bash
# quorin on a real terminal under tmux, printing through a stand-in lp on PATH: "P" on a
# verse hands the spooler the verse's bytes, é translated for the configured printer kind
# (EPSON 9Eh, HP C5h, unchanged for IBM).
# Usage: print_e2e.sh QUORIN QUORINMK. Exits 77 (skipped) when tmux is missing.
set -euo pipefail

quorin=$(realpath "$1")
quorinmk=$(realpath "$2")
source "$(dirname "$0")/tmux_lib.sh"

data="$work/data"
mkdir -p "$data" "$work/bin"
printf '1\t1\t1\tAu commencement, Dieu créa les cieux et la terre.\n1\t1\t2\tLa terre était informe.\n' \
  >"$work/text.tsv"
"$quorinmk" --quiet --tsv "$work/text.tsv" -o "$data" || { echo "FAIL: quorinmk"; exit 1; }

# The stand-in spooler keeps each job it is given, with its arguments.
cat >"$work/bin/lp" <<EOF
#!/bin/sh
n=\$(ls '$work'/job.* 2>/dev/null | wc -l)
echo "\$*" >'$work'/args.\$n
cat >'$work'/job.\$n
EOF
chmod +x "$work/bin/lp"

session=print
wait_file() {
  for _ in $(seq 100); do
    [ -s "$1" ] && return 0
    sleep 0.1
  done
  fail "the spooler never got $1"
}

# Prints GEN 1:1 with printer kind $1 and checks the job against the octal escapes in $2.
print_with() {
  printf 'IMP %s\r\n' "$1" >"$data/QUORIN.CFG"
  rm -f "$work"/job.* "$work"/args.*
  tmx new-session -d -s "$session" -x 80 -y 25 \
    "cd '$data' && PATH='$work/bin':/usr/bin:/bin '$quorin'; echo \"EXIT=\$?\"; exec sleep 600"
  wait_for "GEN  1:  1  Au commencement, Dieu créa"
  key p
  wait_file "$work/job.0"
  local expected
  # The job opens with the byte 0 that tests the printer before the verse.
  expected=$(printf "\000GEN  1:  1  Au commencement, Dieu cr$2a les cieux et la terre.\r\n" | od -An -tx1)
  [ "$(od -An -tx1 <"$work/job.0")" = "$expected" ] ||
    fail "kind $1: the job was $(od -An -c <"$work/job.0")"
  grep -qx -- "-o raw" "$work/args.0" || fail "kind $1: lp was called with $(cat "$work/args.0")"
  key q
  wait_for "Fin de la lecture"
  key o
  wait_for "EXIT=0"
  tmx kill-session -t "$session"
}

print_with E '\236'
print_with H '\305'
print_with I '\202'
echo ok
