#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running quorin need, and only
# those: no recommended or suggested packages. Says what it installs, or that nothing
# was missing.
set -euo pipefail
pkgs=(build-essential cmake pkg-config clang clang-format
      libncurses-dev zlib1g-dev libsword-dev sword-text-kjv
      libgtest-dev googletest libgmock-dev libbenchmark-dev tmux man-db)
missing=()
for p in "${pkgs[@]}"; do
  [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" = "install ok installed" ] ||
    missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#pkgs[@]} packages are installed; nothing to install."
  exit 0
fi
echo "install-deps: installing ${#missing[@]} missing package(s), without recommended ones:"
echo "  ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends \
  "${missing[@]}"
echo "install-deps: done."
