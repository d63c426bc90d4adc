#!/usr/bin/env bash
# scripts/install-deps.sh with the package tools replaced by recorders: with every package
# present it installs nothing and says so; with some missing it installs just those,
# without recommended packages, and names them first.
# Usage: install_deps_test.sh SOURCE_DIR.
set -euo pipefail
script="$1/scripts/install-deps.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; echo "--- output ---"; cat "$work/out" 2>/dev/null || true; exit 1; }

mkdir "$work/bin"
for tool in apt-get sudo; do
  cat >"$work/bin/$tool" <<STUB
#!/usr/bin/env bash
echo "$tool \$*" >>"$work/calls"
[ "$tool" = sudo ] && exec "\$@"
exit 0
STUB
  chmod +x "$work/bin/$tool"
done
# dpkg-query answers from $work/missing: the packages listed there are not installed.
cat >"$work/bin/dpkg-query" <<STUB
#!/usr/bin/env bash
pkg="\${!#}"
if grep -qx "\$pkg" "$work/missing" 2>/dev/null; then
  printf 'deinstall ok config-files'
else
  printf 'install ok installed'
fi
STUB
chmod +x "$work/bin/dpkg-query"

run() { : >"$work/calls"; PATH="$work/bin:$PATH" bash "$script" >"$work/out" 2>&1 || fail "status $?"; }

# Everything present.
: >"$work/missing"
run
grep -q "nothing to install" "$work/out" || fail "does not say that nothing is installed"
[ ! -s "$work/calls" ] || fail "called $(cat "$work/calls")"

# Two packages missing.
printf 'tmux\nsword-text-kjv\n' >"$work/missing"
run
grep -qE "sword-text-kjv tmux|tmux sword-text-kjv" "$work/out" || fail "does not name what it installs"
install_line=$(grep "apt-get install" "$work/calls") || fail "no apt-get install"
grep -q -- "--no-install-recommends" <<<"$install_line" || fail "recommended packages: $install_line"
requested=${install_line#*--no-install-recommends}
for p in $requested; do
  grep -qx "$p" "$work/missing" || fail "installs $p, which is present"
done
[ "$(wc -w <<<"$requested")" -eq 2 ] || fail "does not install both missing ones: $install_line"

# On this machine, with the real dpkg-query: when all is there, no package tool runs.
rm "$work/bin/dpkg-query"
if command -v dpkg-query >/dev/null; then
  : >"$work/calls"
  if PATH="$work/bin:$PATH" bash "$script" >"$work/out" 2>&1 && grep -q "nothing to install" "$work/out"; then
    [ ! -s "$work/calls" ] || fail "called $(cat "$work/calls") with every package present"
  fi
fi
echo "ok"
