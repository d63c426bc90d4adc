# Shared pieces of the tmux end-to-end scripts: a private tmux server, a work directory
# removed at the end, and waiting for text on the screen. Source it after `set -euo
# pipefail`; it exits 77 (skipped) when tmux is missing. Sets $work; scripts set $session.

command -v tmux >/dev/null || { echo "tmux missing: skipped"; exit 77; }

work=$(mktemp -d)
# The reader keeps the user's choices under the state directory: a run here uses its own,
# never the real home's. Hidden names, which the file selector leaves out.
export HOME="$work/.home" XDG_STATE_HOME="$work/.home/state"
mkdir -p "$HOME"
tmux_socket="quorin-e2e-$$"
tmx() { tmux -u -L "$tmux_socket" -f /dev/null "$@"; }
e2e_cleanup() { tmx kill-server 2>/dev/null || true; rm -rf "$work"; }
trap e2e_cleanup EXIT

screen() { tmx capture-pane -p -t "$session"; }
# The screen with its colours and attributes as escape sequences (one SGR per change).
styled_screen() { tmx capture-pane -p -e -t "$session"; }
# Row $1 of the screen (1-based).
row() { screen | sed -n "${1}p"; }
fail() { echo "FAIL: $*"; echo "--- screen ---"; screen || true; exit 1; }
key() { tmx send-keys -t "$session" "$@"; }

# Waits up to ten seconds for text to appear on the screen.
wait_for() {
  for _ in $(seq 100); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  fail "never showed: $1"
}

# Puts the King James data set in $work: the one QUORIN_TEST_DATA names, else one built by
# $quorinmk; ends the script as skipped (77) when the module is not installed.
use_kjv_data_set() {
  if [ -n "${QUORIN_TEST_DATA:-}" ] && [ -f "$QUORIN_TEST_DATA/QUORIN.COD" ]; then
    cp -r "$QUORIN_TEST_DATA"/. "$work"
  elif ! "$quorinmk" --module KJV -o "$work" >"$work.log" 2>&1; then
    if grep -qi "module" "$work.log"; then echo "no SWORD module: skipped"; rm -f "$work.log"; exit 77; fi
    cat "$work.log"; rm -f "$work.log"; exit 1
  fi
  rm -f "$work.log"
}
