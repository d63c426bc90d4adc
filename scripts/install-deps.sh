#!/usr/bin/env bash
# Installs every Debian package that building, testing and running quorin needs.
set -euo pipefail
pkgs=(build-essential cmake pkg-config clang clang-format
      libncurses-dev libsword-dev sword-text-kjv
      libgtest-dev googletest libgmock-dev libbenchmark-dev tmux)
missing=()
for p in "${pkgs[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
