#!/usr/bin/env bash
# Installs, with apt-get, whichever of the packages that the build and the
# tests need is missing, and of those named as arguments. Does nothing when
# all are there.
set -euo pipefail

packages=(
  g++ cmake make pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libncurses-dev libvterm-dev
  libpng-dev zlib1g-dev console-setup-linux
  tmux dosfstools mtools asciinema
  clang libclang-rt-14-dev valgrind
)
# More packages for a part of the project that needs them (the web page).
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
